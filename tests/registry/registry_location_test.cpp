// Which file the registry lives in: VANTREL_REGISTRY, else the XDG config folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/registry/registry.h"
#include "tests/registry/private_registry.h"
#include "tests/registry/registry_helpers.h"

namespace {

namespace fs = std::filesystem;

// Sets or unsets one environment variable for a scope.
class ScopedEnv {
 public:
  // The old value is copied, because setenv may invalidate the pointer that getenv gave. The name
  // is kept as a bare pointer and must outlive the object, as a literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // A variable that was not set before is removed again, not left as an empty string.
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(RegistryLocation, TheStoreIsTheNamedFileOrOneInTheXdgConfigFolder) {
  vantrel::testing::PrivateRegistry scratch;  // a folder to put the stores in
  const fs::path folder = scratch.Folder();

  {
    // The folder "named" does not exist yet, so creating the key has to make both the folder and
    // the file.
    const std::string named = (folder / "named" / "reg.sqlite3").string();
    ScopedEnv file("VANTREL_REGISTRY", named.c_str());
    vantrel::testing::CreateKey(HKEY_CURRENT_USER, u"Named");
    EXPECT_TRUE(fs::exists(named));
  }
  // Lasts to the end of the test, so that the two blocks below are decided by XDG_CONFIG_HOME and
  // then by HOME.
  ScopedEnv noFile("VANTREL_REGISTRY", nullptr);
  {
    const std::string xdg = (folder / "xdg").string();
    ScopedEnv config("XDG_CONFIG_HOME", xdg.c_str());
    vantrel::testing::CreateKey(HKEY_CURRENT_USER, u"Xdg");
    EXPECT_TRUE(fs::exists(folder / "xdg" / "vantrel" / "registry.sqlite3"));
    // The same thread has just used the other file, so this shows that a changed environment moves
    // later calls to a new store.
    EXPECT_FALSE(vantrel::testing::KeyExists(HKEY_CURRENT_USER, u"Named"));
  }
  {
    const std::string home = (folder / "home").string();
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv homeDir("HOME", home.c_str());
    vantrel::testing::CreateKey(HKEY_CURRENT_USER, u"Home");
    EXPECT_TRUE(fs::exists(folder / "home" / ".config" / "vantrel" / "registry.sqlite3"));
    EXPECT_FALSE(vantrel::testing::KeyExists(HKEY_CURRENT_USER, u"Xdg"));
  }
}

}  // namespace
