// The standard interfaces the plug-in object implements towards the sidebar host besides the
// host's own contract: IObjectWithSite and IContextMenu as the host declares them, and
// ISpecifyPropertyPages, which only the plug-in side needs, in slot order with its standard IID.
#pragma once

#include "host/contract/shell_interfaces.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

using vantrel::sidebar::CMINVOKECOMMANDINFO;
using vantrel::sidebar::IContextMenu;
using vantrel::sidebar::IID_IContextMenu;
using vantrel::sidebar::IID_IObjectWithSite;
using vantrel::sidebar::IObjectWithSite;
using vantrel::sidebar::LPCMINVOKECOMMANDINFO;

constexpr IID IID_ISpecifyPropertyPages = vantrel::GuidLiteral("{B196B28B-BAB4-101A-B69C-00AA00341D07}");

// A counted array of GUIDs in memory from CoTaskMemAlloc, freed by the receiver.
struct CAUUID {
  ULONG cElems;
  GUID* pElems;
};

struct ISpecifyPropertyPages : IUnknown {
  STDMETHOD(GetPages)(CAUUID* pages) PURE;  // 3
};
