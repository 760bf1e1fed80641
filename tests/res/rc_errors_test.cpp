// Malformed scripts: the first error names its file and line and what was expected, and nothing
// is built from the script, in memory or on disk.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/res/rc_test_support.h"
#include "tools/rc/files.h"

namespace {

TEST(RcErrors, NameTheLineAndWhatWasExpected) {
  const struct {
    // The line reported is where the problem lies, not where it is noticed: an open comment or #if
    // gives the line it starts on, and a duplicate gives the second definition with the first in
    // brackets. An error inside a header names the header.
    const char* script;
    const char* error;
    // The default lets rows without extra files leave it out. cut.ico needs its explicit length of
    // 22 because its bytes include zeros: 6 of header and 16 of one entry, which claims 0x30 bytes
    // at offset 0x16, exactly where the file ends.
    std::map<std::string, std::string> files = {};
  } cases[] = {
      {"1 DIALOG 0, 0, 9, 9\nBEGIN\n  EDITTEXT 5 1, 2, 3, 4\nEND\n",
       "dir/test.rc:3: expected ',' after control id, found '1'"},
      {"1 DIALOG 0, 0, 9, 9\nBEGIN\n  PUSHBUTTON \"OK\" 1, 2, 3, 4, 5\nEND\n",
       "dir/test.rc:3: expected ',' after the control's text, found '1'"},
      {"1 DIALOG 0, 0, 9, 9\nBEGIN\n  EDITTEXT IDC_MISSING, 1, 2, 3, 4\nEND\n",
       "dir/test.rc:3: unknown name 'IDC_MISSING'"},
      {"1 DIALOG 0, 0, 99999, 9 BEGIN END\n",
       "dir/test.rc:1: width of the dialog must be from -32768 to 32767, not 99999"},
      {"1 DIALOG 0, 0, 9, 9\nSTYLE WS_CHILD\nFOO\n",
       "dir/test.rc:3: expected BEGIN or '{' after the dialog's size and options, found 'FOO'"},
      {"1 DIALOG 0, 0, 9, 9\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 1, 1\n",
       "dir/test.rc:3: expected a control statement or END, found end of file"},
      {"1 DIALOG 0, 0, 9, 9\nBEGIN\n  CHECKBOX \"a\", 1, 0, 0, 1, 1\nEND\n",
       "dir/test.rc:3: unsupported control statement 'CHECKBOX'"},
      {"1 DIALOG 0, 0, 9, 9\nFONT 8, \"Arial\", 400\nBEGIN END\n",
       "dir/test.rc:2: a font weight, italic flag and charset need DIALOGEX"},
      {"1 DIALOG 0, 0, 9, 9 BEGIN END\n\n1 DIALOGEX 0, 0, 9, 9 BEGIN END\n",
       "dir/test.rc:3: resource 1 of type DIALOG is defined twice (first at dir/test.rc:1)"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n",
       "dir/test.rc:4: string 1 is defined twice (first at dir/test.rc:3)"},
      {"STRINGTABLE { 70000 \"x\" }\n", "dir/test.rc:1: a string id or END must be from 0 to 65535, not 70000"},
      {"STRINGTABLE { 1 2 }\n", "dir/test.rc:1: expected the text of string 1, found '2'"},
      {"STRINGTABLE { 1 \"abc }\n", "dir/test.rc:1: unterminated string"},
      {"STRINGTABLE { 1 \"a\\qb\" }\n", "dir/test.rc:1: unknown escape '\\q' in string"},
      {"STRINGTABLE { 4294967296 \"x\" }\n", "dir/test.rc:1: number too large for 32 bits"},
      {"STRINGTABLE { 1 / 0 \"x\" }\n", "dir/test.rc:1: division by zero"},
      {"STRINGTABLE { 1 \"a\" } @\n", "dir/test.rc:1: unexpected character '@'"},
      {"1 BITMAP \"nope.bmp\"\n", "dir/test.rc:1: cannot find 'nope.bmp'"},
      {"\n1 BITMAP \"fake.bmp\"\n", "dir/test.rc:2: not a bitmap file", {{"dir/fake.bmp", "GIF89a, not a bitmap"}}},
      {"1 ICON \"fake.ico\"\n", "dir/test.rc:1: not an icon file", {{"dir/fake.ico", "GIF89a"}}},
      {"1 ICON \"cut.ico\"\n", "dir/test.rc:1: image 1 lies outside the icon file",
       {{"dir/cut.ico", std::string("\0\0\1\0\1\0\1\1\0\0\1\0\x20\0\x30\0\0\0\x16\0\0\0", 22)}}},
      {"1 RCDATA\nBEGIN 1, 2 END\n", "dir/test.rc:2: inline resource data is not supported; name a file instead"},
      {"1 MENU\nBEGIN\nEND\n", "dir/test.rc:1: MENU resources are not supported"},
      {"1\n", "dir/test.rc:1: expected a resource type, found end of file"},
      {"#include \"missing.h\"\n", "dir/test.rc:1: cannot find include file 'missing.h'"},
      {"#include \"ids.h\"\n", "dir/ids.h:2: expected a macro name after #define", {{"dir/ids.h", "#define A 1\n#define\n"}}},
      {"#define ID(x) x\n", "dir/test.rc:1: function-like macros are not supported"},
      {"\n#ifdef A\n", "dir/test.rc:2: #if without #endif"},
      {"#endif\n", "dir/test.rc:1: #endif without #if"},
      {"#if 1\n#else\n#else\n#endif\n", "dir/test.rc:3: #else after #else"},
      {"#if 1\n#error stop here\n#endif\n", "dir/test.rc:2: #error stop here"},
      {"#warning x\n", "dir/test.rc:1: unknown directive #warning"},
      {"\n/* never closed\n\n", "dir/test.rc:2: unterminated comment"},
  };
  for (const auto& c : cases) {
    const auto result = rc_test::CompileText(c.script, c.files);
    ASSERT_TRUE(result.error) << c.script;
    // The whole message is compared, so rewording an error in the compiler means changing its row
    // here.
    EXPECT_EQ(result.error->ToString(), c.error) << c.script;
    EXPECT_TRUE(result.resources.empty()) << c.script;
  }
}

TEST(RcErrors, AnErrorAfterGoodStatementsStillBuildsNothing) {
  // The first two statements are complete and valid; the third stops after y. Resources already
  // compiled must be dropped with it, or a caller could build from half a script.
  const auto result = rc_test::CompileText("STRINGTABLE { 1 \"a\" }\n1 DIALOG 0, 0, 9, 9 BEGIN END\n2 DIALOG 0, 0\n");
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->ToString(), "dir/test.rc:3: expected ',' after y of the dialog, found end of file");
  EXPECT_TRUE(result.resources.empty());
}

TEST(RcErrors, GrowthFromSmallInputsIsBounded) {
  // Each macro doubles the one before: 2^13 tokens from a few lines.
  std::string doubling = "#define M0 1\n";
  // M1 is M0 M0, M2 is M1 M1, and so on up to M13, which stands for 8192 ones.
  for (int i = 1; i <= 13; ++i) doubling += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + " M" + std::to_string(i - 1) + "\n";
  const auto expanded = rc_test::CompileText(doubling + "STRINGTABLE { M13 \"x\" }\n");
  ASSERT_TRUE(expanded.error);
  EXPECT_EQ(expanded.error->ToString(), "dir/test.rc:15: macro expansion too long");

  // One 16 MiB file named five times would make 80 MiB of resources.
  std::string statements;
  for (int i = 1; i <= 5; ++i) statements += std::to_string(i) + " RCDATA \"big.bin\"\n";
  const auto big = rc_test::CompileText(statements, {{"dir/big.bin", std::string(vantrel::rc::kMaxFileBytes, 'x')}});
  ASSERT_TRUE(big.error);
  EXPECT_EQ(big.error->ToString(), "dir/test.rc:5: the resources grow beyond 64 MiB");
  EXPECT_TRUE(big.resources.empty());
}

// Runs the real command in a directory of its own, made before each test and removed after it, so
// a test can count the files left there.
class RcCommand : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vantrel-rc-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The temporary stream is closed at the end of the statement, so the text is on disk before Run
  // starts the command.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

  // The command's exit status and what it printed.
  int Run(const std::string& arguments, std::string& output) {
    // popen captures standard output alone, so errors are sent there too. The line goes through
    // the shell, which splits arguments at spaces.
    const std::string command = std::string(VANTREL_RC) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char chunk[256];
    // Reads until end of file before pclose, as closing early could end a command that is still
    // writing. Output is appended, so callers pass an empty string.
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
    const int status = pclose(pipe);
    // A command killed by a signal gives -1, distinct from the exit codes 0, 1 and 2 that the
    // tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path dir_;
};

TEST_F(RcCommand, AFailedCompileReportsAndLeavesEveryOutputAsItWas) {
  Write("bad.rc", "STRINGTABLE\n{ 1 \"fine\"\n  2 \"broken }\n");
  // An earlier build's output, which the failed run must neither empty nor replace.
  Write("out.cpp", "previous");
  const std::string script = (dir_ / "bad.rc").string();
  std::string output;
  const int status = Run("-o " + (dir_ / "out.cpp").string() + " --depfile " + (dir_ / "out.d").string() + " " + script, output);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(output, script + ":3: unterminated string\n");
  EXPECT_EQ(rc_test::ReadFile((dir_ / "out.cpp").string()), "previous");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.d"));
  // The two entries are bad.rc and out.cpp; a leftover temporary file would make three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2) << "no temporary file is left behind";
}

TEST_F(RcCommand, ASuccessfulCompileWritesTheSourceAndItsDependencies) {
  Write("ids.h", "#define ID 1\n");
  Write("good.rc", "#include \"ids.h\"\nSTRINGTABLE { ID \"one\" }\n");
  std::string output;
  const std::string out = (dir_ / "out.cpp").string();
  EXPECT_EQ(Run("-o " + out + " --depfile " + out + ".d " + (dir_ / "good.rc").string(), output), 0) << output;
  // Run captures both streams, so this also shows that success prints no warnings.
  EXPECT_EQ(output, "");
  EXPECT_NE(rc_test::ReadFile(out).find("vantrel::res::ModuleResources kRegistration"), std::string::npos);
  // Make syntax: the output is the target, followed by the script and then the header it includes,
  // one to a continued line. A build can thus rerun the command when just ids.h changes.
  EXPECT_EQ(rc_test::ReadFile(out + ".d"),
            out + ": \\\n  " + (dir_ / "good.rc").string() + " \\\n  " + (dir_ / "ids.h").string() + "\n");
}

TEST_F(RcCommand, AUsageErrorExitsWithTwo) {
  std::string output;
  // Status 2 sets a wrong command line apart from a script that fails to compile, which gives 1.
  EXPECT_EQ(Run("--bogus", output), 2);
  EXPECT_NE(output.find("usage: vantrel-rc"), std::string::npos);
}

}  // namespace
