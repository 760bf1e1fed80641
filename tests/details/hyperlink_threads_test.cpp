// Link labels with the real opener, which the shell starts and reaps on a thread of its own, and
// a dialog whose thread is not the one feeding the input.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "tests/details/link_dialog_test_support.h"

namespace vantrel::details::test {
namespace {

// The real opener: an xdg-open of the test's own first on PATH, which writes its argument count
// and arguments one a line.
class LinkWithOpener : public LinkDialog {
 protected:
  void SetUp() override {
    LinkDialog::SetUp();
    shell::SetShellExecuteSink({});
    dir_ = std::filesystem::temp_directory_path() / ("vantrel-link-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    oldPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    const auto script = dir_ / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "cd '" << dir_.string() << "'\n"
                          << "printf '%s\\n' \"$#\" \"$@\" > argv.tmp && mv argv.tmp argv.txt\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    std::filesystem::remove_all(dir_);
    LinkDialog::TearDown();
  }
  // Waits for the opener's output; the deadline only guards against a hang.
  std::string OpenerOutput() const {
    const auto output = dir_ / "argv.txt";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::stringstream text;
    text << std::ifstream(output).rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;
  std::string oldPath_;
};

TEST_F(LinkWithOpener, AUrlWithShellMetacharactersIsOpenedAsOneUrlAndNeverRun) {
  // Each part would make the marker if a shell saw the URL.
  const std::string url = "http://quotes.test/apps/news?pid=conews&tkr=$(touch marker);touch marker|`touch marker` 'x\"";
  MakeHyperlink(dialog_, kNews, "news", url.c_str());
  Mouse(kNews, MouseEvent::LeftDown);
  EXPECT_EQ(OpenerOutput(), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "marker"));
}

// The dialog lives on a thread of its own; the test thread feeds the click as a front end does.
TEST_F(LinkDialog, AClickFedFromAnotherThreadOpensOnTheDialogsThread) {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::thread::id> openers;
  shell::SetShellExecuteSink([&](const ShellExecuteCall&) {
    const std::lock_guard lock(mutex);
    openers.push_back(std::this_thread::get_id());
    changed.notify_all();
    return true;
  });
  user::test::CurrentDialogHandler() = [](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
    if (message == WM_APP) {
      DestroyWindow(hwnd);
      PostQuitMessage(0);
      return TRUE;
    }
    return std::nullopt;
  };

  std::promise<HWND> made;
  struct Left {
    bool labelProperty = true;
    bool dialogProperty = true;
  } left;
  std::thread::id dialogThread;
  std::thread ui([&] {
    dialogThread = std::this_thread::get_id();
    user::test::TemplateBuilder builder = ThreeLabels();
    HWND dialog = Create(builder);
    MakeHyperlink(dialog, kChart, "chart", "http://quotes.test/c");
    const HWND label = GetDlgItem(dialog, kChart);
    made.set_value(dialog);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (!IsWindow(dialog) || !IsDialogMessageW(dialog, &msg)) DispatchMessageW(&msg);
    }
    left = {GetPropA(label, kLinkLabelProperty) != nullptr, GetPropA(dialog, kLinkDialogProperty) != nullptr};
  });
  const HWND dialog = made.get_future().get();
  ASSERT_TRUE(user::FeedMouse(dialog, MiddleOf(dialog, GetDlgItem(dialog, kChart)), MouseEvent::LeftDown));
  {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(30), [&] { return !openers.empty(); });
  }
  PostMessageW(dialog, WM_APP, 0, 0);
  ui.join();
  ASSERT_EQ(openers.size(), 1u);
  EXPECT_EQ(openers[0], dialogThread);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(left.labelProperty);
  EXPECT_FALSE(left.dialogProperty);
}

}  // namespace
}  // namespace vantrel::details::test
