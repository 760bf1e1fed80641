// The options frame: the sidebar's own property frame around a plug-in's pages. A top-level
// window of the class "VantrelOptions", titled "options: TITLE" (the first page's title), holds
// the page area and the push buttons OK, Cancel and Apply; the window front ends show it as they
// show the details area. Apply stays disabled until a page reports itself dirty through the
// frame's page site.
// Lifetime: Show creates each page (CoCreateInstance by CLSID), gives it the site and the
// plug-in object, reads its page info, activates it into the page area, shows and moves it.
// OK applies every page and closes, Apply applies every page (the frame's owner then saves),
// Cancel and Escape close without applying. Closing deactivates each page, takes its objects
// and site back and lets go of it, then destroys the window; the destructor closes a frame still
// open. Runs on the sidebar's thread.
// Leaves out: tabs (a second page is activated and applied with the first but kept hidden),
// help, modal running (the sidebar's loop runs the frame's messages).
// Fails: a page that cannot be created or refuses its site, its objects or its activation is
// let go with the ones made before it and Show says why; nothing is left behind.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/unique_any.h"
#include "platform/com/com_ptr.h"
#include "platform/comkit/comkit.h"
#include "platform/ole/property_page.h"
#include "platform/user/user.h"

namespace vantrel::sidebar {

inline constexpr const char16_t* kOptionsClassName = u"VantrelOptions";
// The frame's buttons; Apply has the id property frames have always given it.
inline constexpr int kOptionsApplyId = 0x3021;

class OptionsFrame;

// The site each page of the frame reports to; it answers as if there were no frame once the
// frame has let go of it.
class CPageSite : public comkit::ObjectRoot, public IPropertyPageSite {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CPageSite>().Entry<IPropertyPageSite>(IID_IPropertyPageSite);
  }
  static constexpr bool kAggregatable = false;

  explicit CPageSite(OptionsFrame* frame) : frame_(frame) {}
  void Detach() { frame_ = nullptr; }

  STDMETHODIMP OnStatusChange(DWORD flags) override;
  STDMETHODIMP GetLocaleID(LCID* locale) override;
  STDMETHODIMP GetPageContainer(IUnknown** container) override;
  STDMETHODIMP TranslateAccelerator(MSG* msg) override;

 private:
  OptionsFrame* frame_;
};

class OptionsFrame {
 public:
  // The page area when a page names no size, or one out of bounds, in pixels.
  static constexpr SIZE kFallbackPageSize{300, 200};
  static constexpr LONG kMaxSide = 2000;
  static constexpr int kMargin = 7;
  static constexpr SIZE kButtonSize{75, 23};

  // Called after each Apply of the pages, so the owner saves what they changed.
  using AppliedHandler = std::function<void()>;

  // Null with error set when the pages cannot be shown.
  static std::unique_ptr<OptionsFrame> Show(std::span<const CLSID> pages, IUnknown* object, AppliedHandler applied,
                                            std::string& error);
  // The same for pages already made (the tests' own).
  static std::unique_ptr<OptionsFrame> ShowPages(std::vector<ComPtr<IPropertyPage>> pages, IUnknown* object,
                                                 AppliedHandler applied, std::string& error);
  ~OptionsFrame();
  OptionsFrame(const OptionsFrame&) = delete;
  OptionsFrame& operator=(const OptionsFrame&) = delete;

  // Null once the frame has closed.
  HWND Window() const { return window_.get(); }
  bool IsOpen() const { return window_.get() != nullptr; }
  const std::u16string& Title() const { return title_; }
  bool Dirty() const { return dirty_; }

  // A key for the frame or a window inside it: the page's TranslateAccelerator first, then the
  // frame's dialog navigation (Tab, Enter for OK, Escape for Cancel). True when taken.
  bool TranslateKey(MSG& msg);
  // Apply on every page; then the owner hears of it.
  void ApplyPages();
  // Lets go of the pages and destroys the window; nothing happens when closed already.
  void Close();

  // The page site's report.
  void PageStatus(DWORD flags);

 private:
  OptionsFrame() = default;
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HRESULT Activate(std::string& error);
  void Command(int id);

  UniqueAny<HWND, DestroyWindow> window_;
  HWND apply_ = nullptr;
  ComPtr<comkit::ComObject<CPageSite>> site_;
  std::vector<ComPtr<IPropertyPage>> pages_;
  ComPtr<IUnknown> object_;
  AppliedHandler applied_;
  std::u16string title_;
  SIZE pageSize_{};
  bool dirty_ = false;
};

}  // namespace vantrel::sidebar
