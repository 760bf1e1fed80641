// Runs a test under one POSIX locale, set through LC_ALL as a user would, and puts the
// environment back afterwards. A locale that is not installed skips the test with its name.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/base/posix_owners.h"

namespace vantrel::test {

inline bool LocaleInstalled(const char* name) {
  return static_cast<bool>(UniqueLocale(::newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name, nullptr)));
}

// Saves LC_ALL, LC_NUMERIC and LANG and restores them when it goes.
class SavedLocaleEnvironment {
 public:
  SavedLocaleEnvironment() {
    for (Saved& s : saved_) {
      const char* value = std::getenv(s.name);
      if (value != nullptr) s.value = value;
    }
  }
  ~SavedLocaleEnvironment() {
    for (const Saved& s : saved_) {
      if (s.value) {
        ::setenv(s.name, s.value->c_str(), 1);
      } else {
        ::unsetenv(s.name);
      }
    }
  }
  SavedLocaleEnvironment(const SavedLocaleEnvironment&) = delete;
  SavedLocaleEnvironment& operator=(const SavedLocaleEnvironment&) = delete;

 private:
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  Saved saved_[3] = {{"LC_ALL", {}}, {"LC_NUMERIC", {}}, {"LANG", {}}};
};

}  // namespace vantrel::test

// Sets LC_ALL to name for the rest of the test, or skips it when the locale is missing.
#define VANTREL_USE_LOCALE(name)                                                                 \
  do {                                                                                           \
    if (!::vantrel::test::LocaleInstalled(name)) {                                               \
      GTEST_SKIP() << "locale " << (name) << " is not installed (scripts/test.sh generates it)"; \
    }                                                                                            \
    ::setenv("LC_ALL", (name), 1);                                                               \
  } while (false)
