// The details area: a top-level window of the sidebar's own class "VantrelDetails" that sites
// a row's details control (control_site.h) and shows it, in-place active, at the control's
// natural extent. The window front ends show it as they show dialogs: its title reads
// "details: TITLE".
// Lifetime: Show sets the client site first, sizes the area from GetExtent (and tells the control
// that size through SetExtent), shows the window and activates the control with DoVerb; the
// destructor deactivates it (InPlaceDeactivate), closes it without saving, takes the site back,
// lets go of the control and only then destroys the window. Runs on the sidebar's thread.
// Fails: a control without IOleObject, or one that refuses both OLEIVERB_SHOW and
// OLEIVERB_INPLACEACTIVATE, is let go and Show says why; nothing is left behind.
#pragma once

#include <memory>
#include <string>

#include "host/app/control_site.h"
#include "platform/base/unique_any.h"
#include "platform/user/user.h"

namespace vantrel::sidebar {

inline constexpr const char16_t* kDetailsClassName = u"VantrelDetails";

using UniqueWindow = UniqueAny<HWND, DestroyWindow>;

class DetailsArea {
 public:
  // The area for a control whose extent is unknown or out of bounds, in pixels.
  static constexpr SIZE kFallbackSize{280, 160};
  static constexpr LONG kMaxSide = 2000;

  // Null with error set when the control cannot be shown.
  static std::unique_ptr<DetailsArea> Show(const std::u16string& title, ComPtr<IUnknown> control, std::string& error);
  ~DetailsArea();
  DetailsArea(const DetailsArea&) = delete;
  DetailsArea& operator=(const DetailsArea&) = delete;

  HWND Window() const { return window_.get(); }
  const CControlSite& Site() const { return *site_; }
  // A key message for the area or a window inside it goes to the control's active object first
  // (its TranslateAccelerator); true when the control took it.
  bool TranslateKey(MSG& msg);

 private:
  DetailsArea() = default;

  UniqueWindow window_;
  ComPtr<comkit::ComObject<CControlSite>> site_;
  ComPtr<IOleObject> object_;
  ComPtr<IOleInPlaceObject> inPlace_;
};

}  // namespace vantrel::sidebar
