/*
 * Checks how ShellExecuteW and ShellExecuteA hand a URL to the desktop opener, and what they
 * return when they refuse it. One fixture swaps in a sink that records each call, so arguments can
 * be compared without starting a process. The other puts a directory of its own first in PATH,
 * where a fake xdg-open writes the arguments it got to a file that the test reads back. Both
 * change state outside themselves in the constructor and restore it in the destructor.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/base/errors.h"
#include "platform/shell/shell.h"

namespace {

using vantrel::shell::ShellExecuteCall;

// The space, quotes, semicolons and ampersand would split the URL or start commands if it passed
// through a shell, so its unchanged arrival shows that it did not.
constexpr char16_t kAwkwardUrl[] = u"http://quotes.tarvane.example/apps/quote?ticker=A B;\"C\" 'd'&x=1;rm -rf ~";
// The same text in UTF-8; edit the two together, since tests compare what the opener gets with
// this one.
constexpr char kAwkwardUrlUtf8[] = "http://quotes.tarvane.example/apps/quote?ticker=A B;\"C\" 'd'&x=1;rm -rf ~";

// The HINSTANCE is really a number: above 32 means success, and lower values are SE_ERR codes.
INT_PTR Code(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result); }

// Records the calls that would start the opener.
class ShellSinkTest : public ::testing::Test {
 protected:
  ShellSinkTest() {
    // The lambda captures this, so the destructor must put the previous sink back before calls_
    // goes away.
    previous_ = vantrel::shell::SetShellExecuteSink([this](const ShellExecuteCall& call) {
      calls_.push_back(call);
      return opens_;
    });
  }
  ~ShellSinkTest() override { vantrel::shell::SetShellExecuteSink(previous_); }

  std::vector<ShellExecuteCall> calls_;
  bool opens_ = true;
  vantrel::shell::ShellExecuteSink previous_;
};

TEST_F(ShellSinkTest, AUrlReachesTheOpenerAsOneUnchangedArgument) {
  const INT_PTR result = Code(ShellExecuteW(nullptr, u"open", kAwkwardUrl, nullptr, nullptr, 1));
  EXPECT_GT(result, 32);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].file, kAwkwardUrl);
  EXPECT_EQ(calls_[0].argument, kAwkwardUrlUtf8);
  EXPECT_EQ(calls_[0].verb, u"open");
  EXPECT_EQ(calls_[0].showCommand, 1);
}

TEST_F(ShellSinkTest, TheAnsiCallAndANullVerbOpenToo) {
  // The single byte E9 must arrive as the UTF-8 pair C3 A9, so the text is converted, not copied.
  // The upper-case scheme has to be accepted as well.
  EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, "HTTPS://example.test/caf\xE9", nullptr, nullptr, 1)), 32);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].argument, "HTTPS://example.test/caf\xC3\xA9");
  EXPECT_TRUE(calls_[0].verb.empty());
}

TEST_F(ShellSinkTest, RefusesOtherVerbsAndSchemesWithoutStartingAnything) {
  struct Case {
    const char16_t* verb;
    const char16_t* file;
    INT_PTR result;
    DWORD error;
  };
  for (const Case& c : {Case{u"edit", u"http://example.test/", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
                        Case{u"print", u"http://example.test/", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
                        Case{u"open", u"file:///etc/passwd", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
                        Case{u"open", u"/usr/bin/xterm", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
                        Case{u"open", u"-http://example.test/", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
                        Case{u"open", u"http://", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
                        Case{u"open", u"", SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
                        Case{u"open", nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND}}) {
    // Cleared so that the code left by the previous case cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(Code(ShellExecuteW(nullptr, c.verb, c.file, nullptr, nullptr, 1)), c.result);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ShellSinkTest, AnOpenerThatCannotStartIsFileNotFound) {
  opens_ = false;
  EXPECT_EQ(Code(ShellExecuteW(nullptr, u"open", u"http://example.test/", nullptr, nullptr, 1)), SE_ERR_FNF);
}

// PATH leads to a directory of its own for the length of a test.
class FakeOpener : public ::testing::Test {
 protected:
  FakeOpener()
      : dir_(std::filesystem::temp_directory_path() / ("vantrel-shell-" + std::to_string(::getpid()))),
        oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    std::filesystem::create_directories(dir_);
    // The old path stays behind the new directory because the fake script still needs to find mv.
    setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
  }
  ~FakeOpener() override {
    setenv("PATH", oldPath_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }

  // An xdg-open that writes each argument on its own line, NUL-free, then renames the file into
  // place so a reader never sees half of it.
  void InstallOpener() {
    const auto script = dir_ / "xdg-open";
    // The first output line is the argument count, so a URL split in two would begin with 2. The
    // temporary stream closes at the end of this statement, before the script can be run.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "out='" << Output().string() << "'\n"
                          << "printf '%s\\n' \"$#\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  std::filesystem::path Output() const { return dir_ / "argv.txt"; }

  // Waits for the opener's output; the deadline is generous and only guards against a hang.
  std::string ReadOutput() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(Output()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // After a missed deadline the file does not open and the result is empty, so the caller's
    // comparison fails.
    std::ifstream in(Output());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;
  std::string oldPath_;
};

TEST_F(FakeOpener, TheRealOpenerGetsTheUrlAsItsOneArgument) {
  InstallOpener();
  EXPECT_GT(Code(ShellExecuteW(nullptr, u"open", kAwkwardUrl, nullptr, nullptr, 1)), 32);
  EXPECT_EQ(ReadOutput(), std::string("1\n") + kAwkwardUrlUtf8 + "\n");
}

TEST_F(FakeOpener, NoOpenerOnThePathIsFileNotFound) {
  // The old path is dropped here, or an xdg-open installed on the machine would be found.
  setenv("PATH", dir_.c_str(), 1);  // an empty directory only
  SetLastError(0);
  EXPECT_EQ(Code(ShellExecuteW(nullptr, u"open", u"http://example.test/", nullptr, nullptr, 1)), SE_ERR_FNF);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
