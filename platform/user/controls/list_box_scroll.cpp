// The list box's vertical scroll bar, drawn inside its frame: the parts and their look, the
// clicks and the thumb drag that scroll, WM_VSCROLL's codes and the wheel.
#include <algorithm>

#include "platform/user/controls/list_box_state.h"

namespace vantrel::user::controls::list_box {
namespace {

// The shortest thumb, so it can still be taken in a long list.
constexpr int kMinThumb = 8;
// Rows the wheel scrolls a notch (the classic SPI_GETWHEELSCROLLLINES).
constexpr int kWheelRows = 3;
// A held arrow or track scrolls again after the first delay, then at the rate, while the pointer
// stays on the part.
constexpr UINT kRepeatDelayMs = 400;
constexpr UINT kRepeatRateMs = 50;

struct Parts {
  RECT up{};
  RECT down{};
  RECT track{};  // between the arrows, the thumb inside it
  RECT thumb{};  // empty while disabled or when the track is too short for one
  bool enabled = false;
};

Parts PartsOf(HWND hwnd, const ListBox& lb, const Layout& layout) {
  Parts parts;
  const RECT& bar = layout.bar;
  const int arrow = std::min(static_cast<int>(bar.right - bar.left), static_cast<int>(bar.bottom - bar.top) / 2);
  parts.up = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
  parts.down = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  parts.track = RECT{bar.left, parts.up.bottom, bar.right, parts.down.top};
  const int maxTop = MaxTop(lb, layout);
  parts.enabled = maxTop > 0 && IsWindowEnabled(hwnd) != FALSE;
  const int length = static_cast<int>(parts.track.bottom - parts.track.top);
  const int thumb = std::max(kMinThumb, length * layout.fullRows / std::max(1, lb.Count()));
  if (parts.enabled && thumb < length) {
    const int top = static_cast<int>(parts.track.top) + (length - thumb) * std::min(lb.top, maxTop) / maxTop;
    parts.thumb = RECT{bar.left, top, bar.right, top + thumb};
  }
  return parts;
}

// Where the track pages up rather than down: above the thumb, or above the middle without one.
bool AbovePageSplit(const Parts& parts, POINT p) {
  const bool thumbShown = parts.thumb.bottom > parts.thumb.top;
  return p.y < (thumbShown ? parts.thumb.top : (parts.track.top + parts.track.bottom) / 2);
}

// Whether the pointer is still on the part the held button scrolls with, and that part's code.
bool StillOn(const Parts& parts, Drag drag, POINT p, WORD& code) {
  switch (drag) {
    case Drag::LineUp:
      code = SB_LINEUP;
      return Inside(parts.up, p);
    case Drag::LineDown:
      code = SB_LINEDOWN;
      return Inside(parts.down, p);
    case Drag::PageUp:
      code = SB_PAGEUP;
      return Inside(parts.track, p) && AbovePageSplit(parts, p);
    case Drag::PageDown:
      code = SB_PAGEDOWN;
      return Inside(parts.track, p) && !AbovePageSplit(parts, p) && !Inside(parts.thumb, p);
    default:
      return false;
  }
}

// A raised button face, or a flat pushed one.
void Face(HDC dc, const RECT& r, bool pushed) {
  FillColour(dc, r, COLOR_3DFACE);
  if (pushed) {
    Edge(dc, r, COLOR_3DSHADOW, COLOR_3DSHADOW);
    return;
  }
  Edge(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  Edge(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, COLOR_3DHIGHLIGHT, COLOR_3DSHADOW);
}

// A four-row triangle in the middle of an arrow button, pointing up or down.
void Arrow(HDC dc, const RECT& r, bool up, bool enabled) {
  const int cx = static_cast<int>(r.left + r.right) / 2;
  const int cy = static_cast<int>(r.top + r.bottom) / 2;
  const int colour = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  for (int i = 0; i < 4; ++i) {
    const int y = up ? cy - 2 + i : cy + 1 - i;
    FillColour(dc, {cx - i, y, cx + i + 1, y + 1}, colour);
  }
}

}  // namespace

void PaintBar(HWND hwnd, HDC dc, const ListBox& lb, const Layout& layout) {
  if (layout.bar.right <= layout.bar.left) return;
  const Parts parts = PartsOf(hwnd, lb, layout);
  FillColour(dc, parts.track, COLOR_SCROLLBAR);
  Face(dc, parts.up, lb.drag == Drag::LineUp);
  Arrow(dc, parts.up, true, parts.enabled);
  Face(dc, parts.down, lb.drag == Drag::LineDown);
  Arrow(dc, parts.down, false, parts.enabled);
  if (parts.thumb.bottom > parts.thumb.top) Face(dc, parts.thumb, false);
}

void Scroll(HWND hwnd, ListBox& lb, WORD code, int position) {
  const Layout layout = LayoutOf(hwnd, lb);
  switch (code) {
    case SB_LINEUP:
      SetTop(hwnd, lb, lb.top - 1);
      break;
    case SB_LINEDOWN:
      SetTop(hwnd, lb, lb.top + 1);
      break;
    case SB_PAGEUP:
      SetTop(hwnd, lb, lb.top - PageOf(layout));
      break;
    case SB_PAGEDOWN:
      SetTop(hwnd, lb, lb.top + PageOf(layout));
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      SetTop(hwnd, lb, position);
      break;
    case SB_TOP:
      SetTop(hwnd, lb, 0);
      break;
    case SB_BOTTOM:
      SetTop(hwnd, lb, MaxTop(lb, layout));
      break;
    default:  // SB_ENDSCROLL and codes this bar does not know
      break;
  }
}

bool OnBarButtonDown(HWND hwnd, ListBox& lb, POINT p) {
  const Parts parts = PartsOf(hwnd, lb, LayoutOf(hwnd, lb));
  if (!parts.enabled) return false;
  if (Inside(parts.thumb, p)) {
    lb.drag = Drag::Thumb;
    lb.thumbGrab = static_cast<int>(p.y - parts.thumb.top);
    lb.thumbPos = lb.top;
    return true;
  }
  WORD code = SB_ENDSCROLL;
  for (const Drag part : {Drag::LineUp, Drag::LineDown, Drag::PageUp, Drag::PageDown}) {
    if (!StillOn(parts, part, p, code)) continue;
    lb.drag = part;
    Scroll(hwnd, lb, code, 0);
    SetTimer(hwnd, kListBoxRepeatTimer, kRepeatDelayMs, nullptr);
    Redraw(hwnd);  // an arrow shows pushed
    return true;
  }
  return false;
}

void OnRepeatTimer(HWND hwnd, ListBox& lb) {
  if (lb.drag == Drag::None || lb.drag == Drag::Rows || lb.drag == Drag::Thumb) {
    KillTimer(hwnd, kListBoxRepeatTimer);
    return;
  }
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(hwnd, &p);
  WORD code = SB_ENDSCROLL;
  if (StillOn(PartsOf(hwnd, lb, LayoutOf(hwnd, lb)), lb.drag, p, code)) Scroll(hwnd, lb, code, 0);
  SetTimer(hwnd, kListBoxRepeatTimer, kRepeatRateMs, nullptr);
}

// The thumb follows the pointer, less where it was taken, and the rows follow the thumb.
void OnBarMouseMove(HWND hwnd, ListBox& lb, POINT p) {
  if (lb.drag != Drag::Thumb) return;
  const Layout layout = LayoutOf(hwnd, lb);
  const Parts parts = PartsOf(hwnd, lb, layout);
  const int span = static_cast<int>((parts.track.bottom - parts.track.top) - (parts.thumb.bottom - parts.thumb.top));
  if (span <= 0) return;
  const int maxTop = MaxTop(lb, layout);
  const int offset = static_cast<int>(p.y - parts.track.top) - lb.thumbGrab;
  const int position = std::clamp((offset * maxTop + span / 2) / span, 0, maxTop);
  if (position == lb.thumbPos) return;
  lb.thumbPos = position;
  Scroll(hwnd, lb, SB_THUMBTRACK, position);
}

void OnBarButtonUp(HWND hwnd, ListBox& lb, Drag drag) {
  KillTimer(hwnd, kListBoxRepeatTimer);
  if (drag == Drag::Thumb) Scroll(hwnd, lb, SB_THUMBPOSITION, lb.thumbPos);
  Scroll(hwnd, lb, SB_ENDSCROLL, 0);
  Redraw(hwnd);
}

// Partial notches add up; turning the wheel the other way starts afresh.
void OnWheel(HWND hwnd, ListBox& lb, short delta) {
  if ((delta > 0 && lb.wheelRest < 0) || (delta < 0 && lb.wheelRest > 0)) lb.wheelRest = 0;
  lb.wheelRest += delta;
  const int notches = lb.wheelRest / WHEEL_DELTA;
  lb.wheelRest -= notches * WHEEL_DELTA;
  if (notches != 0) SetTop(hwnd, lb, lb.top - kWheelRows * notches);
}

}  // namespace vantrel::user::controls::list_box
