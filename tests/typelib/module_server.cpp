// A server library whose objects serve IDispatch from its own type library.
#include "module_probe.h"
#include "platform/comkit/comkit.h"
#include "platform/comkit/dispatch_impl.h"

namespace {

namespace comkit = vantrel::comkit;

class CModuleProbe : public comkit::ObjectRoot,
                     public comkit::DispatchImpl<IModuleProbe, &IID_IModuleProbe, &LIBID_ModuleProbeLib, 2, 0> {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CModuleProbe>()
        .Entry<IModuleProbe>(IID_IModuleProbe)
        .Entry<IDispatch, IModuleProbe>(IID_IDispatch);
  }
  STDMETHODIMP get_Origin(BSTR* value) override {
    *value = SysAllocString(u"server library");
    return *value ? S_OK : E_OUTOFMEMORY;
  }
};

}  // namespace

// For the tests: one object, handed out as its IDispatch.
extern "C" [[gnu::visibility("default")]] HRESULT CreateModuleProbe(IDispatch** out) {
  auto object = comkit::MakeObject<CModuleProbe>();
  if (!object) return E_OUTOFMEMORY;
  return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}
