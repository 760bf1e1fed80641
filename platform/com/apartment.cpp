/*
 * Keeps, for each thread, how many COM initializations are outstanding and which model they share.
 * The state is thread-local, so it needs no lock.
 */
#include "platform/com/apartment.h"

#include "platform/com/comerrors.h"

namespace {

struct Apartment {
  unsigned count = 0;
  DWORD model = COINIT_APARTMENTTHREADED;
};
thread_local Apartment t_apartment;

constexpr DWORD kKnownFlags = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE | COINIT_SPEED_OVER_MEMORY;

}  // namespace

extern "C" HRESULT CoInitializeEx(LPVOID reserved, DWORD flags) {
  if (reserved != nullptr || (flags & ~kKnownFlags) != 0) return E_INVALIDARG;
  const DWORD model = flags & COINIT_APARTMENTTHREADED;
  Apartment& a = t_apartment;
  // The model binds only while the count is above zero; after the last CoUninitialize the thread
  // may choose the other one.
  if (a.count > 0 && a.model != model) return RPC_E_CHANGED_MODE;
  a.model = model;
  return a.count++ == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

extern "C" void CoUninitialize() {
  Apartment& a = t_apartment;
  // A surplus call is ignored, which keeps the unsigned count from wrapping.
  if (a.count > 0) --a.count;
}

bool vantrel::IsComInitialized() { return t_apartment.count > 0; }
