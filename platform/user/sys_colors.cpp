// The classic colour scheme (the grey 3-D look of the Windows 2000 "Windows Classic" scheme) and
// one permanent brush per colour.
#include <array>
#include <mutex>

#include "platform/gdi/objects.h"
#include "platform/user/system.h"

namespace {

constexpr int kColors = COLOR_MENUBAR + 1;
constexpr COLORREF kMissing = CLR_INVALID;

constexpr std::array<COLORREF, kColors> kScheme = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    kMissing,            // 25 has no colour
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

bool Known(int index) { return index >= 0 && index < kColors && kScheme[static_cast<std::size_t>(index)] != kMissing; }

COLORREF Color(int index) { return Known(index) ? kScheme[static_cast<std::size_t>(index)] : 0; }

// The drawing layer takes (HBRUSH)(COLOR_xxx + 1) in FillRect too; it learns the colours here,
// before any code of the process can draw.
[[maybe_unused]] const bool kSourceSet = (vantrel::gdi::SetSysColorSource(&Color), true);

}  // namespace

extern "C" DWORD GetSysColor(int index) { return Color(index); }

extern "C" HBRUSH GetSysColorBrush(int index) {
  static std::mutex mutex;
  static std::array<HBRUSH, kColors> brushes{};
  if (!Known(index)) return nullptr;
  const std::lock_guard lock(mutex);
  HBRUSH& brush = brushes[static_cast<std::size_t>(index)];
  if (brush == nullptr) brush = vantrel::gdi::CreatePermanentBrush(Color(index));
  return brush;
}
