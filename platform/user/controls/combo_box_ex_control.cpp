/*
 * Answers the messages of the extended combo box: it stores items, shows the current one and turns
 * mouse, keys and focus into changes or into opening and closing the pop-up list. A ComboEx
 * allocated at WM_NCCREATE hangs on the window's extra bytes, and the handlers reach it through
 * From until WM_NCDESTROY frees it. The window procedure offers each message to ItemMessage, then
 * to SelectionMessage, then to its own switch. Notifications are sent to the parent in the middle
 * of handlers, so code that goes on afterwards first checks that From still gives the same
 * pointer, and leaves at once if it does not.
 */
#include "platform/user/controls/combo_box_ex_control.h"

#include <algorithm>
#include <memory>

#include "platform/user/controls/combo_box_ex_state.h"
#include "platform/user/controls/control_slots.h"

namespace vantrel::user::controls::combo_ex {
namespace {

// The function keys have consecutive codes, so F4 lies three after F1.
constexpr UINT kF4 = VK_F1 + 3;
// The sunken edge around the box, and the room between it and the item.
constexpr int kEdge = 2;
constexpr int kPadding = 1;

// The edge and padding count twice, top and bottom: an item 18 pixels high makes a box of 18 + 2 *
// (2 + 1) = 24.
int BoxHeight(const ComboEx& c) { return ItemHeight(c) + 2 * (kEdge + kPadding); }

// Keeps the box as tall as its item needs; a height asked for is the list's extent.
void FitHeight(HWND hwnd, const ComboEx& c) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  if (r.bottom - r.top == BoxHeight(c)) return;
  // This comes back as WM_WINDOWPOSCHANGING with cy already equal to BoxHeight, which
  // OnWindowPosChanging ignores, so droppedHeight survives the fitting.
  SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, BoxHeight(c), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Splits a requested height in two: with a 24 pixel box, a request for 200 is remembered in
// droppedHeight for the list, and the window itself stays at 24. A request for exactly the box's
// height leaves the remembered extent alone.
void OnWindowPosChanging(ComboEx& c, WINDOWPOS* pos) {
  if (pos == nullptr || (pos->flags & SWP_NOSIZE) != 0 || pos->cy == BoxHeight(c)) return;
  c.droppedHeight = pos->cy;
  pos->cy = BoxHeight(c);
}

RECT ButtonRect(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  const RECT inner = Deflated(client, kEdge);
  // A box narrower than a scroll bar gives the button what width there is, and the inner maximum
  // keeps that from going negative.
  const int width = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), std::max<int>(0, inner.right - inner.left));
  return RECT{inner.right - width, inner.top, inner.right, inner.bottom};
}

// The classic arrow button: raised, or flat and shaded while pressed, with a black triangle
// (grey when disabled) pointing down.
void PaintButton(HDC dc, RECT r, bool pressed, bool enabled) {
  // The pressed look moves the triangle one pixel right and down.
  int shift = 0;
  if (pressed) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    Fill(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, COLOR_BTNFACE);
    shift = 1;
  } else {
    Ring(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    Ring(dc, Deflated(r, 1), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    Fill(dc, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2, COLOR_BTNFACE);
  }
  const int cx = (r.left + r.right) / 2 + shift, top = (r.top + r.bottom) / 2 - 2 + shift;
  for (int row = 0; row < 4; ++row) {
    // Each row loses a pixel at both ends, so the four rows are 7, 5, 3 and 1 pixels wide.
    Fill(dc, cx - 3 + row, top + row, cx + 4 - row, top + row + 1, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  }
}

void Paint(HWND hwnd, const ComboEx& c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  {
    // The inner block ends the font selection while the DC is still valid, before EndPaint gives
    // it up.
    const vantrel::ObjectSelection font(dc, FontOf(c));
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    RECT client{};
    GetClientRect(hwnd, &client);
    Ring(dc, client, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT);
    Ring(dc, Deflated(client, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    const RECT button = ButtonRect(hwnd);
    const RECT field{client.left + kEdge, client.top + kEdge, button.left, client.bottom - kEdge};
    // The field reaches from the left edge to the button. With the two rings and the button it
    // leaves no pixel unpainted, which matters because WM_ERASEBKGND erases nothing.
    FillRect(dc, &field, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    PaintButton(dc, button, c.pressing, enabled);
    if (c.Valid(c.current)) {
      const RECT row{field.left + kPadding, field.top + kPadding, field.right - kPadding, field.bottom - kPadding};
      // A disabled box shows neither highlight nor focus rectangle, even if it still has the
      // focus.
      const bool focusLook = c.focused && enabled;
      DrawItem(dc, c, c.items[static_cast<std::size_t>(c.current)], row,
               ItemLook{true, focusLook, focusLook, !enabled});
    }
  }
  EndPaint(hwnd, &ps);
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The user moved the current item while the list is closed.
void Step(HWND hwnd, ComboEx& c, int to) {
  if (c.Count() == 0) return;
  // Target may give an index outside the items. With five items and the last one current, Down
  // asks for 5, which becomes 4, equals the current item and so sends nothing.
  to = std::clamp(to, 0, c.Count() - 1);
  if (to == c.current) return;
  c.current = to;
  Redraw(hwnd);
  NotifyParent(hwnd, CBN_SELCHANGE);  // hwnd may be gone now
}

// Where a key moves the highlight (or, closed, the current item); nullopt for other keys.
std::optional<int> Target(const ComboEx& c, int from, UINT key) {
  // A page is one row less than the list shows, so one row stays in view: 8 rows move by 7. A
  // closed box counts as one row, and the maximum then makes Page Up and Page Down move by one
  // item.
  const int page = std::max(1, VisibleRows(c) - 1);
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      // With nothing current (-1), Up goes to the first item, as Down does through -1 + 1. Results
      // are not limited here; Step and SetHot clamp them.
      return from < 0 ? 0 : from - 1;
    case VK_DOWN:
    case VK_RIGHT:
      return from + 1;
    case VK_PRIOR:
      return from - page;
    case VK_NEXT:
      return from + page;
    case VK_HOME:
      return 0;
    case VK_END:
      return c.Count() - 1;
    default:
      return std::nullopt;
  }
}

LRESULT OnKey(HWND hwnd, ComboEx& c, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsWindowEnabled(hwnd) == FALSE) return 0;
  const auto key = static_cast<UINT>(wParam);
  const bool altArrow = message == WM_SYSKEYDOWN && (key == VK_DOWN || key == VK_UP);
  // Other Alt combinations go to the default procedure, which handles the system keys such as
  // those for menus.
  if (message == WM_SYSKEYDOWN && !altArrow) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (c.list != nullptr) {
    // Alt with an arrow is tested before Target, which would otherwise take the arrow as a plain
    // move.
    if (key == VK_RETURN || key == kF4 || altArrow) {
      CloseList(hwnd, Close::Choose);
    } else if (key == VK_ESCAPE) {
      CloseList(hwnd, Close::Cancel);
    } else if (const auto to = Target(c, c.hot, key)) {
      // Only the highlight moves; the current item stays until the list closes with a choice.
      SetHot(c, *to);
    }
    return 0;
  }
  if (key == kF4 || altArrow) {
    OpenList(hwnd);
  } else if (const auto to = Target(c, c.current, key)) {
    Step(hwnd, c, *to);
  }
  return 0;
}

void OnButtonDown(HWND hwnd, ComboEx& c) {
  if (GetFocus() != hwnd) {
    SetFocus(hwnd);  // CBN_SETFOCUS: the parent may destroy the box
    // Only the addresses are compared, so c is not read once it may have been freed.
    if (From(hwnd) != &c) return;
  }
  if (c.list != nullptr) return;
  // Set before the list opens, because the release of this press goes to the pop-up, which has the
  // capture. OnMouse uses the flag to tell that release from a later click.
  c.pressing = true;
  if (!OpenList(hwnd)) {
    if (From(hwnd) == &c) c.pressing = false;
    return;
  }
  Redraw(hwnd);
}

void OnFocus(HWND hwnd, ComboEx& c, bool gained) {
  c.focused = gained;
  Redraw(hwnd);
  // Cancelling first means the parent hears CBN_SELENDCANCEL and CBN_CLOSEUP before CBN_KILLFOCUS.
  if (!gained && c.list != nullptr) {
    CloseList(hwnd, Close::Cancel);
    if (From(hwnd) != &c) return;
  }
  NotifyParent(hwnd, gained ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

// Sets the current item on the program's behalf, so no CBN_SELCHANGE is sent; Step and CloseList
// send it for the user's changes.
void SetCurrent(HWND hwnd, ComboEx& c, int index) {
  c.current = c.Valid(index) ? index : -1;
  if (c.list != nullptr) SetHot(c, c.current);
  Redraw(hwnd);
}

// Reads a caller's text up to the bound, a callback text as none.
std::u16string TextFrom(LPCWSTR text) {
  if (text == nullptr || text == reinterpret_cast<LPCWSTR>(static_cast<INT_PTR>(-1))) return {};
  std::size_t n = 0;
  while (n < static_cast<std::size_t>(kComboExMaxText) && text[n] != u'\0') ++n;
  return std::u16string(text, n);
}

// Copies only the fields the mask names. A new item keeps its defaults for the rest, and
// CBEM_SETITEMW keeps what was there before.
void Apply(Item& item, const COMBOBOXEXITEMW& in) {
  if ((in.mask & CBEIF_TEXT) != 0) item.text = TextFrom(in.pszText);
  if ((in.mask & CBEIF_IMAGE) != 0) item.image = in.iImage;
  if ((in.mask & CBEIF_SELECTEDIMAGE) != 0) {
    item.selectedImage = in.iSelectedImage;
    // Remembered apart from the index, so a selected image given as -1 means no picture rather
    // than a fall back to image.
    item.hasSelectedImage = true;
  }
  if ((in.mask & CBEIF_OVERLAY) != 0) item.overlay = in.iOverlay;
  // The limit keeps the list's indent at 1000 pixels or less.
  if ((in.mask & CBEIF_INDENT) != 0) item.indent = std::clamp(in.iIndent, 0, 100);
  if ((in.mask & CBEIF_LPARAM) != 0) item.data = in.lParam;
}

void Changed(HWND hwnd, ComboEx& c) {
  RefreshList(c);
  Redraw(hwnd);
}

LRESULT InsertItem(HWND hwnd, ComboEx& c, const COMBOBOXEXITEMW* in) {
  if (in == nullptr || c.Count() >= kComboExMaxItems) return -1;
  // A negative index appends, and an index equal to the count does the same; anything beyond is
  // refused.
  const INT_PTR at = in->iItem < 0 ? c.Count() : in->iItem;
  if (at > c.Count()) return -1;
  Item item;
  Apply(item, *in);
  c.items.insert(c.items.begin() + at, std::move(item));
  // Both indices follow their item when it moves down: with item 2 current, inserting at 1 or at 2
  // makes it 3. An index of -1 stays, since at is not negative here.
  if (c.current >= at) ++c.current;
  if (c.hot >= at) ++c.hot;
  Changed(hwnd, c);
  return at;
}

// -1 is the item the box shows.
Item* Find(ComboEx& c, INT_PTR index) {
  // With no current item the index stays -1 and the result is null. The pointer leads into the
  // vector, so it must not be kept across an insertion or deletion.
  if (index == -1) index = c.current;
  return index >= 0 && index < c.Count() ? &c.items[static_cast<std::size_t>(index)] : nullptr;
}

LRESULT GetItem(ComboEx& c, COMBOBOXEXITEMW* out) {
  const Item* item = out != nullptr ? Find(c, out->iItem) : nullptr;
  if (item == nullptr) return FALSE;
  if ((out->mask & CBEIF_TEXT) != 0 && out->pszText != nullptr && out->cchTextMax > 0) {
    // One character is held back for the terminator: with cchTextMax 4, "Hello" is returned as
    // "Hel".
    const std::size_t n = std::min(item->text.size(), static_cast<std::size_t>(out->cchTextMax) - 1);
    std::copy_n(item->text.begin(), n, out->pszText);
    out->pszText[n] = u'\0';
  }
  if ((out->mask & CBEIF_IMAGE) != 0) out->iImage = item->image;
  if ((out->mask & CBEIF_SELECTEDIMAGE) != 0) out->iSelectedImage = item->hasSelectedImage ? item->selectedImage : item->image;
  if ((out->mask & CBEIF_OVERLAY) != 0) out->iOverlay = item->overlay;
  if ((out->mask & CBEIF_INDENT) != 0) out->iIndent = item->indent;
  if ((out->mask & CBEIF_LPARAM) != 0) out->lParam = item->data;
  return TRUE;
}

LRESULT DeleteItem(HWND hwnd, ComboEx& c, WPARAM index) {
  // The cast to int drops the upper half of a 64-bit index, so the full value is compared as well;
  // otherwise 0x100000000 would pass as item 0.
  if (!c.Valid(static_cast<int>(index)) || index > static_cast<WPARAM>(kComboExMaxItems)) return CB_ERR;
  const int at = static_cast<int>(index);
  c.items.erase(c.items.begin() + at);
  // Deleting the current item leaves none current, and the next line cannot touch the resulting
  // -1.
  if (c.current == at) c.current = -1;
  if (c.current > at) --c.current;
  // A highlight below the deleted row moves up with its item, and one on the row passes to the
  // item that follows. With three items and the last highlighted, deleting it gives min(2, 1) = 1;
  // an emptied list gives -1.
  if (c.hot >= at) c.hot = std::min(c.hot > at ? c.hot - 1 : c.hot, c.Count() - 1);
  Changed(hwnd, c);
  return c.Count();
}

// The message carries no buffer size, so the caller's buffer must hold the length CB_GETLBTEXTLEN
// reports plus a terminator.
LRESULT GetText(const ComboEx& c, WPARAM index, LPWSTR buffer) {
  if (index > static_cast<WPARAM>(kComboExMaxItems) || !c.Valid(static_cast<int>(index)) || buffer == nullptr) return CB_ERR;
  const std::u16string& text = c.items[index].text;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return static_cast<LRESULT>(text.size());
}

// The items' messages; nullopt for any other.
std::optional<LRESULT> ItemMessage(HWND hwnd, ComboEx& c, UINT message, WPARAM wParam, LPARAM lParam) {
  // Worked out for every message but used only in the cases where wParam is an item index.
  const bool inRange = wParam <= static_cast<WPARAM>(kComboExMaxItems) && c.Valid(static_cast<int>(wParam));
  switch (message) {
    case CBEM_INSERTITEMW:
      return InsertItem(hwnd, c, reinterpret_cast<const COMBOBOXEXITEMW*>(lParam));
    case CBEM_SETITEMW: {
      const auto* in = reinterpret_cast<const COMBOBOXEXITEMW*>(lParam);
      Item* item = in != nullptr ? Find(c, in->iItem) : nullptr;
      if (item == nullptr) return FALSE;
      Apply(*item, *in);
      Changed(hwnd, c);
      return TRUE;
    }
    case CBEM_GETITEMW:
      return GetItem(c, reinterpret_cast<COMBOBOXEXITEMW*>(lParam));
    case CBEM_DELETEITEM:
      return DeleteItem(hwnd, c, wParam);
    case CB_GETCOUNT:
      return c.Count();
    case CB_RESETCONTENT:
      c.items.clear();
      c.current = -1;
      // RefreshList also brings an open list's highlight to -1, the count less one.
      Changed(hwnd, c);
      return CB_OKAY;
    case CB_GETLBTEXT:
      return GetText(c, wParam, reinterpret_cast<LPWSTR>(lParam));
    case CB_GETLBTEXTLEN:
      return inRange ? static_cast<LRESULT>(c.items[wParam].text.size()) : CB_ERR;
    case CB_GETITEMDATA:
      return inRange ? c.items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
      if (!inRange) return CB_ERR;
      c.items[wParam].data = lParam;
      return TRUE;
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> SelectionMessage(HWND hwnd, ComboEx& c, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_SETCURSEL: {
      // A wParam of -1 is a huge unsigned number and fails the bound, so it clears the current
      // item and answers CB_ERR.
      const bool inRange = wParam <= static_cast<WPARAM>(kComboExMaxItems) && c.Valid(static_cast<int>(wParam));
      SetCurrent(hwnd, c, inRange ? static_cast<int>(wParam) : -1);
      return inRange ? static_cast<LRESULT>(wParam) : CB_ERR;
    }
    case CB_GETCURSEL:
      return c.current;
    case CB_SHOWDROPDOWN:
      if (wParam != FALSE && c.list == nullptr) {
        OpenList(hwnd);
      } else if (wParam == FALSE && c.list != nullptr) {
        CloseList(hwnd, Close::Hide);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return c.list != nullptr ? TRUE : FALSE;
    case CBEM_SETIMAGELIST: {
      const HIMAGELIST previous = c.images;
      c.images = reinterpret_cast<HIMAGELIST>(lParam);
      // The row height depends on the picture size, so a new image list can change the height of
      // the box.
      FitHeight(hwnd, c);
      Changed(hwnd, c);
      return reinterpret_cast<LRESULT>(previous);
    }
    case CBEM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(c.images);
    default:
      return std::nullopt;
  }
}

LRESULT CALLBACK ComboExProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(new ComboEx));
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  ComboEx* c = From(hwnd);
  // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and get the
  // default handling.
  if (c == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (const auto answer = ItemMessage(hwnd, *c, message, wParam, lParam)) return *answer;
  if (const auto answer = SelectionMessage(hwnd, *c, message, wParam, lParam)) return *answer;
  switch (message) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The creation height is kept before FitHeight shrinks the window to its box.
      c->droppedHeight = cs != nullptr ? cs->cy : 0;
      FitHeight(hwnd, *c);
      return 0;
    }
    case WM_DESTROY:
      DropList(*c);
      return 0;
    case WM_NCDESTROY: {
      // Frees the state when this case returns, after the default handling. The slot is cleared
      // first, which is what makes From give null to handlers still waiting on a notification.
      const std::unique_ptr<ComboEx> owned(c);
      SetWindowLongPtrW(hwnd, 0, 0);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_WINDOWPOSCHANGING:
      OnWindowPosChanging(*c, reinterpret_cast<WINDOWPOS*>(lParam));
      return 0;
    case WM_SETFONT:
      c->font = reinterpret_cast<HFONT>(wParam);
      FitHeight(hwnd, *c);
      // The low word of lParam says whether the sender wants an immediate redraw.
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) Redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(c->font);
    case WM_ERASEBKGND:
      return TRUE;  // WM_PAINT covers the whole client area
    case WM_PAINT:
      Paint(hwnd, *c);
      return 0;
    case WM_ENABLE:
      if (wParam == FALSE && c->list != nullptr) {
        CloseList(hwnd, Close::Cancel);
        if (From(hwnd) != c) return 0;
      }
      Redraw(hwnd);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      OnFocus(hwnd, *c, message == WM_SETFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(hwnd, *c);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return OnKey(hwnd, *c, message, wParam, lParam);
    case WM_GETDLGCODE:
      // While the list is open the box asks for all keys, so a dialog does not take Enter and
      // Escape for its own buttons.
      return DLGC_WANTARROWS | (c->list != nullptr ? DLGC_WANTALLKEYS : 0);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

ComboEx* From(HWND combo) { return reinterpret_cast<ComboEx*>(GetWindowLongPtrW(combo, 0)); }

}  // namespace vantrel::user::controls::combo_ex

namespace vantrel::user::controls {

ATOM RegisterComboBoxExClass() {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // A quick second click then arrives as WM_LBUTTONDBLCLK, which is handled like a first press.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = combo_ex::ComboExProc;
    // Room for the one pointer that WM_NCCREATE stores at offset 0 and From reads.
    wc.cbWndExtra = sizeof(combo_ex::ComboEx*);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_COMBOBOXEXW;
    return RegisterSystemClass(wc);
  }();
  return atom;
}

}  // namespace vantrel::user::controls
