// The library's COM exports. The class table is empty until the control class joins it, so
// every class request answers CLASS_E_CLASSNOTAVAILABLE; the type library is served already.
#include <span>

#include "platform/comkit/comkit.h"

namespace {

constexpr std::span<const vantrel::comkit::ClassEntry> kClasses{};

}  // namespace

extern "C" [[gnu::visibility("default")]] HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return vantrel::comkit::ThisModule().GetClassObject(kClasses, clsid, iid, out);
}

extern "C" [[gnu::visibility("default")]] HRESULT DllCanUnloadNow() {
  return vantrel::comkit::ThisModule().CanUnloadNow();
}
