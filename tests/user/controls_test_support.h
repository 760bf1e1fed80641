// A shown top-level parent of the recording class whose pixels and drawing calls the tests read,
// and helpers to make controls in it and paint them.
#pragma once

#include <memory>
#include <string>

#include "platform/gdi/draw_log.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "tests/user/user_test_support.h"

namespace vantrel::user::test {

class ControlTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    parent_ = TopLevel({0, 0, 200, 100});
    Pump();
    surface_ = WindowSurface(parent_);
    ASSERT_NE(surface_, nullptr);
    log_ = std::make_shared<gdi::DrawLog>();
    gdi::SetSurfaceDrawLog(surface_, log_);
  }
  void TearDown() override {
    gdi::SetSurfaceDrawLog(surface_, nullptr);
    UserTest::TearDown();
  }

  // A visible child control of the parent at rect, painted once; the log starts empty after it.
  HWND Make(const char16_t* cls, const char16_t* text, DWORD style, RECT rect, int id = 7, DWORD exStyle = 0) {
    HWND hwnd = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent_,
                                reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
    Pump();
    log_->Clear();
    Log().clear();
    return hwnd;
  }
  // Creates a control by each spelling of its class name and checks it is the one class.
  void ExpectFoundWhateverTheCase(const std::u16string& name, DWORD style) {
    std::u16string upper = name, lower = name;
    for (char16_t& c : upper) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    for (char16_t& c : lower) c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    for (const std::u16string& spelling : {name, upper, lower}) {
      HWND hwnd = Make(spelling.c_str(), u"x", style, {0, 0, 20, 20});
      ASSERT_NE(hwnd, nullptr);
      char16_t cls[16] = {};
      GetClassNameW(hwnd, cls, 16);
      EXPECT_EQ(std::u16string(cls), name);
      DestroyWindow(hwnd);
    }
  }
  // Repaints the control now, with a fresh log.
  void Repaint(HWND hwnd) {
    log_->Clear();
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
  }

  // A pixel of the parent's client area as a COLORREF, comparable with GetSysColor.
  COLORREF Pixel(int x, int y) const {
    const std::uint32_t p = surface_->at(x, y);
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
  }
  // The pixels of a rectangle of the parent, a string a row: '#' for ink, '.' for background.
  std::vector<std::string> Grid(RECT r, COLORREF background) const {
    std::vector<std::string> rows;
    for (int y = r.top; y < r.bottom; ++y) {
      std::string row;
      for (int x = r.left; x < r.right; ++x) row += Pixel(x, y) == background ? '.' : '#';
      rows.push_back(row);
    }
    return rows;
  }
  // How many pixels of a rectangle of the parent are colour.
  int Count(RECT r, COLORREF colour) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += Pixel(x, y) == colour;
    return n;
  }
  // The rows of r that hold a pixel of colour: the text's height on screen.
  int RowsWith(RECT r, COLORREF colour) const {
    int rows = 0;
    for (int y = r.top; y < r.bottom; ++y) rows += Count({r.left, y, r.right, y + 1}, colour) > 0;
    return rows;
  }

  // The WM_COMMAND messages the parent received.
  std::vector<Received> Commands() { return Only({WM_COMMAND}); }

  HWND parent_ = nullptr;
  std::shared_ptr<gdi::Surface> surface_;
  std::shared_ptr<gdi::DrawLog> log_;
};

}  // namespace vantrel::user::test
