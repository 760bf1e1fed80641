// Structured storage, as far as an embedded object's persistence reaches it.
//
// Replaces: IStorage, declared in slot order with its standard IID, with the STGM_ mode flags
// and the STG_E_ codes its callers test. Only declarations: there is no compound file here; a
// container brings its own storage, and the class library saves an object into a stream of it
// (IPersistStorage, platform/comkit/persist.h).
// Leaves out: compound files (StgCreateDocfile and the rest), IEnumSTATSTG (named only),
// property sets, transactions.
// Fails: nothing here runs.
#pragma once

#include "platform/com/interface_id.h"
#include "platform/com/stream.h"

constexpr IID IID_IStorage = vantrel::GuidLiteral("{0000000B-0000-0000-C000-000000000046}");

constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
constexpr DWORD STGM_CREATE = 0x00001000;

constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050u);

using SNB = OLECHAR**;
struct IEnumSTATSTG;

// Slots 3 (CreateStream) to 17 (Stat), in this order.
struct IStorage : IUnknown {
  STDMETHOD(CreateStream)(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream** stream) PURE;
  STDMETHOD(OpenStream)(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2, IStream** stream) PURE;
  STDMETHOD(CreateStorage)(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2, IStorage** storage) PURE;
  STDMETHOD(OpenStorage)(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                         IStorage** storage) PURE;
  STDMETHOD(CopyTo)(DWORD excludedIids, const IID* excluded, SNB excludeNames, IStorage* target) PURE;
  STDMETHOD(MoveElementTo)(const OLECHAR* name, IStorage* target, const OLECHAR* newName, DWORD flags) PURE;
  STDMETHOD(Commit)(DWORD flags) PURE;
  STDMETHOD(Revert)() PURE;
  STDMETHOD(EnumElements)(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** elements) PURE;
  STDMETHOD(DestroyElement)(const OLECHAR* name) PURE;
  STDMETHOD(RenameElement)(const OLECHAR* oldName, const OLECHAR* newName) PURE;
  STDMETHOD(SetElementTimes)(const OLECHAR* name, const FILETIME* created, const FILETIME* accessed,
                             const FILETIME* modified) PURE;
  STDMETHOD(SetClass)(REFCLSID clsid) PURE;
  STDMETHOD(SetStateBits)(DWORD bits, DWORD mask) PURE;
  STDMETHOD(Stat)(STATSTG* stat, DWORD flags) PURE;
};
using LPSTORAGE = IStorage*;

VANTREL_DECLARE_IID(IStorage, IID_IStorage)
