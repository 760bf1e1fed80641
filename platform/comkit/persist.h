// The persistence interfaces a comkit class implements with its property map.
//
// Declared here because the class library is where they are implemented; the platform's COM
// layer has the stream they read and write (platform/com/stream.h), platform/ole the storage.
#pragma once

#include "platform/com/stream.h"
#include "platform/com/interface_id.h"
#include "platform/ole/storage.h"

constexpr IID IID_IPersist = vantrel::GuidLiteral("{0000010C-0000-0000-C000-000000000046}");
constexpr IID IID_IPersistStreamInit = vantrel::GuidLiteral("{7FD52380-4E07-101B-AE2D-08002B2EC713}");
constexpr IID IID_IPersistStorage = vantrel::GuidLiteral("{0000010A-0000-0000-C000-000000000046}");

struct IPersist : IUnknown {
  STDMETHOD(GetClassID)(CLSID* clsid) PURE;
};
using LPPERSIST = IPersist*;

struct IPersistStreamInit : IPersist {
  STDMETHOD(IsDirty)() PURE;
  STDMETHOD(Load)(LPSTREAM stream) PURE;
  STDMETHOD(Save)(LPSTREAM stream, BOOL clearDirty) PURE;
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) PURE;
  STDMETHOD(InitNew)() PURE;
};
using LPPERSISTSTREAMINIT = IPersistStreamInit*;

struct IPersistStorage : IPersist {
  STDMETHOD(IsDirty)() PURE;
  STDMETHOD(InitNew)(IStorage* storage) PURE;
  STDMETHOD(Load)(IStorage* storage) PURE;
  STDMETHOD(Save)(IStorage* storage, BOOL sameAsLoad) PURE;
  STDMETHOD(SaveCompleted)(IStorage* storage) PURE;
  STDMETHOD(HandsOffStorage)() PURE;
};
using LPPERSISTSTORAGE = IPersistStorage*;

VANTREL_DECLARE_IID(IPersist, IID_IPersist)
VANTREL_DECLARE_IID(IPersistStreamInit, IID_IPersistStreamInit)
VANTREL_DECLARE_IID(IPersistStorage, IID_IPersistStorage)
