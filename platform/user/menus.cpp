// Pop-up menus in a process-wide table of their own (menus belong to no thread), and
// TrackPopupMenu, which asks the front end's picker.
#include "platform/user/menus.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/errors.h"
#include "platform/user/frontend.h"
#include "platform/user/message_queue.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

// Together with kTypeBits, these are the flags an item stores. MF_BYPOSITION says how to find an
// item, not what it is, so it is not kept.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT | MF_MENUBREAK | MF_MENUBARBREAK;
constexpr UINT kTypeBits = MF_SEPARATOR | MF_POPUP | MF_BITMAP | MF_OWNERDRAW;
constexpr UINT kNotFound = 0xFFFFFFFFu;
// A menu holds a bounded number of items, as any list grown by callers does.
constexpr std::size_t kMaxItems = 4096;

// An item uses either id or submenu, as MF_POPUP decides, and the other keeps its default.
struct Item {
  UINT flags = 0;
  UINT_PTR id = 0;
  std::u16string text;
  HMENU submenu = nullptr;
};

struct Menu {
  std::vector<Item> items;
};

struct Menus {
  std::mutex mutex;
  // Items refer to submenus by handle, not by pointer, so a submenu can be destroyed on its own;
  // code that follows one looks it up here and copes with a miss.
  std::unordered_map<ULONG_PTR, Menu> table;
  ULONG_PTR next = 0x30002;  // values only grow, so a destroyed menu's handle stays dead
  vantrel::user::MenuPicker picker;
};

Menus& TheMenus() {
  static Menus* menus = new Menus;
  return *menus;
}

// Needs the lock, and the pointer is good only while it is held. A miss sets the last error, so
// callers can simply return their failure value.
Menu* FindLocked(Menus& menus, HMENU menu) {
  const auto it = menus.table.find(reinterpret_cast<ULONG_PTR>(menu));
  if (it == menus.table.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return &it->second;
}

// The menu may be a submenu of the one searched; index means something only when menu is not null.
struct Found {
  Menu* menu = nullptr;
  std::size_t index = 0;
};

// By position in this menu, or by command anywhere in it and its submenus, as Windows looks.
Found FindItemLocked(Menus& menus, Menu& menu, UINT item, UINT flags, int depth = 0) {
  // A position never reaches into submenus. A miss sets no error; callers add one where they want
  // it.
  if ((flags & MF_BYPOSITION) != 0) return item < menu.items.size() ? Found{&menu, item} : Found{};
  if (depth > 16) return Found{};  // a menu made its own submenu goes no deeper
  // Searches depth first in item order. With a first item opening a submenu of commands 10 and 11,
  // and a second item that is also 11, looking for 11 finds the one in the submenu. Neither the
  // item that opens a submenu nor a separator matches by command.
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const Item& it = menu.items[i];
    if ((it.flags & MF_POPUP) != 0) {
      auto sub = menus.table.find(reinterpret_cast<ULONG_PTR>(it.submenu));
      if (sub != menus.table.end()) {
        const Found found = FindItemLocked(menus, sub->second, item, flags, depth + 1);
        if (found.menu != nullptr) return found;
      }
    } else if (it.id == item && (it.flags & MF_SEPARATOR) == 0) {
      return Found{&menu, i};
    }
  }
  return Found{};
}

// Needs the lock. Fails only when a popup's handle is not in the table, with the error set by
// FindLocked.
bool MakeItem(Menus& menus, UINT flags, UINT_PTR idOrPopup, LPCWSTR text, Item& item) {
  item.flags = flags & (kStateBits | kTypeBits);
  if ((flags & MF_POPUP) != 0) {
    item.submenu = reinterpret_cast<HMENU>(idOrPopup);
    if (FindLocked(menus, item.submenu) == nullptr) return false;
  } else {
    item.id = idOrPopup;
  }
  // For a separator, bitmap or owner-drawn item the text argument need not point to a string, so
  // it must not be read.
  if ((flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) == 0 && text != nullptr) item.text = text;
  return true;
}

BOOL Insert(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text, bool append) {
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  Menu* m = FindLocked(menus, menu);
  if (m == nullptr) return FALSE;
  Item item;
  // The item is complete before a place is looked for, so a failure on either count leaves the
  // menu as it was.
  if (!MakeItem(menus, flags, idOrPopup, text, item)) return FALSE;
  Menu* into = m;
  std::size_t at = m->items.size();
  // A position at or past the end appends: with 3 items, position 5 inserts at 3. A command has to
  // be found, or the insertion fails.
  if (!append && !((flags & MF_BYPOSITION) != 0 && position >= m->items.size())) {
    const Found found = FindItemLocked(menus, *m, position, flags);
    if (found.menu == nullptr) {
      SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
      return FALSE;
    }
    // An insertion by command goes in front of the item found, which may be inside a submenu.
    into = found.menu;
    at = found.index;
  }
  // The limit applies to the menu that receives the item, which is why it is tested after the
  // search.
  if (into->items.size() >= kMaxItems) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  into->items.insert(into->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  return TRUE;
}

void DestroyLocked(Menus& menus, HMENU menu, int depth = 0) {
  const auto it = menus.table.find(reinterpret_cast<ULONG_PTR>(menu));
  if (it == menus.table.end() || depth > 16) return;
  // The items are moved out and the entry erased before the recursion, so a menu that contains
  // itself is found missing on the way down and the recursion ends.
  const std::vector<Item> items = std::move(it->second.items);
  menus.table.erase(it);
  for (const Item& item : items) {
    if ((item.flags & MF_POPUP) != 0) DestroyLocked(menus, item.submenu, depth + 1);
  }
}

// RemoveMenu and DeleteMenu differ in destroy alone: the first detaches a submenu and leaves its
// handle valid, the second destroys it with everything below it.
BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroy) {
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  Menu* m = FindLocked(menus, menu);
  if (m == nullptr) return FALSE;
  const Found found = FindItemLocked(menus, *m, position, flags);
  if (found.menu == nullptr) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  // Copied because the submenu handle is still needed once the item has been erased.
  const Item item = found.menu->items[found.index];
  found.menu->items.erase(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index));
  if (destroy && (item.flags & MF_POPUP) != 0) DestroyLocked(menus, item.submenu);
  return TRUE;
}

HMENU Create() {
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  const ULONG_PTR handle = menus.next;
  menus.next += 2;
  menus.table[handle] = Menu{};
  return reinterpret_cast<HMENU>(handle);
}

// The command a picker chose, if it names an item that can be chosen; 0 otherwise.
UINT Chosen(HMENU menu, UINT command) {
  // Zero is what a picker returns when nothing was chosen, so an item with id 0 cannot be picked.
  if (command == 0) return 0;
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  Menu* m = FindLocked(menus, menu);
  if (m == nullptr) return 0;
  // Looked up after the picker has returned, so a menu destroyed or an item removed while it was
  // open gives 0.
  const Found found = FindItemLocked(menus, *m, command, MF_BYCOMMAND);
  if (found.menu == nullptr) return 0;
  return (found.menu->items[found.index].flags & (MF_GRAYED | MF_DISABLED)) != 0 ? 0 : command;
}

}  // namespace

extern "C" HMENU CreatePopupMenu() { return Create(); }
extern "C" HMENU CreateMenu() { return Create(); }

extern "C" BOOL DestroyMenu(HMENU menu) {
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  // DestroyLocked silently ignores an unknown handle; this test supplies the failure and its
  // error.
  if (FindLocked(menus, menu) == nullptr) return FALSE;
  DestroyLocked(menus, menu);
  return TRUE;
}

extern "C" BOOL IsMenu(HMENU menu) {
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  // Asks the table directly instead of using FindLocked, so a plain question does not disturb the
  // last error.
  return menus.table.count(reinterpret_cast<ULONG_PTR>(menu)) != 0 ? TRUE : FALSE;
}

extern "C" BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  // The position is not used when appending.
  return Insert(menu, 0, flags, idOrPopup, text, true);
}

extern "C" BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  // The same condition as in MakeItem, needed here because the conversion would otherwise read a
  // pointer that may not be a string.
  const bool hasText = (flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) == 0 && text != nullptr;
  const std::u16string wide = hasText ? vantrel::AnsiToWide(text) : std::u16string();
  return Insert(menu, 0, flags, idOrPopup, hasText ? wide.c_str() : nullptr, true);
}

extern "C" BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  return Insert(menu, position, flags, idOrPopup, text, false);
}

extern "C" BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, false); }
extern "C" BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, true); }

extern "C" DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  Menu* m = FindLocked(menus, menu);
  const Found found = m == nullptr ? Found{} : FindItemLocked(menus, *m, item, flags);
  if (found.menu == nullptr) return kNotFound;
  UINT& state = found.menu->items[found.index].flags;
  // Returns the old MF_CHECKED bit, so 0 means found and unchecked, distinct from kNotFound.
  const DWORD previous = state & MF_CHECKED;
  state = (state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

extern "C" BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  Menu* m = FindLocked(menus, menu);
  const Found found = m == nullptr ? Found{} : FindItemLocked(menus, *m, item, flags);
  if (found.menu == nullptr) return -1;
  UINT& state = found.menu->items[found.index].flags;
  const BOOL previous = static_cast<BOOL>(state & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together: passing neither enables the item, whichever of the two had
  // disabled it.
  state = (state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

extern "C" UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  Menu* m = FindLocked(menus, menu);
  const Found found = m == nullptr ? Found{} : FindItemLocked(menus, *m, item, flags);
  if (found.menu == nullptr) return kNotFound;
  const Item& it = found.menu->items[found.index];
  if ((it.flags & MF_POPUP) == 0) return it.flags;
  // A submenu reports its item count in the high byte.
  const auto sub = menus.table.find(reinterpret_cast<ULONG_PTR>(it.submenu));
  const UINT count = sub == menus.table.end() ? 0 : static_cast<UINT>(sub->second.items.size());
  // A submenu of 3 items with MF_POPUP (0x10) as its only flag gives 0x310. The count is cut to 8
  // bits, so 256 items read as 0.
  return ((count & 0xFF) << 8) | (it.flags & 0xFF);
}

extern "C" int GetMenuItemCount(HMENU menu) {
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  const Menu* m = FindLocked(menus, menu);
  return m == nullptr ? -1 : static_cast<int>(m->items.size());
}

extern "C" UINT GetMenuItemID(HMENU menu, int position) {
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  const Menu* m = FindLocked(menus, menu);
  if (m == nullptr || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return kNotFound;
  const Item& it = m->items[static_cast<std::size_t>(position)];
  // An item that opens a submenu has no command, so it answers like a position out of range.
  return (it.flags & MF_POPUP) != 0 ? kNotFound : static_cast<UINT>(it.id);
}

extern "C" HMENU GetSubMenu(HMENU menu, int position) {
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  const Menu* m = FindLocked(menus, menu);
  if (m == nullptr || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return nullptr;
  // Null for an ordinary item, whose submenu field was never set.
  return m->items[static_cast<std::size_t>(position)].submenu;
}

extern "C" int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int maxCount, UINT flags) {
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  Menu* m = FindLocked(menus, menu);
  const Found found = m == nullptr ? Found{} : FindItemLocked(menus, *m, item, flags);
  if (found.menu == nullptr) return 0;
  const std::u16string& s = found.menu->items[found.index].text;
  // A null buffer asks for the length, without the terminator.
  if (text == nullptr) return static_cast<int>(s.size());
  if (maxCount <= 0) return 0;
  // One place is kept for the terminator: "Open" with maxCount 3 copies "Op" and returns 2.
  const int n = std::min(static_cast<int>(s.size()), maxCount - 1);
  std::copy_n(s.begin(), n, text);
  text[n] = u'\0';
  return n;
}

// The lock covers just the handle check and the copying of the picker. The owner's handler and the
// picker run without it, because they may call menu functions, which lock this same non-recursive
// mutex.
extern "C" BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
  vantrel::user::MenuPicker picker;
  {
    Menus& menus = TheMenus();
    const std::lock_guard lock(menus.mutex);
    if (FindLocked(menus, menu) == nullptr) return FALSE;
    picker = menus.picker;
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Sent before the picker runs, so the owner can still check, enable or add items in time for
  // them to be shown.
  if ((flags & TPM_NONOTIFY) == 0) SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  // Without a picker the menu behaves as if it had been dismissed.
  const UINT command = Chosen(menu, picker ? picker(menu, POINT{x, y}, owner) : 0);
  // With TPM_RETURNCMD the command is the result and no WM_COMMAND follows; 0 then means that
  // nothing was chosen.
  if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(command);
  // Posted, not sent, so the owner handles the command after this call has returned. The zero high
  // word marks it as coming from a menu.
  if (command != 0) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
  return TRUE;
}

extern "C" BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

namespace vantrel::user {

MenuPicker SetMenuPicker(MenuPicker picker) {
  Menus& menus = TheMenus();
  const std::lock_guard lock(menus.mutex);
  // The swap hands the earlier picker back, so a caller can restore it later.
  std::swap(menus.picker, picker);
  return picker;
}

}  // namespace vantrel::user
