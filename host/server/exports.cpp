// The host library's class table and exports.
#include "host/server/dispatch_base.h"
#include "host/server/panel_item.h"
#include "host/server/panel_service.h"
#include "host/server/registrar.h"
#include "host/server/resource_ids.h"
#include "platform/comkit/registrar/registrar.h"
#include "platform/registry/transaction.h"

namespace {

using namespace vantrel;
using namespace vantrel::sidebar;

// DllGetClassObject serves classes from this table alone, while registration goes by kScripts, so
// a new class needs an entry in both.
constexpr comkit::ClassEntry kClasses[] = {
    comkit::ClassOf<CPanelService>(CLSID_PanelService),
    comkit::ClassOf<CPanelItem>(CLSID_PanelItem),
    comkit::ClassOf<CPluginRegistrar>(CLSID_PluginRegistrar),
    comkit::ClassOf<CDispatchBase>(CLSID_DispatchBase),
};

constexpr UINT kScripts[] = {IDR_PANEL_SERVICE, IDR_PANEL_ITEM, IDR_PLUGIN_REGISTRAR, IDR_DISPATCH_BASE};

// All the scripts in one registry transaction: an install that fails part-way leaves none of
// the classes half-registered.
HRESULT RunScripts(bool registering) {
  // Opened before the first script runs, so a registry that gives no transaction stops the work
  // with nothing written.
  RegistryTransaction transaction;
  if (transaction.Status() != ERROR_SUCCESS) return HRESULT_FROM_WIN32(static_cast<DWORD>(transaction.Status()));
  for (const UINT script : kScripts) {
    const HRESULT hr = comkit::UpdateRegistryFromResource(comkit::ThisModule().Instance(), script, registering,
                                                          {{u"APPID", u""}});
    // Leaves without Commit. If the third of the four scripts fails, the fourth is not run and the
    // first two are not committed.
    if (FAILED(hr)) return hr;
  }
  // HRESULT_FROM_WIN32 turns ERROR_SUCCESS into S_OK, so success is reported only once the commit
  // itself has succeeded.
  return HRESULT_FROM_WIN32(static_cast<DWORD>(transaction.Commit()));
}

}  // namespace

#define VANTREL_EXPORT extern "C" [[gnu::visibility("default")]]

VANTREL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return comkit::ThisModule().GetClassObject(kClasses, clsid, iid, out);
}
VANTREL_EXPORT HRESULT DllCanUnloadNow() { return comkit::ThisModule().CanUnloadNow(); }
VANTREL_EXPORT HRESULT DllRegisterServer() { return RunScripts(true); }
VANTREL_EXPORT HRESULT DllUnregisterServer() { return RunScripts(false); }
