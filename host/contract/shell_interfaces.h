// The standard OLE and shell interfaces the sidebar host calls on a display plug-in besides its
// own contract: IObjectWithSite (the site), IContextMenu (the panel's context menu),
// ISpecifyPropertyPages (the plug-in's options pages). Declared in slot order with their standard
// IIDs; the platform layer does not carry them.
#pragma once

#include "platform/com/unknown.h"
#include "platform/ole/ole_control.h"
#include "platform/user/user_types.h"

namespace vantrel::sidebar {

constexpr IID IID_IObjectWithSite = GuidLiteral("{FC4801A3-2BA9-11CF-A229-00AA003D7352}");
constexpr IID IID_IContextMenu = GuidLiteral("{000214E4-0000-0000-C000-000000000046}");

struct IObjectWithSite : IUnknown {
  STDMETHOD(SetSite)(IUnknown* site) PURE;                // 3
  STDMETHOD(GetSite)(REFIID iid, void** site) PURE;       // 4
};

struct CMINVOKECOMMANDINFO {
  DWORD cbSize;
  DWORD fMask;
  HWND hwnd;
  LPCSTR lpVerb;  // an entry's offset from the first id, in the low word, when not a text
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  DWORD dwHotKey;
  HANDLE hIcon;
};
using LPCMINVOKECOMMANDINFO = CMINVOKECOMMANDINFO*;

struct IContextMenu : IUnknown {
  STDMETHOD(QueryContextMenu)(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags) PURE;  // 3
  STDMETHOD(InvokeCommand)(LPCMINVOKECOMMANDINFO info) PURE;                                      // 4
  STDMETHOD(GetCommandString)(UINT_PTR id, UINT type, UINT* reserved, LPSTR name, UINT max) PURE;  // 5
};

// The options pages' interface is OLE's own, shared with the controls.
using ::CAUUID;
using ::IID_ISpecifyPropertyPages;
using ::ISpecifyPropertyPages;

}  // namespace vantrel::sidebar
