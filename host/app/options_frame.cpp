/*
 * Hosts a plug-in's property pages in one popup window with OK, Cancel and Apply. Show creates the
 * pages; ShowPages gives them site and object, measures them and hands over to Activate, which
 * builds the window around them. Afterwards the pages report changes through the site to
 * PageStatus, keys come in through TranslateKey, and button clicks go through WindowProc to
 * Command, which leads to ApplyPages and Close. Close empties the frame but does not delete it, so
 * its owner learns from IsOpen that it has ended.
 */
#include "host/app/options_frame.h"

#include "host/app/instance.h"
#include "platform/base/locale_info.h"
#include "platform/base/wstring.h"
#include "platform/com/com.h"
#include "platform/gdi/objects.h"
#include "platform/user/controls/button_control.h"
#include "platform/user/dialog/dialog.h"

namespace vantrel::sidebar {

namespace {

using UniqueTaskString = UniqueAny<LPOLESTR, CoTaskMemFree>;

void RegisterFrameClass(WNDPROC proc) {
  // Registered once for the process; a second registration fails harmlessly.
  static const bool registered = [proc] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kOptionsClassName;
    return RegisterClassW(&wc) != 0;
  }();
  static_cast<void>(registered);
}

// A size is taken whole or not at all: 400 by 0 becomes 300 by 200, not 400 by 200. Exactly 2000
// still passes.
SIZE PageSizeOf(const PROPPAGEINFO& info) {
  const SIZE size = info.size;
  if (size.cx <= 0 || size.cy <= 0 || size.cx > OptionsFrame::kMaxSide || size.cy > OptionsFrame::kMaxSide)
    return OptionsFrame::kFallbackPageSize;
  return size;
}

bool IsKey(const MSG& msg) { return msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST; }

// The keys whose meaning is the frame's: moving between controls, OK and Cancel.
bool IsFrameKey(const MSG& msg) {
  // A key press carries a virtual key code and WM_CHAR a character, hence the two sets of
  // constants. Key releases are not claimed here, so the pages see them first.
  if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR) return false;
  if (msg.message == WM_KEYDOWN) return msg.wParam == VK_TAB || msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE;
  return msg.wParam == u'\t' || msg.wParam == u'\r' || msg.wParam == 0x1B;
}

// Enter belongs to the control with the focus when it is a push button or asks for the key.
bool ControlTakesEnter(const MSG& msg) {
  if (msg.wParam != VK_RETURN && msg.wParam != u'\r') return false;
  const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
  return (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

}  // namespace

STDMETHODIMP CPageSite::OnStatusChange(DWORD flags) {
  // frame_ is a plain pointer that Close clears through Detach, since a page may keep its
  // reference to the site longer than the frame lives.
  if (frame_ != nullptr) frame_->PageStatus(flags);
  return S_OK;
}

STDMETHODIMP CPageSite::GetLocaleID(LCID* locale) {
  if (locale == nullptr) return E_POINTER;
  *locale = LOCALE_USER_DEFAULT;
  return S_OK;
}

STDMETHODIMP CPageSite::GetPageContainer(IUnknown** container) {
  if (container != nullptr) *container = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CPageSite::TranslateAccelerator(MSG*) { return S_FALSE; }

std::unique_ptr<OptionsFrame> OptionsFrame::Show(std::span<const CLSID> pages, IUnknown* object,
                                                 AppliedHandler applied, std::string& error) {
  std::vector<ComPtr<IPropertyPage>> made;
  for (const CLSID& clsid : pages) {
    ComPtr<IPropertyPage> page;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, page.put_void());
    if (FAILED(hr)) {
      error = "the options page " + WideToUtf8(GuidToWide(clsid)) + " could not be created: " + DescribeHresult(hr);
      // Pages made so far are let go with the vector; none has been given a site or an object yet,
      // so there is nothing to take back.
      return nullptr;
    }
    made.push_back(std::move(page));
  }
  return ShowPages(std::move(made), object, std::move(applied), error);
}

std::unique_ptr<OptionsFrame> OptionsFrame::ShowPages(std::vector<ComPtr<IPropertyPage>> pages, IUnknown* object,
                                                      AppliedHandler applied, std::string& error) {
  if (pages.empty()) {
    error = "the plug-in has no options page";
    return nullptr;
  }
  std::unique_ptr<OptionsFrame> frame(new OptionsFrame());
  frame->object_ = ComPtr<IUnknown>(object);
  frame->applied_ = std::move(applied);
  frame->site_ = comkit::MakeObject<CPageSite>(frame.get());
  if (!frame->site_) {
    error = "the options page site could not be made";
    return nullptr;
  }
  // Pages are kept as they come, so closing lets go of each one that was given anything.
  for (ComPtr<IPropertyPage>& page : pages) {
    if (!page) continue;
    frame->pages_.push_back(page);
    HRESULT hr = page->SetPageSite(frame->site_.Get());
    IUnknown* objects[] = {frame->object_.Get()};
    if (SUCCEEDED(hr)) hr = page->SetObjects(1, objects);
    PROPPAGEINFO info{};
    info.cb = sizeof info;
    if (SUCCEEDED(hr)) hr = page->GetPageInfo(&info);
    // The strings are owned before hr is looked at, so they are freed on the failure path too;
    // info starts zeroed, so fields the page left alone stay null.
    const UniqueTaskString title(info.pszTitle), doc(info.pszDocString), help(info.pszHelpFile);
    if (FAILED(hr)) {
      error = "the options page refused the frame: " + DescribeHresult(hr);
      return nullptr;  // the destructor lets go of the pages
    }
    const SIZE size = PageSizeOf(info);
    // Width and height grow separately: pages of 300 by 100 and 200 by 150 give an area of 300 by
    // 150.
    frame->pageSize_.cx = std::max(frame->pageSize_.cx, size.cx);
    frame->pageSize_.cy = std::max(frame->pageSize_.cy, size.cy);
    if (frame->pages_.size() == 1 && title.get() != nullptr) frame->title_ = title.get();
  }
  if (frame->pages_.empty()) {
    error = "the plug-in has no options page";
    return nullptr;
  }
  if (FAILED(frame->Activate(error))) return nullptr;
  return frame;
}

HRESULT OptionsFrame::Activate(std::string& error) {
  RegisterFrameClass(&OptionsFrame::WindowProc);
  const std::u16string caption = u"options: " + title_;
  // With a page of 300 by 200 the window is 300 + 14 = 314 wide and 200 + 21 + 23 = 244 high: one
  // margin above the page, one between page and buttons, one below them. WS_POPUP adds no border,
  // so this is the client area too.
  const int width = pageSize_.cx + 2 * kMargin;
  const int height = pageSize_.cy + 3 * kMargin + kButtonSize.cy;
  window_.reset(CreateWindowExW(WS_EX_CONTROLPARENT, kOptionsClassName, caption.c_str(), WS_POPUP | WS_CLIPCHILDREN, 0,
                                0, width, height, nullptr, nullptr, nullptr, nullptr));
  if (!window_) {
    error = "the options window could not be made";
    return E_FAIL;
  }
  // Until this is set WindowProc finds no frame and leaves messages to DefWindowProcW; it comes
  // before the pages are activated so that what they send finds the frame.
  SetWindowLongPtrW(Window(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  const RECT area{kMargin, kMargin, kMargin + pageSize_.cx, kMargin + pageSize_.cy};
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    const HRESULT hr = pages_[i]->Activate(Window(), &area, FALSE);
    if (FAILED(hr)) {
      error = "the options page could not be activated: " + DescribeHresult(hr);
      return hr;
    }
    pages_[i]->Show(i == 0 ? SW_SHOW : SW_HIDE);
    pages_[i]->Move(&area);
  }
  // Dialog navigation reaches into the pages' windows, which are the frame's only children yet.
  for (HWND child = GetWindow(Window(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    SetWindowLongPtrW(child, GWL_EXSTYLE, GetWindowLongPtrW(child, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  // The buttons after the page, so Tab reaches them after its controls; right-aligned.
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  struct FrameButton {
    int id;
    const char16_t* text;
    DWORD style;
  };
  const FrameButton buttons[] = {{IDOK, u"OK", BS_DEFPUSHBUTTON},
                                {IDCANCEL, u"Cancel", BS_PUSHBUTTON},
                                {kOptionsApplyId, u"&Apply", BS_PUSHBUTTON | WS_DISABLED}};
  // For a window 314 wide this is 314 - 7 - 225 - 14 = 68, so the buttons start at 68, 150 and 232
  // and the last ends at 307, one margin from the edge.
  int x = width - kMargin - 3 * kButtonSize.cx - 2 * kMargin;
  const int y = kMargin * 2 + pageSize_.cy;
  for (const FrameButton& each : buttons) {
    const HWND button = CreateWindowExW(0, u"Button", each.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | each.style, x, y,
                                        kButtonSize.cx, kButtonSize.cy, Window(),
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(each.id)), nullptr, nullptr);
    if (button == nullptr) {
      error = "the options window's buttons could not be made";
      return E_FAIL;
    }
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (each.id == kOptionsApplyId) apply_ = button;
    x += kButtonSize.cx + kMargin;
  }
  ShowWindow(Window(), SW_SHOW);
  if (const HWND first = GetNextDlgTabItem(Window(), nullptr, FALSE)) SetFocus(first);
  return S_OK;
}

OptionsFrame::~OptionsFrame() { Close(); }

void OptionsFrame::Close() {
  // Each page goes as the frame protocol has it: its window, its objects, its site, itself.
  std::vector<ComPtr<IPropertyPage>> pages = std::move(pages_);
  // The member is empty before a page is called, so a page that calls back into Close finds no
  // pages and none is deactivated twice.
  pages_.clear();
  for (ComPtr<IPropertyPage>& page : pages) {
    page->Deactivate();
    page->SetObjects(0, nullptr);
    page->SetPageSite(nullptr);
    page.Reset();
  }
  if (site_) site_->Detach();
  site_.Reset();
  object_.Reset();
  apply_ = nullptr;
  // Cleared before the window is destroyed, so messages sent during its destruction no longer
  // reach this object.
  if (window_) SetWindowLongPtrW(Window(), GWLP_USERDATA, 0);
  window_.reset();
}

void OptionsFrame::PageStatus(DWORD flags) {
  // Only the dirty bit counts, and a report without it does not clear dirty_; ApplyPages does
  // that.
  if ((flags & PROPPAGESTATUS_DIRTY) == 0) return;
  dirty_ = true;
  if (apply_ != nullptr) EnableWindow(apply_, TRUE);
}

void OptionsFrame::ApplyPages() {
  // What a page reports while it applies is the state before; the frame is clean afterwards.
  for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->Apply();
  dirty_ = false;
  if (apply_ != nullptr) {
    // A disabled window gets no keyboard input, so the focus moves to OK before Apply is disabled.
    if (GetFocus() == apply_) SetFocus(GetDlgItem(Window(), IDOK));
    EnableWindow(apply_, FALSE);
  }
  if (applied_) applied_();
}

bool OptionsFrame::TranslateKey(MSG& msg) {
  if (!IsKey(msg) || !window_ || msg.hwnd == nullptr) return false;
  if (msg.hwnd != Window() && IsChild(Window(), msg.hwnd) == FALSE) return false;
  // Tab, Escape and an Enter no control takes are the frame's; every other key the page's first.
  const bool frameKey = IsFrameKey(msg) && !ControlTakesEnter(msg);
  // Tab goes straight to dialog navigation, while a letter is offered to each page in turn, hidden
  // ones too, until one takes it.
  if (!frameKey) {
    // Held, as the page may close the frame from a key.
    const std::vector<ComPtr<IPropertyPage>> pages = pages_;
    for (const ComPtr<IPropertyPage>& page : pages)
      if (page->TranslateAccelerator(&msg) == S_OK) return true;
  }
  // The page closed the frame while it looked at the key: report it taken, so the caller does not
  // pass on a message for a window that is gone.
  if (!window_) return true;
  return IsDialogMessageW(Window(), &msg) != FALSE;
}

void OptionsFrame::Command(int id) {
  switch (id) {
    case IDOK:
      // OK applies even when nothing is dirty, unlike Apply below. It has to come before Close,
      // which lets go of the pages.
      ApplyPages();
      Close();
      break;
    case IDCANCEL:
      Close();
      break;
    case kOptionsApplyId:
      if (dirty_) ApplyPages();
      break;
    default:
      break;
  }
}

LRESULT CALLBACK OptionsFrame::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<OptionsFrame*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // BN_CLICKED is 0, so the IDOK and IDCANCEL commands that IsDialogMessageW sends for Enter and
  // Escape pass this test like real clicks.
  if (frame != nullptr && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    frame->Command(LOWORD(wParam));
    return 0;
  }
  // DefWindowProcW would destroy the window at once; Close lets the pages go first.
  if (frame != nullptr && message == WM_CLOSE) {
    frame->Close();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vantrel::sidebar
