// regsvr and regdump on a private registry.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/registry/registry.h"
#include "tests/registry/private_registry.h"
#include "tests/registry/registry_helpers.h"

namespace {

using vantrel::testing::ChildProcess;

// What one finished tool run left behind: its exit status and its output.
struct ToolRun {
  int status;
  std::string output;
};

// Runs one tool to its end. The output is read before Wait, because a child blocked on a full pipe
// would never exit.
ToolRun Tool(std::vector<std::string> argv) {
  ChildProcess child(argv, true);
  ToolRun run;
  run.output = child.ReadAll();
  run.status = child.Wait();
  return run;
}

// Each test gets a new fixture object and so a new registry, which is why the tests can compare
// whole dumps.
class Tools : public ::testing::Test {
 protected:
  vantrel::testing::PrivateRegistry registry_;
};

TEST_F(Tools, RegsvrRegistersAndUnregistersAServerLibrary) {
  const std::string library = COUNTER_LIBRARY;
  ToolRun run = Tool({REGSVR, library});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "DllRegisterServer " + library + ": 0x00000000 S_OK\n");
  // The short root name is accepted on the command line, but the dump prints the full one. Only
  // the CLSID branch is asked for, so the separate ProgID key does not appear in the expected
  // text.
  run = Tool({REGDUMP, "HKCR\\CLSID"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output,
            "HKEY_CLASSES_ROOT\\CLSID\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{6B1E2A40-5C3D-4E8F-9A0B-1C2D3E4F5A61}\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{6B1E2A40-5C3D-4E8F-9A0B-1C2D3E4F5A61} @ = REG_SZ \"Vantrel test counter\"\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{6B1E2A40-5C3D-4E8F-9A0B-1C2D3E4F5A61}\\InprocServer32\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{6B1E2A40-5C3D-4E8F-9A0B-1C2D3E4F5A61}\\InprocServer32 @ = REG_SZ \"" +
                library +
                "\"\n"
                "HKEY_CLASSES_ROOT\\CLSID\\{6B1E2A40-5C3D-4E8F-9A0B-1C2D3E4F5A61}\\InprocServer32 \"ThreadingModel\" = "
                "REG_SZ \"Apartment\"\n"
                "HKEY_CLASSES_ROOT\\CLSID\\{6B1E2A40-5C3D-4E8F-9A0B-1C2D3E4F5A61}\\ProgID\n"
                "HKEY_CLASSES_ROOT\\CLSID\\{6B1E2A40-5C3D-4E8F-9A0B-1C2D3E4F5A61}\\ProgID @ = REG_SZ "
                "\"VantrelTest.Counter.1\"\n");
  run = Tool({REGSVR, "-u", library});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "DllUnregisterServer " + library + ": 0x00000000 S_OK\n");
  // Unregistering removes the class's own key and its ProgID key. The CLSID parent, created along
  // the way when registering, stays behind empty.
  EXPECT_EQ(Tool({REGDUMP}).output, "HKEY_CLASSES_ROOT\nHKEY_CLASSES_ROOT\\CLSID\nHKEY_CURRENT_USER\n");
}

// Exit status 2 stands for a command line that is refused as such: no library, an empty name or an
// unknown option. Status 1 means that the named library could not be used.
TEST_F(Tools, RegsvrExplainsALibraryItCannotUse) {
  struct Case {
    std::vector<std::string> argv;
    int status;
    std::string mention;
  };
  // Nothing but a regular file goes to the loader: it would wait for a writer on a FIFO.
  const std::string fifo = registry_.Folder() + "/libfifo.so";
  // Made in the registry's own folder so that the path is unique to this test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Case cases[] = {
      {{REGSVR, registry_.Folder() + "/libmissing.so"}, 1, "cannot load"},
      {{REGSVR, fifo}, 1, "not a regular file"},
      {{REGSVR, "-u", fifo}, 1, "not a regular file"},
      {{REGSVR, registry_.Folder()}, 1, "not a regular file"},
      {{REGSVR, "/dev/null"}, 1, "not a regular file"},
      // The loader takes an empty name for the program itself.
      {{REGSVR, ""}, 2, "the library name is empty"},
      {{REGSVR, PLATFORM_LIBRARY}, 1, "has no DllRegisterServer export"},
      {{REGSVR, "-u", PLATFORM_LIBRARY}, 1, "has no DllUnregisterServer export"},
      {{REGSVR}, 2, "usage"},
      {{REGSVR, "-x", COUNTER_LIBRARY}, 2, "usage"},
  };
  for (const Case& c : cases) {
    // Names the last argument in failure messages, since all cases share the same checks.
    SCOPED_TRACE(c.argv.back());
    const ToolRun run = Tool(c.argv);
    EXPECT_EQ(run.status, c.status) << run.output;
    // Only a fragment of the message is compared, so the wording around it may change.
    EXPECT_NE(run.output.find(c.mention), std::string::npos) << run.output;
  }
  // Not even an empty CLSID key is there, unlike after a registration that was undone.
  EXPECT_EQ(Tool({REGDUMP}).output, "HKEY_CLASSES_ROOT\nHKEY_CURRENT_USER\n") << "nothing was registered";
}

TEST_F(Tools, RegsvrReportsAFailedRegistration) {
  ::setenv("VANTREL_REGISTRY", "/proc/vantrel/none/registry.sqlite3", 1);  // cannot be made
  // The child inherits the variable set above, so the library is loaded but its registry writes
  // cannot succeed.
  const ToolRun run = Tool({REGSVR, COUNTER_LIBRARY});
  EXPECT_EQ(run.status, 1);
  // Win32 error 0x3F8 (1016) wrapped by HRESULT_FROM_WIN32: 0x80070000 | 0x3F8. The tool has no
  // name for this code and prints "unknown".
  EXPECT_NE(run.output.find(": 0x800703F8 unknown\n"), std::string::npos) << run.output;
}

// The default value comes first, then named values, then subkeys, each sorted without regard to
// case. By character code "Path" would come before "blob". Subkey b is created before A, so
// creation order would show as well.
TEST_F(Tools, RegdumpPrintsEveryKeyAndValueInAStableOrder) {
  vantrel::UniqueHkey key = vantrel::testing::CreateKey(HKEY_CURRENT_USER, u"Software\\Vantrel");
  // Backslashes and quotes are escaped in the dump, while %HOME% is printed unexpanded.
  ASSERT_EQ(vantrel::testing::SetString(key.get(), u"Path", u"%HOME%\\lib \"q\"", REG_EXPAND_SZ), ERROR_SUCCESS);
  ASSERT_EQ(vantrel::testing::SetDword(key.get(), u"count", 42), ERROR_SUCCESS);
  const BYTE bytes[] = {0x00, 0xFF, 0x10};
  ASSERT_EQ(RegSetValueExW(key.get(), u"blob", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
  // The literal adds its own terminator after the last \0, which gives the double null that ends a
  // REG_MULTI_SZ. That makes 9 characters, or 18 bytes.
  const char16_t multi[] = u"one\0two\0";
  ASSERT_EQ(RegSetValueExW(key.get(), u"list", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi),
            ERROR_SUCCESS);
  // A null name sets the default value, printed as @. The line break comes out as \x0a, so each
  // value stays on one line.
  ASSERT_EQ(vantrel::testing::SetString(key.get(), nullptr, u"line\nbreak"), ERROR_SUCCESS);
  vantrel::testing::CreateKey(key.get(), u"b");
  vantrel::testing::CreateKey(key.get(), u"A");
  const std::string expected =
      "HKEY_CURRENT_USER\\Software\\Vantrel\n"
      "HKEY_CURRENT_USER\\Software\\Vantrel @ = REG_SZ \"line\\x0abreak\"\n"
      "HKEY_CURRENT_USER\\Software\\Vantrel \"blob\" = REG_BINARY 00 ff 10\n"
      "HKEY_CURRENT_USER\\Software\\Vantrel \"count\" = REG_DWORD 0x0000002a (42)\n"
      "HKEY_CURRENT_USER\\Software\\Vantrel \"list\" = REG_MULTI_SZ \"one\" \"two\"\n"
      "HKEY_CURRENT_USER\\Software\\Vantrel \"Path\" = REG_EXPAND_SZ \"%HOME%\\\\lib \\\"q\\\"\"\n"
      "HKEY_CURRENT_USER\\Software\\Vantrel\\A\n"
      "HKEY_CURRENT_USER\\Software\\Vantrel\\b\n";
  // Lower case and a trailing backslash must both be accepted.
  const ToolRun run = Tool({REGDUMP, "hkey_current_user\\software\\vantrel\\"});
  EXPECT_EQ(run.status, 0);
  // The path is printed as the store spells it, not as the command line did.
  EXPECT_EQ(run.output, expected);
}

TEST_F(Tools, RegdumpRefusesWhatIsNotAKey) {
  // A key that does not exist, a root that the full dump does not list, and a path with an empty
  // component.
  for (const char* key : {"HKCR\\Nothing", "HKEY_LOCAL_MACHINE\\Software", "HKCR\\\\Bad"}) {
    const ToolRun run = Tool({REGDUMP, key});
    EXPECT_EQ(run.status, 1) << key;
    EXPECT_NE(run.output.find("regdump: "), std::string::npos) << run.output;
  }
}

}  // namespace
