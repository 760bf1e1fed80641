// The dialog base: an object that is a modeless dialog's procedure, found from the dialog from
// WM_INITDIALOG on, answering through DWLP_MSGRESULT and detached by the dialog's last message.
#include <gtest/gtest.h>

#include <vector>

#include "platform/comkit/dialog_impl.h"
#include "tests/comkit/page_test_support.h"

namespace comkit_test {
namespace {

namespace comkit = vantrel::comkit;

// Offsets 10 and 11 keep clear of the dialog manager's own private messages, DM_GETDEFID at
// WM_USER and DM_SETDEFID at WM_USER + 1, which a test below also sends.
constexpr UINT kAsk = WM_USER + 10;      // answered 77
constexpr UINT kIgnored = WM_USER + 11;  // left to the dialog manager

// Logs each message it is given and claims only kAsk, so the tests can compare what the object saw
// with what the dialog answered.
class Recorder : public comkit::DialogImpl {
 public:
  explicit Recorder(UINT templateId = IDD_FONT_PAGE, HWND* finalWindow = nullptr, bool deleteAtEnd = false)
      : DialogImpl(templateId), finalWindow_(finalWindow), deleteAtEnd_(deleteAtEnd) {}

  std::vector<UINT> messages;
  // Starts at -1 so that an init parameter that never arrived differs both from 42 and from a
  // default of 0.
  LPARAM initParam = -1;
  HWND dialogAtInit = nullptr;

 protected:
  // The return value says whether the message was handled, and result carries the answer. Handle()
  // must already be the dialog at WM_INITDIALOG, which is why it is compared with hwnd here and
  // not only after Create returns.
  BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM, LPARAM lParam, LRESULT& result) override {
    messages.push_back(message);
    if (message == WM_INITDIALOG) {
      initParam = lParam;
      dialogAtInit = Handle();
      EXPECT_EQ(hwnd, Handle());
    }
    if (message == kAsk) result = 77;
    return message == kAsk ? TRUE : FALSE;
  }
  // The window is written out through the caller's pointer before the delete, since no member may
  // be read after it. With deleteAtEnd_ the object must come from new.
  void OnFinalMessage(HWND hwnd) override {
    if (finalWindow_ != nullptr) *finalWindow_ = hwnd;
    if (deleteAtEnd_) delete this;
  }

 private:
  HWND* const finalWindow_;
  const bool deleteAtEnd_;
};

using DialogImplTest = ParentWindowTest;

TEST_F(DialogImplTest, TheObjectGetsTheDialogsMessagesFromInitDialogOnWithItsOwnInitParam) {
  Recorder recorder;
  const HWND dialog = recorder.Create(parent_, 42);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(recorder.Handle(), dialog);
  EXPECT_EQ(recorder.dialogAtInit, dialog);
  EXPECT_EQ(GetParent(dialog), parent_);
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_USER), reinterpret_cast<LONG_PTR>(&recorder));
  // The template's WM_SETFONT came before WM_INITDIALOG and went to the dialog manager alone.
  ASSERT_FALSE(recorder.messages.empty());
  EXPECT_EQ(recorder.messages.front(), static_cast<UINT>(WM_INITDIALOG));
  // A WM_SETFONT in the log would mean the object was attached before WM_INITDIALOG.
  EXPECT_FALSE(Saw(recorder.messages, WM_SETFONT));
  EXPECT_EQ(recorder.initParam, 42);
  EXPECT_NE(SendMessageW(dialog, WM_GETFONT, 0, 0), 0) << "the dialog manager kept the template font";
}

TEST_F(DialogImplTest, AHandledMessageAnswersThroughTheMessageResultAndTheRestGoOn) {
  Recorder recorder;
  const HWND dialog = recorder.Create(parent_);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendMessageW(dialog, kAsk, 0, 0), 77);
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_MSGRESULT), 77);
  EXPECT_EQ(SendMessageW(dialog, kIgnored, 0, 0), 0);
  // The unhandled message leaves 0 here, so the 77 of the message before it does not linger as a
  // stale answer.
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_MSGRESULT), 0);
  EXPECT_TRUE(Saw(recorder.messages, kIgnored));
  // Left to the dialog manager, its defaults answer.
  SendMessageW(dialog, DM_SETDEFID, IDC_SECOND, 0);
  // The low word of the answer is the id set just before, 1002, and the high word is the
  // DC_HASDEFID flag.
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDC_SECOND, DC_HASDEFID));
}

TEST_F(DialogImplTest, TheLastMessageDetachesTheObjectWhichMayThenBeMadeAgain) {
  HWND final = nullptr;
  Recorder recorder(IDD_FONT_PAGE, &final);
  const HWND dialog = recorder.Create(parent_);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(recorder.DestroyWindow());
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(final, dialog);
  EXPECT_EQ(recorder.Handle(), nullptr);
  EXPECT_TRUE(Saw(recorder.messages, WM_NCDESTROY));
  // With the handle already cleared there is no dialog left to destroy, so the second call reports
  // failure.
  EXPECT_FALSE(recorder.DestroyWindow());

  const HWND again = recorder.Create(parent_);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(recorder.Handle(), again);
}

TEST_F(DialogImplTest, AnObjectMayDeleteItselfInItsFinalMessage) {
  HWND final = nullptr;
  // Nothing below may use this pointer once the parent is destroyed, because the object is gone by
  // then. Its final message leaves its trace in the local variable instead.
  auto* recorder = new Recorder(IDD_FONT_PAGE, &final, true);
  const HWND dialog = recorder->Create(parent_);
  ASSERT_NE(dialog, nullptr);
  DestroyWindow(parent_);  // takes the page with it
  EXPECT_EQ(final, dialog);
}

TEST_F(DialogImplTest, DestroyingTheObjectDestroysItsDialogWithoutCallingBack) {
  HWND final = nullptr;
  HWND dialog = nullptr;
  {
    // The inner scope ends the object while its dialog still exists, so it is the destructor that
    // has to take the window down. The variable for the final window stays null because
    // OnFinalMessage is not run on this path.
    Recorder recorder(IDD_FONT_PAGE, &final);
    dialog = recorder.Create(parent_);
    ASSERT_NE(dialog, nullptr);
  }
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(final, nullptr);
}

TEST_F(DialogImplTest, CreateFailsForASecondDialogAndForAMissingTemplate) {
  Recorder recorder;
  ASSERT_NE(recorder.Create(parent_), nullptr);
  const HWND first = recorder.Handle();
  // The refusal must leave the object tied to its first dialog, so the handle is compared again
  // after the error code.
  EXPECT_EQ(recorder.Create(parent_), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(recorder.Handle(), first);

  Recorder missing(IDD_MISSING_PAGE);
  EXPECT_EQ(missing.Create(parent_), nullptr);
  EXPECT_EQ(missing.Handle(), nullptr);
  // An empty log shows that creation failed before a dialog procedure ran for this object.
  EXPECT_TRUE(missing.messages.empty());
}

}  // namespace
}  // namespace comkit_test
