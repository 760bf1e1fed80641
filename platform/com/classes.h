// Finding and creating classes.
//
// Replaces: CoGetClassObject, CoCreateInstance, CoRegisterClassObject, CoRevokeClassObject,
// CoFreeUnusedLibraries(Ex), CLSIDFromProgID and ProgIDFromCLSID. A class is looked for first
// among the class objects this process registered, then in the registry: the default value of
// HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 (or InprocHandler32 for CLSCTX_INPROC_HANDLER)
// names a shared library, which is loaded once with dlopen and asked through its exported
// DllGetClassObject. Loaded libraries stay until CoFreeUnusedLibraries finds that their
// DllCanUnloadNow says S_OK and no call into them is under way. The outer unknown of an
// aggregate is passed to the class factory unchanged.
// Leaves out: out-of-process and remote servers (CLSCTX_LOCAL_SERVER alone finds nothing),
// COSERVERINFO, CoGetInstanceFromFile, single-use registrations (every one is multiple-use),
// CurVer forwarding of version-independent ProgIDs, TreatAs, and the delay before unloading:
// CoFreeUnusedLibraries unloads at once, as a single-threaded apartment may, so a library whose
// objects live in several apartments must not be freed while another thread may still be
// returning from its last Release (the system makes all its objects on one thread).
// Fails: CO_E_NOTINITIALIZED on a thread without COM; REGDB_E_CLASSNOTREG for a class found
// nowhere; HRESULT_FROM_WIN32 of the registry's error when the registry itself cannot be read (then
// nothing is known of the class, so the look-ups say so rather than call it unregistered);
// CO_E_DLLNOTFOUND when the named library does not exist; CO_E_ERRORINDLL when it cannot be loaded
// or has no DllGetClassObject (each load failure writes one debug line naming the library and the
// reason); whatever DllGetClassObject or the factory returns (for example
// CLASS_E_CLASSNOTAVAILABLE, CLASS_E_NOAGGREGATION); CO_E_CLASSSTRING and CLSID_NULL for an unknown
// ProgID; CO_E_OBJNOTREG for an unknown registration cookie.
#pragma once

#include "platform/com/unknown.h"

struct COSERVERINFO;

extern "C" HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* server, REFIID iid, LPVOID* object);
extern "C" HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);

// Takes a reference on object until revoked; cookie identifies the registration.
extern "C" HRESULT CoRegisterClassObject(REFCLSID clsid, LPUNKNOWN object, DWORD context, DWORD flags,
                                         LPDWORD cookie);
extern "C" HRESULT CoRevokeClassObject(DWORD cookie);

extern "C" void CoFreeUnusedLibraries();
extern "C" void CoFreeUnusedLibrariesEx(DWORD delay, DWORD reserved);

extern "C" HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
// The class's ProgID in memory from CoTaskMemAlloc; REGDB_E_CLASSNOTREG when it has none.
extern "C" HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
