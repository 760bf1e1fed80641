// What the sidebar executable reads from its own panel objects, beyond the contract's slots.
//
// The panel service lives in the host library and is aggregated by the plug-in, so the
// executable reaches it only through the plug-in's QueryInterface, which passes IIDs it does not
// know to the panel service. These interfaces are private to the host: the plug-in never sees
// them, and their IIDs are the host's own.
#pragma once

#include "host/contract/sidebar_contract.h"
#include "platform/com/interface_id.h"

namespace vantrel::sidebar {

constexpr IID IID_IPanelObserver = GuidLiteral("{8C3D2A61-7E19-4B05-A6F2-1D94E0B7C355}");
constexpr IID IID_IPanelHost = GuidLiteral("{3F6B90D4-2C85-4E7A-B1D3-6A0E9F27C844}");

// Told after every change the plug-in makes to its panel (title, options, icons, about text,
// rows). Called on the plug-in's thread, inside the plug-in's call: the observer only notes it.
struct IPanelObserver : IUnknown {
  STDMETHOD(PanelChanged)() PURE;  // 3
};

struct IPanelHost : IUnknown {
  STDMETHOD(SetObserver)(IPanelObserver* observer) PURE;                // 3 (null: none)
  STDMETHOD(GetTitle)(BSTR* title) PURE;                                // 4
  STDMETHOD(GetAbout)(BSTR* about) PURE;                                // 5
  STDMETHOD(GetOptions)(long* mask, long* options) PURE;                // 6
  STDMETHOD(GetIcons)(IUnknown** small, IUnknown** large) PURE;        // 7 (the IPicture objects)
  STDMETHOD(GetItem)(long index, IPanelItemHandle** item, long* flags) PURE;  // 8 (count: IPanel)
  // Takes a row out of the panel, as the host does when the user removes it.
  STDMETHOD(RemoveItemById)(long id) PURE;  // 9
};

VANTREL_DECLARE_IID(IPanelObserver, IID_IPanelObserver)
VANTREL_DECLARE_IID(IPanelHost, IID_IPanelHost)
VANTREL_DECLARE_IID(IPanelNotify, IID_IPanelNotify)
VANTREL_DECLARE_IID(IPanelItemHandler, IID_IPanelItemHandler)
VANTREL_DECLARE_IID(IPanel, IID_IPanel)
VANTREL_DECLARE_IID(IPanelItem, IID_IPanelItem)
VANTREL_DECLARE_IID(IPanelItemHandle, IID_IPanelItemHandle)
VANTREL_DECLARE_IID(IPanelSite, IID_IPanelSite)
VANTREL_DECLARE_IID(IPluginRegistrar, IID_IPluginRegistrar)
VANTREL_DECLARE_IID(IDisplayPluginRegistration, IID_IDisplayPluginRegistration)

}  // namespace vantrel::sidebar
