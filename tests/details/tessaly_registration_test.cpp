// The Tessaly library registered with regsvr in a private registry and read back with regdump:
// its ProgIDs, its class key and its type library, and unregistration taking them away again.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/registry/private_registry.h"

namespace details_test {
namespace {

using vantrel::testing::ChildProcess;

// The tests rely on two statuses: 0 when a tool succeeds and 1 when regdump is asked for a key
// that isn't there.
struct ToolRun {
  int status;
  std::string output;
};

// The first element of argv is the program and the rest are its arguments. The call returns only
// after the child has ended, so its registry changes can be checked at once.
ToolRun Tool(const std::vector<std::string>& argv) {
  ChildProcess child(argv, true);
  ToolRun run;
  // Read to the end before waiting: a child with much to print could otherwise block on a full
  // pipe while this process waits for it to exit.
  run.output = child.ReadAll();
  run.status = child.Wait();
  return run;
}

std::string LibraryPath() {
  char resolved[PATH_MAX];
  // The registry is expected to hold the resolved path even though regsvr is given TESSALY_LIBRARY
  // as it stands, so the expectation must resolve it too. If realpath fails, the unresolved path
  // is used. The result is copied into the string before the local buffer goes away.
  return realpath(TESSALY_LIBRARY, resolved) != nullptr ? resolved : TESSALY_LIBRARY;
}

// Spelled with the full root name because regdump prints it that way, even when the key was asked
// for as HKCR.
const std::string kClassKey = "HKEY_CLASSES_ROOT\\CLSID\\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}";

// The exact dump of the whole subtree: a line for each key, then its values, with @ for the
// default one, then its subkeys in alphabetical order. A new key has to be inserted at its sorted
// place or the comparison fails.
std::string ExpectedClassKey(const std::string& module) {
  const std::string& k = kClassKey;
  return k + "\n" +                                                           //
         k + " @ = REG_SZ \"CTessalyCtrl Object\"\n" +                        //
         k + " \"AppID\" = REG_SZ \"\"\n" +                                   //
         k + "\\Control\n" +                                                  //
         k + "\\InprocServer32\n" +                                           //
         k + "\\InprocServer32 @ = REG_SZ \"" + module + "\"\n" +             //
         k + "\\InprocServer32 \"ThreadingModel\" = REG_SZ \"apartment\"\n" + //
         k + "\\MiscStatus\n" +                                               //
         k + "\\MiscStatus @ = REG_SZ \"0\"\n" +                              //
         k + "\\MiscStatus\\1\n" +                                            //
         k + "\\MiscStatus\\1 @ = REG_SZ \"131473\"\n" +                      //
         k + "\\ProgID\n" +                                                   //
         k + "\\ProgID @ = REG_SZ \"Tessaly.TessalyCtrl.1\"\n" +              //
         k + "\\ToolboxBitmap32\n" +                                          //
         k + "\\ToolboxBitmap32 @ = REG_SZ \"" + module + ", 1\"\n" +         //
         k + "\\TypeLib\n" +                                                  //
         k + "\\TypeLib @ = REG_SZ \"{D1EF9E36-ABAC-4A71-B5B4-32A534A2F3F1}\"\n" +
         k + "\\Version\n" +                                                  //
         k + "\\Version @ = REG_SZ \"1.0\"\n" +                               //
         k + "\\VersionIndependentProgID\n" +                                 //
         k + "\\VersionIndependentProgID @ = REG_SZ \"Tessaly.TessalyCtrl\"\n";
}

// The versioned ProgID is a sibling key, not a subkey, so it doesn't appear in this dump and is
// compared separately.
const std::string kProgIds =
    "HKEY_CLASSES_ROOT\\Tessaly.TessalyCtrl\n"
    "HKEY_CLASSES_ROOT\\Tessaly.TessalyCtrl @ = REG_SZ \"CTessalyCtrl Object\"\n"
    "HKEY_CLASSES_ROOT\\Tessaly.TessalyCtrl\\CLSID\n"
    "HKEY_CLASSES_ROOT\\Tessaly.TessalyCtrl\\CLSID @ = REG_SZ \"{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}\"\n"
    "HKEY_CLASSES_ROOT\\Tessaly.TessalyCtrl\\CurVer\n"
    "HKEY_CLASSES_ROOT\\Tessaly.TessalyCtrl\\CurVer @ = REG_SZ \"Tessaly.TessalyCtrl.1\"\n";
const std::string kVersionedProgId =
    "HKEY_CLASSES_ROOT\\Tessaly.TessalyCtrl.1\n"
    "HKEY_CLASSES_ROOT\\Tessaly.TessalyCtrl.1 @ = REG_SZ \"CTessalyCtrl Object\"\n"
    "HKEY_CLASSES_ROOT\\Tessaly.TessalyCtrl.1\\CLSID\n"
    "HKEY_CLASSES_ROOT\\Tessaly.TessalyCtrl.1\\CLSID @ = REG_SZ \"{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}\"\n";
const std::string kTypeLibKey = "HKEY_CLASSES_ROOT\\TypeLib\\{D1EF9E36-ABAC-4A71-B5B4-32A534A2F3F1}";

class TessalyRegistration : public ::testing::Test {
 protected:
  // Each test gets a new fixture and so its own registry. The calls made in this process and the
  // tools it starts both see it, which is how regdump can show the stray key created below.
  vantrel::testing::PrivateRegistry registry_;
};

// The steps build on each other: register, compare, register over a changed key, unregister. The
// ASSERTs stop the test where a failed step would make the later comparisons meaningless.
TEST_F(TessalyRegistration, RegsvrWritesTheClassItsProgIdsAndItsTypeLibraryAndRemovesThemAllButTheClassesKey) {
  const std::string module = LibraryPath();
  ToolRun run = Tool({REGSVR, TESSALY_LIBRARY});
  ASSERT_EQ(run.status, 0) << run.output;

  EXPECT_EQ(Tool({REGDUMP, kClassKey}).output, ExpectedClassKey(module));
  EXPECT_EQ(Tool({REGDUMP, "HKCR\\Tessaly.TessalyCtrl"}).output, kProgIds);
  EXPECT_EQ(Tool({REGDUMP, "HKCR\\Tessaly.TessalyCtrl.1"}).output, kVersionedProgId);
  run = Tool({REGDUMP, kTypeLibKey + "\\1.0\\0\\win32"});
  EXPECT_EQ(run.output, kTypeLibKey + "\\1.0\\0\\win32\n" + kTypeLibKey + "\\1.0\\0\\win32 @ = REG_SZ \"" + module +
                            "\"\n");
  // Nothing else under CLSID: no AppID key and no component categories.
  run = Tool({REGDUMP, "HKCR\\CLSID"});
  // The parent's line followed directly by the class key's dump leaves no room for a second class.
  EXPECT_EQ(run.output, "HKEY_CLASSES_ROOT\\CLSID\n" + ExpectedClassKey(module));
  EXPECT_EQ(Tool({REGDUMP, "HKCR\\AppID"}).status, 1);

  // Registering again replaces the class key whole: a stray subkey goes.
  HKEY stray = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}\\Stray", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &stray, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(stray);
  // Proves that the stray key really shows in the dump; without this, the equality after the
  // second registration could hold for the wrong reason.
  ASSERT_NE(Tool({REGDUMP, kClassKey}).output, ExpectedClassKey(module));
  ASSERT_EQ(Tool({REGSVR, TESSALY_LIBRARY}).status, 0);
  EXPECT_EQ(Tool({REGDUMP, kClassKey}).output, ExpectedClassKey(module));

  run = Tool({REGSVR, "-u", TESSALY_LIBRARY});
  ASSERT_EQ(run.status, 0) << run.output;
  // The CLSID key itself stays, now empty, while the ProgID and type library keys must be gone
  // altogether.
  EXPECT_EQ(Tool({REGDUMP, "HKCR\\CLSID"}).output, "HKEY_CLASSES_ROOT\\CLSID\n");
  EXPECT_EQ(Tool({REGDUMP, "HKCR\\Tessaly.TessalyCtrl"}).status, 1);
  EXPECT_EQ(Tool({REGDUMP, "HKCR\\Tessaly.TessalyCtrl.1"}).status, 1);
  // Asks for the library's top key rather than the win32 one read earlier, so a version key left
  // behind would also fail the test.
  EXPECT_EQ(Tool({REGDUMP, kTypeLibKey}).status, 1);
  EXPECT_EQ(Tool({REGDUMP, "HKCR\\Interface\\{B1D1F736-CED6-42A6-B85F-264014F84A66}"}).status, 1);
}

TEST_F(TessalyRegistration, UnregisteringALibraryNeverRegisteredSucceedsAndLeavesTheRegistryAsItWas) {
  // With no key named, the dump isn't limited to the library's own keys, so a stray key created
  // elsewhere in it would show in the comparison too.
  const std::string before = Tool({REGDUMP}).output;
  const ToolRun run = Tool({REGSVR, "-u", TESSALY_LIBRARY});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Tool({REGDUMP}).output, before);
}

}  // namespace
}  // namespace details_test
