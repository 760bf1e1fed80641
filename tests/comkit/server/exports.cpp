// The test server library's class table and exports.
#include "tests/comkit/server/classes.h"

namespace {

using namespace comkit_test_server;

constexpr comkit::ClassEntry kClasses[] = {
    comkit::ClassOf<CTestWidget>(CLSID_TestWidget),
    comkit::ClassOf<CTestLoner>(CLSID_TestLoner),
    comkit::ClassOf<CTestWidget>(CLSID_TestLateInner),
};

}  // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return comkit::ThisModule().GetClassObject(kClasses, clsid, iid, out);
}

extern "C" HRESULT DllCanUnloadNow() { return comkit::ThisModule().CanUnloadNow(); }

// For the tests only: what the module believes its instance handle is.
extern "C" HINSTANCE ComkitTestServerInstance() { return comkit::ThisModule().Instance(); }
