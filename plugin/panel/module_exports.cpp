// The library's class table and its COM exports.
#include "platform/comkit/comkit.h"
#include "plugin/panel/vantrel_plugin.h"
#include "plugin/setup/vantrel_property_page.h"

namespace {

// Pairs each CLSID with its implementing class; DllGetClassObject passes the whole table on, so
// another creatable class needs a row here.
constexpr vantrel::comkit::ClassEntry kClasses[] = {
    vantrel::comkit::ClassOf<vantrel::panel::CVantrelPlugin>(CLSID_VantrelPlugin),
    vantrel::comkit::ClassOf<vantrel::setup::CVantrelPropertyPage>(CLSID_VantrelPropertyPage),
};

}  // namespace

extern "C" [[gnu::visibility("default")]] HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return vantrel::comkit::ThisModule().GetClassObject(kClasses, clsid, iid, out);
}

// S_OK lets COM unload the library, S_FALSE keeps it loaded.
extern "C" [[gnu::visibility("default")]] HRESULT DllCanUnloadNow() {
  return vantrel::comkit::ThisModule().CanUnloadNow();
}
