// The plug-in's entry in the panel's context menu: "&Invert", checked while the flag is on.
#include "plugin/panel/resource_text.h"
#include "plugin/panel/vantrel_plugin.h"
#include "plugin/res/resource_ids.h"

namespace vantrel::panel {

STDMETHODIMP CVantrelPlugin::QueryContextMenu(HMENU menu, UINT /*index*/, UINT firstId, UINT /*lastId*/,
                                              UINT /*flags*/) {
  const std::u16string text = LoadResourceText(IDS_INVERT);
  AppendMenuW(menu, MF_STRING, firstId, text.c_str());
  if (invert_ != VARIANT_FALSE) CheckMenuItem(menu, firstId, MF_BYCOMMAND | MF_CHECKED);
  return S_OK;  // not a count of entries: the host numbers the plug-in's entries itself
}

STDMETHODIMP CVantrelPlugin::InvokeCommand(LPCMINVOKECOMMANDINFO info) {
  // The verb is the entry's offset from firstId; the plug-in has the one entry, at 0.
  if (info != nullptr && info->lpVerb == nullptr) {
    invert_ = invert_ != VARIANT_FALSE ? VARIANT_FALSE : VARIANT_TRUE;
    RefreshItems();
    UpdateTitle();
  }
  return S_OK;
}

STDMETHODIMP CVantrelPlugin::GetCommandString(UINT_PTR, UINT, UINT*, LPSTR, UINT) { return E_NOTIMPL; }

}  // namespace vantrel::panel
