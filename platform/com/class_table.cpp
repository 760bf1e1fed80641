/*
 * Holds the process's registered class objects in one list guarded by a mutex. Registering stores
 * a counted reference and hands out a cookie, a look-up adds a further reference for its caller,
 * and revoking by cookie removes the entry and gives up the table's reference.
 */
#include "platform/com/class_table.h"

#include <mutex>
#include <vector>

#include "platform/com/apartment.h"
#include "platform/com/classes.h"

namespace vantrel::com {

namespace {

struct Registration {
  DWORD cookie;
  CLSID clsid;
  IUnknown* object;
  DWORD context;
};

struct Table {
  std::mutex mutex;
  std::vector<Registration> entries;
  // Starts at 1, so the first cookie differs from the 0 that CoRegisterClassObject stores when COM
  // is not initialized.
  DWORD nextCookie = 1;
};

Table& TheTable() {
  static Table* table = new Table;  // never destroyed: libraries may revoke during exit
  return *table;
}

}  // namespace

IUnknown* FindRegisteredClass(REFCLSID clsid, DWORD context) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  for (const Registration& r : t.entries) {
    // One shared context bit is enough, and the earliest registration wins when a class is
    // registered twice.
    if (r.clsid == clsid && (r.context & context) != 0) {
      // Taken while the lock is held: afterwards another thread could revoke the entry and release
      // the table's reference, which may be the last.
      r.object->AddRef();
      return r.object;
    }
  }
  return nullptr;
}

}  // namespace vantrel::com

extern "C" HRESULT CoRegisterClassObject(REFCLSID clsid, LPUNKNOWN object, DWORD context, DWORD /*flags*/,
                                         LPDWORD cookie) {
  if (object == nullptr || cookie == nullptr) return E_INVALIDARG;
  *cookie = 0;
  if (!vantrel::IsComInitialized()) return CO_E_NOTINITIALIZED;
  // A class registered for the local server context serves this process's in-process requests.
  if ((context & CLSCTX_LOCAL_SERVER) != 0) context |= CLSCTX_INPROC_SERVER;
  // This is the table's own reference, which CoRevokeClassObject releases.
  object->AddRef();
  auto& t = vantrel::com::TheTable();
  std::lock_guard lock(t.mutex);
  *cookie = t.nextCookie++;
  t.entries.push_back({*cookie, clsid, object, context});
  return S_OK;
}

extern "C" HRESULT CoRevokeClassObject(DWORD cookie) {
  IUnknown* object = nullptr;
  {
    auto& t = vantrel::com::TheTable();
    std::lock_guard lock(t.mutex);
    for (auto it = t.entries.begin(); it != t.entries.end(); ++it) {
      if (it->cookie == cookie) {
        object = it->object;
        t.entries.erase(it);
        break;
      }
    }
  }
  if (object == nullptr) return CO_E_OBJNOTREG;
  object->Release();  // outside the lock: the object's destructor may call back into COM
  return S_OK;
}
