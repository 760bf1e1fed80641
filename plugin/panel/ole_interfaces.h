// The standard OLE and shell interfaces the plug-in object implements towards the sidebar host,
// declared in slot order with their well-known IIDs. The platform layer does not carry them
// yet; when it does, this header gives way to its declarations.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/comkit/interface_id.h"
#include "platform/user/user_types.h"

constexpr IID IID_IObjectWithSite = vantrel::GuidLiteral("{FC4801A3-2BA9-11CF-A229-00AA003D7352}");
constexpr IID IID_ISpecifyPropertyPages = vantrel::GuidLiteral("{B196B28B-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_IContextMenu = vantrel::GuidLiteral("{000214E4-0000-0000-C000-000000000046}");

struct IObjectWithSite : IUnknown {
  STDMETHOD(SetSite)(IUnknown* site) PURE;                // 3
  STDMETHOD(GetSite)(REFIID iid, void** site) PURE;       // 4
};

// A counted array of GUIDs in memory from CoTaskMemAlloc, freed by the receiver.
struct CAUUID {
  ULONG cElems;
  GUID* pElems;
};

struct ISpecifyPropertyPages : IUnknown {
  STDMETHOD(GetPages)(CAUUID* pages) PURE;  // 3
};

struct CMINVOKECOMMANDINFO {
  DWORD cbSize;
  DWORD fMask;
  HWND hwnd;
  LPCSTR lpVerb;  // a command offset in its low word (MAKEINTRESOURCEA), or a verb's name
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  DWORD dwHotKey;
  HANDLE hIcon;
};
using LPCMINVOKECOMMANDINFO = CMINVOKECOMMANDINFO*;

struct IContextMenu : IUnknown {
  STDMETHOD(QueryContextMenu)(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags) PURE;  // 3
  STDMETHOD(InvokeCommand)(LPCMINVOKECOMMANDINFO info) PURE;                                       // 4
  STDMETHOD(GetCommandString)(UINT_PTR command, UINT type, UINT* reserved, LPSTR name, UINT max) PURE;  // 5
};

COMKIT_DECLARE_IID(IObjectWithSite, IID_IObjectWithSite)
COMKIT_DECLARE_IID(ISpecifyPropertyPages, IID_ISpecifyPropertyPages)
COMKIT_DECLARE_IID(IContextMenu, IID_IContextMenu)
