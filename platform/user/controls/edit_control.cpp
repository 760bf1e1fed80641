/*
 * Runs a one-line text field as a window procedure over a heap-allocated Edit, whose pointer sits
 * in the window's extra bytes. Key and mouse input ends in MoveCaret, which shifts the selection,
 * or in ReplaceSelection, which changes the text. Both then let KeepCaretVisible settle the scroll
 * position and invalidate the window, and WM_PAINT draws later from the Edit alone. Changed text
 * is also copied into the window's own text, and the parent hears of it by WM_COMMAND once the new
 * state is settled. The class is registered during static initialisation.
 */
#include "platform/user/controls/edit_control.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/user/user.h"

using vantrel::user::controls::kEditDefaultLimit;
using vantrel::user::controls::kEditMaximumLimit;

namespace {

// Room between the frame and the text on either side.
constexpr int kMargin = 1;

// One edit's state. Positions count UTF-16 code units and name the gaps between them, from 0 to
// Length(). Between messages first stays at or below caret, which Extent and Paint rely on when
// they measure from first.
struct Edit {
  std::u16string text;
  int anchor = 0;  // the selection runs from anchor to caret; the caret is the end that moves
  int caret = 0;
  int first = 0;  // the first character shown: the horizontal scroll
  int limit = kEditDefaultLimit;
  HFONT font = nullptr;  // null: the system font
  bool focused = false;
  bool dragging = false;

  int SelStart() const { return std::min(anchor, caret); }
  int SelEnd() const { return std::max(anchor, caret); }
  int Length() const { return static_cast<int>(text.size()); }
};

// Null until WM_NCCREATE stores the pointer and again once WM_NCDESTROY clears it; EditProc hands
// such messages to the default procedure.
Edit* From(HWND hwnd) { return reinterpret_cast<Edit*>(GetWindowLongPtrW(hwnd, 0)); }

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

HFONT FontOf(const Edit& e) { return e.font != nullptr ? e.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

// The frame is drawn inside the client area, so FormatRect has to take this width off. A client
// edge wins over WS_BORDER when both are set, and DrawFrame tests them in the same order.
int FrameWidth(HWND hwnd) {
  if ((static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE) != 0) return 2;
  return (StyleOf(hwnd) & WS_BORDER) != 0 ? 1 : 0;
}

// Where the text goes: the client area inside the frame and the margins.
RECT FormatRect(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  const int frame = FrameWidth(hwnd);
  // With a client edge and a client area of 100 by 20, the frame is 2 and the margin 1, so the
  // text gets x 3 to 97 and y 2 to 18, and Room answers 93.
  r.left += frame + kMargin;
  r.right -= frame + kMargin;
  r.top += frame;
  r.bottom -= frame;
  // A window smaller than its frame would turn the rectangle inside out; it collapses to zero
  // width or height instead.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// The width the text from `first` may take with the caret bar after it still inside.
int Room(HWND hwnd) {
  const RECT r = FormatRect(hwnd);
  return std::max(0, static_cast<int>(r.right - r.left) - 1);
}

// Width of the characters from `from` up to but not including `to`. An empty or reversed range is
// 0, and size starts at zero so a failed measurement also gives 0.
int Extent(HDC dc, const std::u16string& text, int from, int to) {
  if (to <= from) return 0;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data() + from, to - from, &size);
  return size.cx;
}

// A measuring DC with the edit's font selected, for the steps that run outside painting.
class Measure {
 public:
  explicit Measure(const Edit& e) : dc_(HWND{nullptr}), font_(dc_.get(), FontOf(e)) {}
  HDC get() const { return dc_.get(); }

 private:
  // The order of these members matters: font_ is built from dc_, and being declared second it is
  // destroyed first, while the DC still exists.
  vantrel::UniqueWindowDc dc_;
  vantrel::ObjectSelection font_;
};

// Scrolls so the caret stays inside the format rectangle and, where the text ends before the
// right edge, as little of its start as possible is hidden.
void KeepCaretVisible(HWND hwnd, Edit& e) {
  // Without ES_AUTOHSCROLL the text stays at its start; ReplaceSelection keeps insertions within
  // the width instead.
  if ((StyleOf(hwnd) & ES_AUTOHSCROLL) == 0) {
    e.first = 0;
    return;
  }
  const Measure m(e);
  const int room = Room(hwnd);
  // A caret left of the view pulls first back to it. The first loop then hides characters until
  // the caret fits, and the second reveals hidden ones while the whole tail still fits. The second
  // cannot push the caret out, since the tail it measures reaches past the caret.
  e.first = std::clamp(e.first, 0, e.caret);
  while (e.first < e.caret && Extent(m.get(), e.text, e.first, e.caret) > room) ++e.first;
  while (e.first > 0 && Extent(m.get(), e.text, e.first - 1, e.Length()) <= room) --e.first;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void Notify(HWND hwnd, WORD code) {
  const HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

// The window's own copy of the text, so GetWindowText from another thread reads it too.
void SyncWindowText(HWND hwnd, const Edit& e) {
  // Goes straight to the default procedure. Sending WM_SETTEXT to the window would come back
  // through EditProc, reset the caret and scroll, and notify the parent again.
  DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
}

// Callers may pass a position one step outside the text, such as caret - 1 at the start, because
// it is clamped here. With extend the anchor stays and the selection grows or shrinks; without it
// the selection collapses at the caret.
void MoveCaret(HWND hwnd, Edit& e, int to, bool extend) {
  e.caret = std::clamp(to, 0, e.Length());
  if (!extend) e.anchor = e.caret;
  KeepCaretVisible(hwnd, e);
  Redraw(hwnd);
}

// Replaces the selection with as much of `insert` as the limit (and, without ES_AUTOHSCROLL, the
// width) lets in. The notifications go last: the parent may destroy the edit while it answers.
void ReplaceSelection(HWND hwnd, Edit& e, std::u16string insert) {
  const int start = e.SelStart();
  const int removed = e.SelEnd() - start;
  // The removed characters make room for new ones: with a limit of 10, a length of 9 and 2
  // selected, 3 may go in. Text already over the limit, as WM_SETTEXT allows, gives 0 here rather
  // than a negative size.
  const int room = std::max(0, e.limit - (e.Length() - removed));
  bool stopped = false;
  if (static_cast<int>(insert.size()) > room) {
    insert.resize(static_cast<std::size_t>(room));
    stopped = true;
  }
  if ((StyleOf(hwnd) & ES_AUTOHSCROLL) == 0) {
    const Measure m(e);
    const int width = Room(hwnd);
    std::u16string candidate = e.text;
    candidate.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(removed), insert);
    // Characters come off the end of the insertion until the whole line fits. With start 2 and
    // "abc" to insert, index 4, the c, goes first. Text that was there before is not shortened,
    // even when it is too wide by itself.
    while (!insert.empty() && Extent(m.get(), candidate, 0, static_cast<int>(candidate.size())) > width) {
      candidate.erase(static_cast<std::size_t>(start) + insert.size() - 1, 1);
      insert.pop_back();
      stopped = true;
    }
  }
  // A selection is removed even if nothing of the insertion fits, so that alone counts as a
  // change. When nothing was removed or inserted, EN_UPDATE and EN_CHANGE are not sent.
  const bool changed = removed > 0 || !insert.empty();
  if (changed) {
    e.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(removed), insert);
    e.anchor = e.caret = start + static_cast<int>(insert.size());
    SyncWindowText(hwnd, e);
    KeepCaretVisible(hwnd, e);
    Redraw(hwnd);
  }
  const HWND self = hwnd;
  if (changed) {
    Notify(self, EN_UPDATE);
    Notify(self, EN_CHANGE);
  }
  // The handlers of the two notifications before this may have destroyed the window, so it is
  // checked again, and e is not touched after the first of them.
  if (stopped && IsWindow(self)) Notify(self, EN_MAXTEXT);
}

// Guards typing and the Delete key. EM_REPLACESEL and WM_SETTEXT do not ask it, so a program can
// still change a read-only or disabled edit.
bool TakesInput(HWND hwnd) { return IsWindowEnabled(hwnd) && (StyleOf(hwnd) & ES_READONLY) == 0; }

void OnChar(HWND hwnd, Edit& e, char16_t ch) {
  if (!TakesInput(hwnd)) return;
  if (ch == u'\b') {
    // With no selection, Backspace selects the character before the caret and then takes the same
    // path as deleting a selection. At position 0 nothing gets selected and nothing is sent.
    if (e.anchor == e.caret && e.caret > 0) e.anchor = e.caret - 1;
    if (e.anchor != e.caret) ReplaceSelection(hwnd, e, std::u16string());
    return;
  }
  // Control characters (Ctrl+letters, Return, Tab, Escape) are not text in a single line.
  if (ch < 0x20 || ch == 0x7F) return;
  ReplaceSelection(hwnd, e, std::u16string(1, ch));
}

void OnKeyDown(HWND hwnd, Edit& e, UINT key) {
  if (!IsWindowEnabled(hwnd)) return;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  // An arrow without Shift drops a selection by going to its edge instead of moving one step: with
  // anchor 2 and caret 5, Left goes to 2 and Right stays at 5.
  const bool collapse = !shift && e.anchor != e.caret;
  switch (key) {
    case VK_LEFT:
      MoveCaret(hwnd, e, collapse ? e.SelStart() : e.caret - 1, shift);
      break;
    case VK_RIGHT:
      MoveCaret(hwnd, e, collapse ? e.SelEnd() : e.caret + 1, shift);
      break;
    case VK_HOME:
      MoveCaret(hwnd, e, 0, shift);
      break;
    case VK_END:
      MoveCaret(hwnd, e, e.Length(), shift);
      break;
    case VK_DELETE:
      if (!TakesInput(hwnd)) break;
      // As with Backspace, an empty selection is widened by one, here to the character after the
      // caret; at the end of the text nothing happens.
      if (e.anchor == e.caret && e.caret < e.Length()) e.anchor = e.caret + 1;
      if (e.anchor != e.caret) ReplaceSelection(hwnd, e, std::u16string());
      break;
    case 'A':
      if (control) {
        // The anchor is set first and the caret then moved with extend, since a plain move would
        // pull the anchor along. The WM_CHAR that Ctrl+A also produces is 0x01, which OnChar
        // drops.
        e.anchor = 0;
        MoveCaret(hwnd, e, e.Length(), true);
      }
      break;
    default:
      break;
  }
}

// The character boundary nearest to a client x; left of the text shown it is one before it, so
// a drag past the left edge scrolls.
int CharAt(HWND hwnd, const Edit& e, int x) {
  const RECT r = FormatRect(hwnd);
  if (x < r.left) return std::max(0, e.first - 1);
  const Measure m(e);
  int previous = 0;
  for (int i = e.first + 1; i <= e.Length(); ++i) {
    const int w = Extent(m.get(), e.text, e.first, i);
    // The first character whose right edge reaches x is the one hit, and the nearer half decides.
    // With r.left 3, previous 8 and w 16, x 14 gives 6 < 8 and the boundary before it, while x 15
    // gives 8 and the one after.
    if (r.left + w >= x) return (x - (r.left + previous)) * 2 < w - previous ? i - 1 : i;
    previous = w;
  }
  return e.Length();
}

void OnMouse(HWND hwnd, Edit& e, UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // The capture keeps mouse moves coming when the pointer leaves the window, so a drag beyond
      // an edge can go on selecting and scrolling.
      SetCapture(hwnd);
      e.dragging = true;
      MoveCaret(hwnd, e, CharAt(hwnd, e, x), (wParam & MK_SHIFT) != 0);
      break;
    case WM_MOUSEMOVE:
      if (e.dragging && GetCapture() == hwnd) MoveCaret(hwnd, e, CharAt(hwnd, e, x), true);
      break;
    case WM_LBUTTONUP:
      if (e.dragging) {
        e.dragging = false;
        ReleaseCapture();
      }
      break;
    default:
      break;
  }
}

void FillStrip(HDC dc, RECT r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// The classic frames: a flat line in COLOR_WINDOWFRAME, or two sunken lines for a client edge.
void DrawFrame(HWND hwnd, HDC dc, const RECT& c) {
  if ((static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE) != 0) {
    // The outer ring comes first, then the inner. In each pair the first colour is for the top and
    // left, the second for the bottom and right.
    const int shade[2][2] = {{COLOR_3DSHADOW, COLOR_3DHIGHLIGHT}, {COLOR_3DDKSHADOW, COLOR_3DLIGHT}};
    for (int i = 0; i < 2; ++i) {
      const RECT r{c.left + i, c.top + i, c.right - i, c.bottom - i};
      FillStrip(dc, {r.left, r.top, r.right - 1, r.top + 1}, shade[i][0]);
      FillStrip(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, shade[i][0]);
      FillStrip(dc, {r.left, r.bottom - 1, r.right, r.bottom}, shade[i][1]);
      FillStrip(dc, {r.right - 1, r.top, r.right, r.bottom}, shade[i][1]);
    }
  } else if ((StyleOf(hwnd) & WS_BORDER) != 0) {
    FrameRect(dc, &c, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
}

void Paint(HWND hwnd, const Edit& e) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  {
    // The inner block ends the saved state before EndPaint gives the DC back.
    const vantrel::SavedDcState saved(dc);
    SelectObject(dc, FontOf(e));
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const bool editable = enabled && (StyleOf(hwnd) & ES_READONLY) == 0;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(editable ? COLOR_WINDOW : COLOR_3DFACE));
    // Disabled and read-only edits ask as static text does, as documented.
    HBRUSH brush = nullptr;
    if (const HWND parent = GetParent(hwnd)) {
      brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, editable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                                    reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    }
    if (brush == nullptr) brush = GetSysColorBrush(editable ? COLOR_WINDOW : COLOR_3DFACE);
    // Comes after the parent's answer, so a disabled edit is grey whatever text colour the parent
    // chose.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));

    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, brush);
    DrawFrame(hwnd, dc, client);

    const RECT f = FormatRect(hwnd);
    // Set after the frame is drawn, so that long text and the caret bar cannot run over it.
    IntersectClipRect(dc, f.left, f.top, f.right, f.bottom);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int height = tm.tmHeight;
    // Centres one line vertically: 16 pixels of room from y 2 and a 12 pixel font put the top at
    // 4. A font taller than the room starts at the top edge and is clipped below.
    const int top = f.top + std::max(0, static_cast<int>(f.bottom - f.top) - height) / 2;
    SetBkMode(dc, TRANSPARENT);

    const bool showSelection = e.focused || (StyleOf(hwnd) & ES_NOHIDESEL) != 0;
    // Clamping to first leaves out the part scrolled away: first 2, selection 0 to 5 and length 9
    // give runs 2-2, 2-5 and 5-9. A hidden selection puts both ends at Length(), so the first run
    // covers the rest of the text in plain colours.
    const int selStart = showSelection ? std::max(e.SelStart(), e.first) : e.Length();
    const int selEnd = showSelection ? std::max(e.SelEnd(), e.first) : e.Length();
    // Read after the parent was asked, so its colour can be put back for the run that follows the
    // highlighted one.
    const COLORREF textColour = GetTextColor(dc);
    int x = f.left;
    const int runs[3][2] = {{e.first, selStart}, {selStart, selEnd}, {selEnd, e.Length()}};
    for (int i = 0; i < 3; ++i) {
      const int from = runs[i][0];
      const int to = runs[i][1];
      if (to <= from) continue;
      const int w = Extent(dc, e.text, from, to);
      if (i == 1) {
        const RECT band{x, top, x + w, top + height};
        FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        SetTextColor(dc, textColour);
      }
      TextOutW(dc, x, top, e.text.data() + from, to - from);
      x += w;
    }
    // The caret inverts what lies under it, as the system caret does.
    if (e.focused && enabled) {
      PatBlt(dc, f.left + Extent(dc, e.text, e.first, e.caret), top, 1, height, DSTINVERT);
    }
  }
  EndPaint(hwnd, &ps);
}

LRESULT GetText(const Edit& e, WPARAM maxCount, LPWSTR buffer) {
  if (buffer == nullptr || maxCount == 0) return 0;
  // maxCount includes the terminator: "hello" with a count of 4 copies "hel" and a null, and
  // answers 3.
  const std::size_t n = std::min(e.text.size(), static_cast<std::size_t>(maxCount) - 1);
  std::copy_n(e.text.begin(), n, buffer);
  buffer[n] = u'\0';
  return static_cast<LRESULT>(n);
}

LRESULT GetSel(const Edit& e, WPARAM wParam, LPARAM lParam) {
  const auto start = static_cast<DWORD>(e.SelStart());
  const auto end = static_cast<DWORD>(e.SelEnd());
  if (auto* p = reinterpret_cast<DWORD*>(wParam)) *p = start;
  if (auto* p = reinterpret_cast<DWORD*>(lParam)) *p = end;
  // The packed answer has 16 bits for each end, so positions past 65535 give -1; the two optional
  // pointers still receive the full values.
  return start > 0xFFFF || end > 0xFFFF ? -1 : MAKELRESULT(static_cast<WORD>(start), static_cast<WORD>(end));
}

// A start of -1 drops the selection and leaves the caret; an end of -1 (or past the text) is
// the end of the text, so 0, -1 selects everything. The caret goes to the end given.
void SetSel(HWND hwnd, Edit& e, WPARAM wParam, LPARAM lParam) {
  const auto start = static_cast<int>(static_cast<INT_PTR>(wParam));
  const auto end = static_cast<int>(lParam);
  if (start < 0) {
    e.anchor = e.caret;
  } else {
    // The ends are not put in order: 4 and 1 select characters 1 to 4 with the caret at 1, and a
    // later Shift+arrow moves that end. An end past the text, such as 2 and 100 in a text of 5,
    // stops at 5.
    e.anchor = std::min(start, e.Length());
    e.caret = end < 0 ? e.Length() : std::min(end, e.Length());
  }
  KeepCaretVisible(hwnd, e);
  Redraw(hwnd);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto e = std::make_unique<Edit>();
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) e->text = cs->lpszName;
    // From here the window owns the Edit, and WM_NCDESTROY takes it back. Resource ordinals passed
    // as the name are not pointers, hence the IS_INTRESOURCE test above.
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(e.release()));
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  Edit* e = From(hwnd);
  if (e == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY: {
      const std::unique_ptr<Edit> owned(e);
      // The slot is cleared before the default procedure runs, so a message arriving then finds no
      // Edit; owned deletes it on return.
      SetWindowLongPtrW(hwnd, 0, 0);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      e->text = text != nullptr ? text : u"";
      // Positions in the old text may lie beyond the new one, so they go back to 0 before anything
      // measures or paints.
      e->anchor = e->caret = e->first = 0;
      SyncWindowText(hwnd, *e);
      Redraw(hwnd);
      Notify(hwnd, EN_UPDATE);
      Notify(hwnd, EN_CHANGE);
      return TRUE;
    }
    case WM_GETTEXT:
      return GetText(*e, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH:
      return e->Length();
    case WM_SETFONT:
      // Just the handle is kept; the edit does not delete it. New character widths can push the
      // caret out of view, hence the scroll step next.
      e->font = reinterpret_cast<HFONT>(wParam);
      KeepCaretVisible(hwnd, *e);
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) Redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(e->font);
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
      e->focused = true;
      Redraw(hwnd);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focused = false;
      Redraw(hwnd);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case WM_SIZE:
      KeepCaretVisible(hwnd, *e);
      Redraw(hwnd);
      return 0;
    case WM_CHAR:
      OnChar(hwnd, *e, static_cast<char16_t>(wParam));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(hwnd, *e, static_cast<UINT>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      OnMouse(hwnd, *e, message, wParam, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      e->dragging = false;
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole client area
    case WM_PAINT:
      Paint(hwnd, *e);
      return 0;
    case EM_GETSEL:
      return GetSel(*e, wParam, lParam);
    case EM_SETSEL:
      SetSel(hwnd, *e, wParam, lParam);
      return 0;
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      ReplaceSelection(hwnd, *e, text != nullptr ? std::u16string(text) : std::u16string());
      return 0;
    }
    case EM_LIMITTEXT:
      // The comparison is made in WPARAM, so a huge value is cut to the maximum before it narrows
      // to int. Text longer than a new limit is kept; the limit applies to later insertions.
      e->limit = wParam == 0 ? kEditMaximumLimit
                             : static_cast<int>(std::min<WPARAM>(wParam, static_cast<WPARAM>(kEditMaximumLimit)));
      return 0;
    case EM_GETLIMITTEXT:
      return e->limit;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace vantrel::user::controls {

ATOM RegisterEditClass() {
  // The static runs the registration once, even with several threads calling.
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = EditProc;
    // Room for the one pointer that From reads at offset 0.
    wc.cbWndExtra = sizeof(Edit*);
    wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    wc.lpszClassName = u"Edit";
    return RegisterSystemClass(wc);
  }();
  return atom;
}

}  // namespace vantrel::user::controls

namespace {
// Loading the library registers the class, so CreateWindowExW finds "Edit" with no call before.
[[maybe_unused]] const ATOM kEditAtom = vantrel::user::controls::RegisterEditClass();
}  // namespace
