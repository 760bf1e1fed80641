// A dialog of three static labels made with the dialog manager, two of them to be made links,
// with its drawing logged, the shell's sink recording what would be opened, and fed mouse input.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "details/link/hyperlink.h"
#include "details/link/link_record.h"
#include "platform/gdi/draw_log.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/user/controls/static_control.h"
#include "tests/user/dialog_test_support.h"

namespace vantrel::details::test {

using gdi::DrawCall;
using gdi::DrawOp;
using shell::ShellExecuteCall;
using user::MouseEvent;

inline constexpr int kChart = 201;
inline constexpr int kNews = 202;
inline constexpr int kPlain = 203;
inline constexpr COLORREF kBlue = 0xFF0000;
inline constexpr COLORREF kWhite = 0xFFFFFF;
// The dialog's own colouring of its labels, which links must not take.
inline constexpr COLORREF kDialogInk = RGB(0, 128, 0);
inline constexpr COLORREF kDialogPaper = RGB(255, 255, 204);
inline constexpr WORD kHandCursor = 32649;

class LinkDialog : public user::test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    previousSink_ = shell::SetShellExecuteSink([this](const ShellExecuteCall& call) {
      opened_.push_back(call);
      return true;
    });
    paper_.reset(CreateSolidBrush(kDialogPaper));
    user::test::CurrentDialogHandler() = [this](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<INT_PTR> {
      if (message != WM_CTLCOLORSTATIC) return std::nullopt;
      SetTextColor(reinterpret_cast<HDC>(wParam), kDialogInk);
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<INT_PTR>(paper_.get());
    };
    user::test::TemplateBuilder builder = ThreeLabels();
    dialog_ = Create(builder);
    ASSERT_NE(dialog_, nullptr);
    Pump();
    surface_ = user::WindowSurface(dialog_);
    ASSERT_NE(surface_, nullptr);
    log_ = std::make_shared<gdi::DrawLog>();
    gdi::SetSurfaceDrawLog(surface_, log_);
  }
  void TearDown() override {
    gdi::SetSurfaceDrawLog(surface_, nullptr);
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    shell::SetShellExecuteSink(previousSink_);
    DialogTest::TearDown();
  }

  // Labels 201 and 202 to be made links and 203 to stay plain, in 8-point Arial.
  static user::test::TemplateBuilder ThreeLabels() {
    struct Label {
      int id;
      SHORT y;
      const char16_t* title;
    };
    user::test::TemplateBuilder builder(WS_POPUP | WS_VISIBLE, 0, 0, 160, 60);
    builder.Font(8, u"Arial");
    for (const Label& label : {Label{kChart, 5, u"chart"}, Label{kNews, 20, u"news"}, Label{kPlain, 35, u"plain"}}) {
      builder.Item({.style = WS_CHILD | WS_VISIBLE | SS_LEFT, .x = 5, .y = label.y, .cx = 100, .cy = 10,
                    .id = static_cast<DWORD>(label.id), .cls = u"", .classOrdinal = 0x0082, .title = label.title});
    }
    return builder;
  }
  // The middle of a label in the dialog's client area.
  static POINT MiddleOf(HWND dialog, HWND label) {
    RECT client{};
    GetClientRect(label, &client);
    POINT middle{client.right / 2, client.bottom / 2};
    MapWindowPoints(label, dialog, &middle, 1);
    return middle;
  }

  HWND Label(int id) const { return GetDlgItem(dialog_, id); }
  WNDPROC ProcOf(HWND hwnd) const { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWL_WNDPROC)); }
  void MakeBothLinks() {
    MakeHyperlink(dialog_, kChart, "Chart Builder for IBM:US", "http://quotes.test/apps/cbuilder?ticker1=IBM:US");
    MakeHyperlink(dialog_, kNews, "Recent news for IBM:US", "http://quotes.test/apps/news?pid=conews&tkr=IBM:US");
  }

  // Feeds a mouse event at the middle of a label and dispatches what it becomes.
  void Mouse(int id, MouseEvent event) {
    ASSERT_TRUE(user::FeedMouse(dialog_, MiddleOf(dialog_, Label(id)), event));
    PumpDialog(dialog_);
  }
  // The one DrawText of a fresh paint of a label.
  DrawCall Painted(int id) {
    log_->Clear();
    InvalidateRect(Label(id), nullptr, TRUE);
    UpdateWindow(Label(id));
    const auto texts = log_->Calls(DrawOp::DrawText);
    EXPECT_EQ(texts.size(), 1u);
    return texts.empty() ? DrawCall{} : texts[0];
  }
  COLORREF FillOf(int id) {
    Painted(id);
    const auto fills = log_->Calls(DrawOp::FillRect);
    return fills.empty() ? CLR_INVALID : fills.back().brushColor;
  }
  // How many pixels of a label are colour (or are not), as painted on the dialog's surface.
  int Count(int id, COLORREF colour) const { return CountWhere(id, [&](COLORREF p) { return p == colour; }); }
  int CountOther(int id, COLORREF colour) const { return CountWhere(id, [&](COLORREF p) { return p != colour; }); }
  template <class Test>
  int CountWhere(int id, Test test) const {
    RECT r{};
    GetClientRect(Label(id), &r);
    MapWindowPoints(Label(id), dialog_, reinterpret_cast<POINT*>(&r), 2);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const std::uint32_t p = surface_->at(x, y);
        n += test(RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p))) ? 1 : 0;
      }
    }
    return n;
  }
  // The dialog's answer to WM_CTLCOLORSTATIC for a label, and the font it left in the DC.
  struct Colours {
    HBRUSH brush;
    HGDIOBJ font;
  };
  Colours AskColours(int id) const {
    const UniqueWindowDc dc(Label(id));
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(dialog_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.get()), reinterpret_cast<LPARAM>(Label(id))));
    return {brush, GetCurrentObject(dc.get(), OBJ_FONT)};
  }
  LinkRecord DialogRecord() const {
    const LockedRecord record(GetPropA(dialog_, kLinkDialogProperty));
    return record ? *record : LinkRecord{};
  }
  std::vector<std::string> OpenedUrls() const {
    std::vector<std::string> urls;
    for (const ShellExecuteCall& call : opened_) urls.push_back(call.argument);
    return urls;
  }

  HWND dialog_ = nullptr;
  std::shared_ptr<gdi::Surface> surface_;
  std::shared_ptr<gdi::DrawLog> log_;
  UniqueGdi<HBRUSH> paper_;
  std::vector<ShellExecuteCall> opened_;
  shell::ShellExecuteSink previousSink_;
};

}  // namespace vantrel::details::test
