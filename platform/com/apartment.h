// Apartments: which threads may use COM.
//
// Replaces: CoInitialize, CoInitializeEx and CoUninitialize. Each thread counts its own
// initializations; the first sets the thread's model, later ones with the same model return
// S_FALSE, and CoUninitialize undoes one. Apartment-threaded objects are used on the thread that
// made them, so no call is ever marshalled and no message loop is needed by COM itself.
// Leaves out: the implicit multi-threaded apartment (a thread that never initialized COM cannot
// create objects even when another thread joined the MTA), message filters, CoInitializeSecurity.
// Fails: RPC_E_CHANGED_MODE when a thread asks for the other model; E_INVALIDARG for unknown
// flags. Calls that need COM on a thread that has not initialized it give CO_E_NOTINITIALIZED.
#pragma once

#include "platform/base/wintypes.h"

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
constexpr DWORD COINIT_SPEED_OVER_MEMORY = 0x8;

extern "C" HRESULT CoInitialize(LPVOID reserved);
extern "C" HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
extern "C" void CoUninitialize();

namespace vantrel {
// True while the calling thread has COM initialized.
bool IsComInitialized();
}  // namespace vantrel
