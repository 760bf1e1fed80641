// Pop-up menus: building, querying and checking items, and TrackPopupMenu, which a front end
// answers through the picker in frontend.h.
#pragma once

#include "platform/base/unique_any.h"
#include "platform/user/user_types.h"

// Several names share a bit, so a value has a meaning only with the call it is passed to: 0x0080
// is both MF_CHANGE and MF_HILITE, 0x0100 both MF_APPEND and MF_OWNERDRAW, 0x1000 both MF_REMOVE
// and MF_DEFAULT. Names equal to 0, such as MF_BYCOMMAND or MF_STRING, cannot be tested with &;
// they hold when the opposing bits are clear.
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;

// The names equal to 0 are defaults here too: left alignment is the absence of TPM_CENTERALIGN and
// TPM_RIGHTALIGN.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
};
using LPTPMPARAMS = TPMPARAMS*;

extern "C" HMENU CreatePopupMenu();
extern "C" HMENU CreateMenu();
extern "C" BOOL DestroyMenu(HMENU menu);
namespace vantrel {
// A menu of the caller's, destroyed (with its submenus) with the owner.
using UniqueMenu = UniqueAny<HMENU, DestroyMenu>;
}  // namespace vantrel
extern "C" BOOL IsMenu(HMENU menu);
// With MF_POPUP in flags, idOrPopup is a submenu's HMENU cast to an integer, otherwise the command
// id. An attached submenu is destroyed with its parent, so a UniqueMenu holding it must give it up
// or it is destroyed twice.
extern "C" BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
extern "C" BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
extern "C" BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
extern "C" BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
extern "C" BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
extern "C" DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
extern "C" BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
extern "C" UINT GetMenuState(HMENU menu, UINT item, UINT flags);
extern "C" int GetMenuItemCount(HMENU menu);
extern "C" UINT GetMenuItemID(HMENU menu, int position);
extern "C" HMENU GetSubMenu(HMENU menu, int position);
extern "C" int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int maxCount, UINT flags);
// With TPM_RETURNCMD the BOOL carries the chosen command id, 0 when nothing was picked, so do not
// compare it with TRUE.
extern "C" BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
extern "C" BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
