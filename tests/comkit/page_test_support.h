// What the dialog and property-page tests share: a visible top-level parent for the dialogs, and
// the messages an object saw.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/base/errors.h"
#include "platform/user/user.h"
#include "tests/comkit/data/page_test_ids.h"

namespace comkit_test {

inline constexpr const char16_t* kParentClass = u"ComkitPageParent";

class ParentWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = kParentClass;
    if (RegisterClassW(&wc) == 0) {
      ASSERT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    }
    parent_ = CreateWindowExW(0, kParentClass, u"frame", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    if (IsWindow(parent_)) DestroyWindow(parent_);
  }

  HWND parent_ = nullptr;
};

// Whether the log of an object's messages holds this one.
inline bool Saw(const std::vector<UINT>& log, UINT message) {
  return std::find(log.begin(), log.end(), message) != log.end();
}

// A rectangle's edges, comparable and printable.
inline std::array<LONG, 4> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// A child's rectangle in its parent's client area.
inline std::array<LONG, 4> PlacedIn(HWND parent, HWND child) {
  RECT placed{};
  GetWindowRect(child, &placed);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&placed), 2);
  return Edges(placed);
}

}  // namespace comkit_test
