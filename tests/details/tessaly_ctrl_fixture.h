// The details control as the built library serves it, activated in the comkit tests' container:
// a site window inside a top-level frame, the panel's labels read back as texts and pixels.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/posix_owners.h"
#include "platform/base/wstring.h"
#include "platform/com/bstr.h"
#include "platform/comkit/comkit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/objects.h"
#include "platform/ole/himetric.h"
#include "platform/ole/ole.h"
#include "tessaly_lib.h"
#include "tests/comkit/control_container.h"
#include "tests/registry/private_registry.h"
// Last: its label ids are macros, and one shares its name with a cursor of the platform.
#include "details/res/resource_ids.h"

namespace details_test {

using vantrel::ComPtr;

inline constexpr char16_t kFrameClass[] = u"TessalyTestFrame";
inline constexpr RECT kFrameRect{300, 40, 800, 440};
// The price label reaches three pixels into the arrow's label and paints its white over the
// arrow's three left columns, so the arrow is read from its fourth column on.
inline constexpr int kCoveredArrowColumns = 3;

// A grid of pixels, a character each, by the legend; '?' for a colour it does not name.
using Legend = std::vector<std::pair<COLORREF, char>>;
using Pixels = std::vector<std::string>;

class TessalyCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_) << dlerror();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = kFrameClass;
    if (RegisterClassW(&wc) == 0) ASSERT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    frame_ = CreateWindowExW(0, kFrameClass, u"frame", WS_OVERLAPPED | WS_VISIBLE, kFrameRect.left, kFrameRect.top,
                             kFrameRect.right - kFrameRect.left, kFrameRect.bottom - kFrameRect.top, nullptr, nullptr,
                             nullptr, nullptr);
    siteWindow_ = CreateWindowExW(0, kFrameClass, u"site", WS_CHILD | WS_VISIBLE, 0, 0, 480, 360, frame_, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(siteWindow_, nullptr);
    MakeControl();
  }
  void TearDown() override {
    ReleaseControl();
    if (IsWindow(frame_)) DestroyWindow(frame_);
  }

  void MakeControl() {
    ReleaseControl();
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    const auto get = reinterpret_cast<GetClassObject>(dlsym(library_.get(), "DllGetClassObject"));
    ASSERT_NE(get, nullptr);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(get(CLSID_TessalyCtrl, IID_IClassFactory, factory.put_void()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITessalyCtrl, control_.put_void()), S_OK);
    ASSERT_EQ(control_->QueryInterface(IID_IOleObject, object_.put_void()), S_OK);
    site_ = vantrel::comkit::MakeObject<comkit_test::CTestSite>();
    site_->window = siteWindow_;
  }
  void ReleaseControl() {
    if (object_) {
      object_->Close(OLECLOSE_NOSAVE);
      object_->SetClientSite(nullptr);
    }
    object_ = nullptr;
    control_ = nullptr;
    site_ = nullptr;
  }

  // In-place activation at the control's natural size in the site's window; the panel shown.
  HWND Activate(HWND siteWindow = nullptr) {
    if (siteWindow != nullptr) site_->window = siteWindow;
    SIZEL extent{};
    EXPECT_EQ(object_->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    const SIZE size = vantrel::ole::HiMetricToPixel(extent);
    site_->posRect = {0, 0, size.cx, size.cy};
    EXPECT_EQ(object_->SetClientSite(site_.Get()), S_OK);
    EXPECT_EQ(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.Get(), -1, site_->window, &site_->posRect),
              S_OK);
    ComPtr<IOleInPlaceObject> inPlace;
    EXPECT_EQ(object_->QueryInterface(IID_IOleInPlaceObject, inPlace.put_void()), S_OK);
    HWND panel = nullptr;
    if (inPlace) EXPECT_EQ(inPlace->GetWindow(&panel), S_OK);
    panel_ = panel;
    return panel;
  }

  std::string LabelText(int id) const {
    char text[256] = {};
    GetDlgItemTextA(panel_, id, text, sizeof text);
    return text;
  }

  void PutText(HRESULT (STDMETHODCALLTYPE ITessalyCtrl::*put)(BSTR), const char16_t* text) {
    const vantrel::UniqueBstr value(SysAllocString(text));
    EXPECT_EQ((control_.Get()->*put)(value.get()), S_OK);
  }

  // The panel as its view draws it, in panel pixels.
  std::vector<COLORREF> PanelPixels(RECT& client) const {
    GetClientRect(panel_, &client);
    ComPtr<IViewObject> view;
    EXPECT_EQ(object_->QueryInterface(IID_IViewObject, view.put_void()), S_OK);
    const vantrel::UniqueDc dc(CreateCompatibleDC(nullptr));
    const vantrel::UniqueGdi<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), client.right, client.bottom));
    const vantrel::ObjectSelection selection(dc.get(), bitmap.get());
    const RECTL bounds{0, 0, client.right, client.bottom};
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc.get(), &bounds, nullptr, nullptr, 0), S_OK);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) pixels.push_back(GetPixel(dc.get(), x, y));
    return pixels;
  }

  // The label's rectangle in the panel.
  RECT LabelRect(int id) const {
    RECT r{};
    GetWindowRect(GetDlgItem(panel_, id), &r);
    MapWindowPoints(nullptr, panel_, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  // The arrow label's 10 x 14 pixels, less the covered columns, by the legend.
  Pixels ArrowPixels(const Legend& legend) const {
    RECT client{};
    const std::vector<COLORREF> all = PanelPixels(client);
    const RECT label = LabelRect(IDC_DIRECTION_ARROW);
    Pixels rows;
    for (int y = label.top; y < label.top + 14; ++y) {
      std::string row;
      for (int x = label.left + kCoveredArrowColumns; x < label.left + 10; ++x) {
        char c = '?';
        if (x >= 0 && y >= 0 && x < client.right && y < client.bottom)
          for (const auto& [colour, ch] : legend)
            if (all[static_cast<std::size_t>(y * client.right + x)] == colour) {
              c = ch;
              break;
            }
        row += c;
      }
      rows.push_back(row);
    }
    return rows;
  }

  // Whether any pixel inside the label is of the colour.
  bool LabelHolds(int id, COLORREF colour) const {
    RECT client{};
    const std::vector<COLORREF> all = PanelPixels(client);
    const RECT label = LabelRect(id);
    for (int y = std::max<LONG>(0, label.top); y < std::min(client.bottom, label.bottom); ++y)
      for (int x = std::max<LONG>(0, label.left); x < std::min(client.right, label.right); ++x)
        if (all[static_cast<std::size_t>(y * client.right + x)] == colour) return true;
    return false;
  }

  vantrel::testing::PrivateRegistry registry_;
  vantrel::UniqueLibrary library_{dlopen(TESSALY_LIBRARY, RTLD_NOW | RTLD_LOCAL)};
  HWND frame_ = nullptr;
  HWND siteWindow_ = nullptr;
  HWND panel_ = nullptr;
  ComPtr<ITessalyCtrl> control_;
  ComPtr<IOleObject> object_;
  ComPtr<vantrel::comkit::ComObject<comkit_test::CTestSite>> site_;
};

}  // namespace details_test
