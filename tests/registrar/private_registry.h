// A registry file of the test's own, and readings of it made with the Reg* calls.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"

namespace vantrel::testing {

// Points VANTREL_REGISTRY at a fresh file for each test; the registry follows the setting at a
// thread's next call, so tests in one process do not see each other's keys either.
class PrivateRegistry : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::filesystem::path folder_;
};

// Every key below root\path (path included, "" for the hive itself) with its values, one line
// per key and one per value, sorted as the registry enumerates them:
//   HKCR\CLSID\{...}
//     @ = "default text"        strings with their one terminating NUL
//     Count = dword:0x0000002a
//     Data = hex:0aff           anything else as its type and bytes
std::string DumpKey(HKEY root, std::u16string_view path = u"");
// Both hives.
std::string DumpRegistry();

// Creates root\path (and the keys on the way) and writes its default value when text is given.
void CreateKey(HKEY root, std::u16string_view path, const char16_t* text = nullptr);
bool KeyExists(HKEY root, std::u16string_view path);

}  // namespace vantrel::testing
