// The extended combo box, "ComboBoxEx32", registered by InitCommonControlsEx with
// ICC_USEREX_CLASSES: a drop-down list (CBS_DROPDOWNLIST) whose items carry a picture from an
// image list beside their text. The box shows the current item; a click, Alt+Down or F4 opens the
// list in a pop-up window, and choosing from it sends CBN_SELCHANGE.
//
// Replaces: InitCommonControlsEx (ICC_USEREX_CLASSES registers the class; the other bits are
// accepted and register nothing, those classes not being built) and the extended combo box in
// the classic look: a sunken box with a 3-D arrow button, the current item's picture (its
// iSelectedImage when one was given, else iImage) and text, the text highlighted with a dotted
// focus rectangle while focused. The drop-down list is a WS_POPUP window under the box (above it
// when the screen ends first), as tall as its items up to the height the control was created
// with less the box's own (the box keeps the height its font and pictures need, whatever it is
// given), at least one row; it scrolls by keys, without a scroll bar. Indents (10 pixels each)
// show in the list only. Up and Down (and Home, End) change the current item while closed; while
// open they move the highlight, Enter or a click chooses, Escape, a click outside it or the focus
// leaving closes it unchanged. Choosing sends CBN_SELENDOK, CBN_CLOSEUP, then CBN_SELCHANGE when
// the item changed; closing without choosing CBN_SELENDCANCEL and CBN_CLOSEUP; CB_SHOWDROPDOWN
// sends CBN_DROPDOWN and CBN_CLOSEUP. The image list stays the caller's, who destroys it.
// Leaves out: CBS_SIMPLE and CBS_DROPDOWN (laid out as CBS_DROPDOWNLIST, with no edit), the
// CBEN_* notifications and callback items (I_IMAGECALLBACK, LPSTR_TEXTCALLBACKW: no picture, no
// text), overlay pictures (stored, not drawn), extended styles, typing to find an item, the mouse
// wheel, the parent's WM_CTLCOLOR* colours and owner drawing.
// Fails: InitCommonControlsEx gives FALSE (ERROR_INVALID_PARAMETER) for a null pointer or a wrong
// dwSize; before it CreateWindowEx finds no "ComboBoxEx32" class. Messages with a bad index answer
// CB_ERR (-1), or 0 for CBEM_SETITEMW and CBEM_GETITEMW, and change nothing; CB_SETCURSEL past
// the items clears the current item as -1 does. An item without a picture, or whose index lies
// outside the image list, draws its text where it would after the picture. Item texts are cut at
// kComboExMaxText characters and the list at kComboExMaxItems items (CBEM_INSERTITEMW answers
// -1). The parent may destroy the control from inside any notification.
#pragma once

#include "platform/user/controls/dialog_codes.h"
#include "platform/user/messages.h"
#include "platform/user/user_types.h"

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
constexpr DWORD ICC_USEREX_CLASSES = 0x00000200;
constexpr DWORD ICC_STANDARD_CLASSES = 0x00004000;
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;

extern "C" BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;

constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

constexpr UINT CBEM_SETIMAGELIST = WM_USER + 2;
constexpr UINT CBEM_GETIMAGELIST = WM_USER + 3;
constexpr UINT CBEM_DELETEITEM = CB_DELETESTRING;
constexpr UINT CBEM_INSERTITEMW = WM_USER + 11;
constexpr UINT CBEM_SETITEMW = WM_USER + 12;
constexpr UINT CBEM_GETITEMW = WM_USER + 13;

constexpr UINT CBEIF_TEXT = 0x00000001;
constexpr UINT CBEIF_IMAGE = 0x00000002;
constexpr UINT CBEIF_SELECTEDIMAGE = 0x00000004;
constexpr UINT CBEIF_OVERLAY = 0x00000008;
constexpr UINT CBEIF_INDENT = 0x00000010;
constexpr UINT CBEIF_LPARAM = 0x00000020;
constexpr UINT CBEIF_DI_SETITEM = 0x10000000;

struct COMBOBOXEXITEMW {
  UINT mask;
  INT_PTR iItem;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int iOverlay;
  int iIndent;
  LPARAM lParam;
};

inline constexpr const char16_t* WC_COMBOBOXEXW = u"ComboBoxEx32";

namespace vantrel::user::controls {

inline constexpr int kComboExMaxText = 4096;
inline constexpr int kComboExMaxItems = 32767;

// Registers "ComboBoxEx32" as a system class the first time it is called; later calls return
// the same atom. InitCommonControlsEx calls it.
ATOM RegisterComboBoxExClass();

}  // namespace vantrel::user::controls
