/*
 * Runs a property page inside a plain frame window and plays both its container and its user.
 * SetUp creates the frame, the page, a fake plug-in and a recording site and connects them; Open
 * then activates the page, and TearDown undoes the connections and checks that no reference or
 * module lock is left. Input is fed to the top-level window and takes effect only when Pump runs
 * the queue, so the helpers that feed clicks, keys or text pump before they return. Tests read
 * results from the list box and from what the fakes recorded.
 */
#include "tests/setup/page_fixture.h"

#include "platform/com/bstr.h"
#include "plugin/setup/symbol_rows.h"

namespace setup_test {

using vantrel::user::MouseEvent;

constexpr const char16_t* kFrameClass = u"OptionsPageFrame";

// The read is counted even when null is answered. The caller receives ownership of the string.
STDMETHODIMP CFakePlugin::get_Currencies(BSTR* value) {
  ++reads;
  *value = nullString ? nullptr : vantrel::UniqueBstr(symbols).release();
  return S_OK;
}

// The written text also becomes the current string, so a page activated later reads back what was
// applied.
STDMETHODIMP CFakePlugin::put_Currencies(BSTR value) {
  writes.emplace_back(vantrel::BstrView(value));
  symbols = writes.back();
  return S_OK;
}

STDMETHODIMP CRecordingSite::GetLocaleID(LCID* locale) {
  *locale = LOCALE_USER_DEFAULT;
  return S_OK;
}

STDMETHODIMP CRecordingSite::GetPageContainer(IUnknown** container) {
  *container = nullptr;
  return E_NOTIMPL;
}

void OptionsPageTest::SetUp() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = kFrameClass;
  // The class stays registered for the whole process, so from the second test on this call fails
  // with ERROR_CLASS_ALREADY_EXISTS, which is fine.
  if (RegisterClassW(&wc) == 0) {
    ASSERT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  }
  frame_ = CreateWindowExW(0, kFrameClass, u"Options", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 520, 420, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(frame_, nullptr);
  // Taken before any object is made, so that TearDown can expect exactly this count again.
  locks_ = comkit::ThisModule().LockCount();
  page_ = comkit::MakeObject<vantrel::setup::CVantrelPropertyPage>();
  plugin_ = comkit::MakeObject<CFakePlugin>();
  site_ = comkit::MakeObject<CRecordingSite>();
  ASSERT_TRUE(page_ && plugin_ && site_);
  ASSERT_EQ(Page()->SetPageSite(site_.Get()), S_OK);
  IUnknown* objects[] = {static_cast<IVantrelPlugin*>(plugin_.Get())};
  ASSERT_EQ(Page()->SetObjects(1, objects), S_OK);
}

void OptionsPageTest::TearDown() {
  // A test that stopped midway may have left Ctrl or Shift down.
  for (UINT key : {VK_CONTROL, VK_SHIFT}) vantrel::user::FeedKey(frame_, key, false);
  Pump();
  if (page_) {
    // Deactivate must succeed here even if the test never opened the page or has already closed
    // it.
    EXPECT_EQ(Page()->Deactivate(), S_OK);
    EXPECT_EQ(Page()->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(Page()->SetPageSite(nullptr), S_OK);
    // Detach takes the pointer out of the ComPtr without releasing it, so this is the last Release
    // and its result can be checked. Zero means nobody else still holds the page.
    EXPECT_EQ(page_.Detach()->Release(), 0u);
  }
  if (plugin_) {
    EXPECT_EQ(plugin_.Detach()->Release(), 0u) << "the page let go of the plug-in";
  }
  // The site must be gone before the lock count is compared.
  site_ = nullptr;
  EXPECT_EQ(comkit::ThisModule().LockCount(), locks_);
  if (IsWindow(frame_)) DestroyWindow(frame_);
}

void OptionsPageTest::Open(std::u16string symbols) {
  // The string has to be in place before Activate, because the page reads it then.
  plugin_->symbols = std::move(symbols);
  // The title is freed at once, so only the size in the returned structure may be used.
  const PROPPAGEINFO info = [&] {
    PROPPAGEINFO got{};
    EXPECT_EQ(Page()->GetPageInfo(&got), S_OK);
    CoTaskMemFree(got.pszTitle);
    return got;
  }();
  const RECT place{4, 4, 4 + info.size.cx, 4 + info.size.cy};
  ASSERT_EQ(Page()->Activate(frame_, &place, TRUE), S_OK);
  ASSERT_EQ(Page()->Show(SW_SHOW), S_OK);
  Pump();
}

void OptionsPageTest::Close() {
  ASSERT_EQ(Page()->Deactivate(), S_OK);
  Pump();
}

// The only child without an id of its own.
HWND OptionsPageTest::SourceBox() { return GetDlgItem(Dialog(), 0); }

void OptionsPageTest::Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A message the page has taken must not be dispatched again, or the control would handle it
    // twice.
    if (page_ && Page()->TranslateAccelerator(&msg) == S_OK) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void OptionsPageTest::ClickAt(HWND control, POINT clientPoint) {
  POINT p = clientPoint;
  // Mouse input is fed to the top-level window, so the point is converted to that window's
  // coordinates. Each half of the click is pumped before the next is fed.
  const HWND top = GetAncestor(control, GA_ROOT);
  MapWindowPoints(control, top, &p, 1);
  for (const MouseEvent event : {MouseEvent::LeftDown, MouseEvent::LeftUp}) {
    ASSERT_TRUE(vantrel::user::FeedMouse(top, p, event));
    Pump();
  }
}

void OptionsPageTest::Click(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  ClickAt(control, {r.right / 2, r.bottom / 2});
}

void OptionsPageTest::ClickRow(int row, bool adding) {
  const HWND list = Item(IDC_SYMBOLS);
  RECT r{};
  // The row must be scrolled into view, since the click goes to the middle of the rectangle the
  // list box reports.
  ASSERT_NE(SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)), LB_ERR);
  if (adding) vantrel::user::FeedKey(frame_, VK_CONTROL, true);
  ClickAt(list, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  if (adding) vantrel::user::FeedKey(frame_, VK_CONTROL, false);
  Pump();
}

void OptionsPageTest::Press(UINT key) {
  ASSERT_TRUE(vantrel::user::FeedKey(frame_, key, true));
  ASSERT_TRUE(vantrel::user::FeedKey(frame_, key, false));
  Pump();
}

void OptionsPageTest::Type(std::u16string_view text) {
  Click(IDC_SYMBOL_EDIT);
  // Characters go to the focused window, so the click before must really have moved the focus.
  ASSERT_EQ(GetFocus(), Item(IDC_SYMBOL_EDIT));
  for (const char16_t c : text) ASSERT_TRUE(vantrel::user::FeedChar(frame_, c));
  Pump();
}

void OptionsPageTest::ChooseKey(int index) {
  Click(SourceBox());
  ASSERT_TRUE(SendMessageW(SourceBox(), CB_GETDROPPEDSTATE, 0, 0));
  // Home goes to the first item, so the number of Down presses does not depend on the earlier
  // choice. Index 10 takes ten of them, and Enter then accepts the item.
  Press(VK_HOME);
  for (int i = 0; i < index; ++i) Press(VK_DOWN);
  Press(VK_RETURN);
  ASSERT_EQ(SendMessageW(SourceBox(), CB_GETCURSEL, 0, 0), index);
}

std::vector<std::u16string> OptionsPageTest::Rows() { return vantrel::setup::Rows(Item(IDC_SYMBOLS)); }

std::vector<int> OptionsPageTest::Selected() {
  const HWND list = Item(IDC_SYMBOLS);
  std::vector<int> rows;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    // LB_GETSEL gives a positive value for a selected row, 0 for an unselected one and -1 on
    // error, so only the first counts.
    if (SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) rows.push_back(i);
  }
  return rows;
}

}  // namespace setup_test
