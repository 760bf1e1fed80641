// The window-implementation base: an object in front of a window's procedure, stacked with
// other objects and foreign subclasses, detached by the window's last message.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/comkit/window_impl.h"

namespace comkit_test {
namespace {

namespace comkit = vantrel::comkit;

constexpr UINT kAsk = WM_USER;          // each level adds its amount to what the levels below say
constexpr UINT kTake = WM_USER + 1;     // the objects answer it without passing it on
constexpr UINT kIgnored = WM_USER + 2;  // only the window's own procedure answers it

// Shows whether a kTake got past the objects to the window itself.
int g_takesSeenByWindow = 0;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kAsk:
      return 1;
    case kTake:
      ++g_takesSeenByWindow;
      return -1;
    case kIgnored:
      return 7;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// One slot only, so a test can have a single foreign subclass in place at a time.
WNDPROC g_beforeForeign = nullptr;

// Stands for subclassing code that knows nothing of WindowImpl: it calls whatever procedure it
// replaced and adds 100 to kAsk alone.
LRESULT CALLBACK ForeignAddHundred(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT below = CallWindowProcW(g_beforeForeign, hwnd, message, wParam, lParam);
  return message == kAsk ? below + 100 : below;
}

class Adder : public comkit::WindowImpl {
 public:
  explicit Adder(LRESULT amount, HWND* finalWindow = nullptr, bool deleteAtEnd = false)
      : amount_(amount), finalWindow_(finalWindow), deleteAtEnd_(deleteAtEnd) {}

 protected:
  BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    // Asks the levels below first and adds its own amount to their answer, so the sum shows which
    // levels took part.
    if (message == kAsk) result = DefWindowProc(message, wParam, lParam) + amount_;
    if (message == kTake) result = amount_;
    // FALSE leaves the message to the levels below, which is how kIgnored reaches the window's own
    // procedure.
    return message == kAsk || message == kTake;
  }
  void OnFinalMessage(HWND hwnd) override {
    // Must come before the delete, after which the members are gone.
    if (finalWindow_ != nullptr) *finalWindow_ = hwnd;
    if (deleteAtEnd_) delete this;
  }

 private:
  const LRESULT amount_;
  HWND* const finalWindow_;
  const bool deleteAtEnd_;
};

class WindowImplTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = u"ComkitTestWindow";
    if (RegisterClassW(&wc) == 0) {
      // The class stays registered after a test, so later tests in the same process find it
      // already there.
      ASSERT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    }
    hwnd_ = CreateWindowExW(0, u"ComkitTestWindow", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    g_takesSeenByWindow = 0;
  }
  void TearDown() override {
    // A test may already have destroyed the window itself.
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  LRESULT Send(UINT message) { return SendMessageW(hwnd_, message, 0, 0); }
  void SubclassForeign() {
    g_beforeForeign = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignAddHundred)));
  }

  HWND hwnd_ = nullptr;
};

TEST_F(WindowImplTest, TheObjectSeesMessagesFirstAndPassesOnWhatItDoesNotHandle) {
  Adder adder(10);
  ASSERT_TRUE(adder.SubclassWindow(hwnd_));
  EXPECT_EQ(adder.Handle(), hwnd_);
  // The window's 1 plus the object's 10.
  EXPECT_EQ(Send(kAsk), 11);
  EXPECT_EQ(Send(kTake), 10);
  EXPECT_EQ(g_takesSeenByWindow, 0);
  EXPECT_EQ(Send(kIgnored), 7);
}

TEST_F(WindowImplTest, ObjectsAndForeignSubclassesStackOnOneWindow) {
  const LONG_PTR original = GetWindowLongPtrW(hwnd_, GWLP_WNDPROC);
  Adder low(10);
  Adder high(1000);
  ASSERT_TRUE(low.SubclassWindow(hwnd_));
  SubclassForeign();
  ASSERT_TRUE(high.SubclassWindow(hwnd_));
  // 1 from the window, 10 from low, 100 from the foreign procedure and 1000 from high.
  EXPECT_EQ(Send(kAsk), 1111);

  // Off again from the top, each level restores the one below.
  EXPECT_EQ(high.UnsubclassWindow(), hwnd_);
  EXPECT_EQ(Send(kAsk), 111);
  // Takes the foreign procedure off by hand, which puts low on top again; without this, low would
  // refuse to let go unforced.
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_beforeForeign));
  EXPECT_EQ(low.UnsubclassWindow(), hwnd_);
  EXPECT_EQ(Send(kAsk), 1);
  EXPECT_EQ(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC), original);
}

TEST_F(WindowImplTest, AnObjectUnderAnotherSubclassLetsGoOnlyWhenForced) {
  Adder low(10);
  ASSERT_TRUE(low.SubclassWindow(hwnd_));
  SubclassForeign();
  // The window's current procedure is the foreign one, so restoring low's predecessor would cut
  // the foreign subclass out. The call refuses and low stays attached.
  EXPECT_EQ(low.UnsubclassWindow(), nullptr);
  EXPECT_EQ(low.Handle(), hwnd_);
  EXPECT_EQ(Send(kAsk), 111);

  EXPECT_EQ(low.UnsubclassWindow(TRUE), hwnd_);
  EXPECT_EQ(low.Handle(), nullptr);
  // The foreign procedure still calls the one low installed, but low no longer adds its 10: 1 +
  // 100.
  EXPECT_EQ(Send(kAsk), 101);  // its trampoline still passes everything on
}

TEST_F(WindowImplTest, AnObjectDestroyedWhileAttachedLeavesTheWindowWorking) {
  {
    Adder low(10);
    ASSERT_TRUE(low.SubclassWindow(hwnd_));
    SubclassForeign();
    EXPECT_EQ(Send(kAsk), 111);
  }
  // The foreign procedure still points at what low installed, so that code must keep working after
  // low is destroyed.
  EXPECT_EQ(Send(kAsk), 101);
  // With no object left to answer kTake, the window's own -1 comes back.
  EXPECT_EQ(Send(kTake), -1);
}

TEST_F(WindowImplTest, TheLastMessageDetachesTheObjectBeforeItsFinalCall) {
  HWND final = nullptr;
  Adder kept(10, &final);
  ASSERT_TRUE(kept.SubclassWindow(hwnd_));
  HWND finalOfDeleted = nullptr;
  // Sits on top of kept and deletes itself during the window's last message. That message must
  // still reach kept below it, as the next checks show.
  ASSERT_TRUE((new Adder(20, &finalOfDeleted, /*deleteAtEnd=*/true))->SubclassWindow(hwnd_));

  ASSERT_TRUE(DestroyWindow(hwnd_));
  EXPECT_EQ(final, hwnd_);
  EXPECT_EQ(finalOfDeleted, hwnd_);
  EXPECT_EQ(kept.Handle(), nullptr);
  // Already detached, so even a forced call has nothing to remove.
  EXPECT_EQ(kept.UnsubclassWindow(TRUE), nullptr);
}

TEST_F(WindowImplTest, SubclassingFailsForNoWindowForASecondWindowAndWhenTrampolinesRunOut) {
  Adder adder(1);
  EXPECT_FALSE(adder.SubclassWindow(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  ASSERT_TRUE(adder.SubclassWindow(hwnd_));
  // An attached object refuses another window, even the one it already has.
  EXPECT_FALSE(adder.SubclassWindow(hwnd_));

  std::vector<std::unique_ptr<Adder>> more;
  // Starts at 1 because adder already uses one of the trampolines. Reaching the limit also needs
  // those used by earlier tests in the process to be free again.
  for (std::size_t i = 1; i < comkit::kMaxSubclassedWindows; ++i) {
    more.push_back(std::make_unique<Adder>(1));
    ASSERT_TRUE(more.back()->SubclassWindow(hwnd_));
  }
  Adder oneTooMany(1);
  EXPECT_FALSE(oneTooMany.SubclassWindow(hwnd_));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  // Each of the kMaxSubclassedWindows objects adds 1 to the window's own 1; the refused object
  // adds nothing.
  EXPECT_EQ(Send(kAsk), 1 + static_cast<LRESULT>(comkit::kMaxSubclassedWindows));
  // Taken off in any order, they all let go when the window goes.
}

}  // namespace
}  // namespace comkit_test
