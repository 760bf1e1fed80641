// Stream and storage persistence of a class's property map: the mix-ins.
//
// PersistStreamInitImpl<CWidget, CLSID_Widget> is IPersistStreamInit over the class's property
// map (property_map.h), with the object's dirty flag: Load and a Save that clears it leave the
// object clean, SetDirty marks a change. PersistStorageImpl<CWidget> is IPersistStorage over
// the class's IPersistStreamInit, so both write the same bytes: the properties go into the
// storage's stream "Contents", and IsDirty, GetClassID and InitNew are the stream side's.
//   class CWidget : public comkit::ObjectRoot, public IWidget,
//                   public comkit::PersistStreamInitImpl<CWidget, CLSID_Widget>,
//                   public comkit::PersistStorageImpl<CWidget> {
//     ... .Entry<IPersistStreamInit>().Entry<IPersistStorage>().Entry<IPersist, IPersistStreamInit>() ...
//   };
// Leaves out: keeping the storage between Save and SaveCompleted (the object holds none, so
// SaveCompleted and HandsOffStorage have nothing to do), the scribble and hands-off states.
// Fails: E_POINTER for a null stream, storage or size; the property stream's errors
// (property_stream.h), which leave the object as it was; the storage's own errors for a
// "Contents" stream it cannot open or create (STG_E_FILENOTFOUND when it has none to load).
#pragma once

#include "platform/comkit/persist.h"
#include "platform/comkit/property_map.h"

namespace vantrel::comkit {

inline constexpr OLECHAR kContentsStreamName[] = u"Contents";

template <class T, CLSID Clsid>
class PersistStreamInitImpl : public IPersistStreamInit {
 public:
  STDMETHODIMP GetClassID(CLSID* clsid) override {
    if (clsid == nullptr) return E_POINTER;
    *clsid = Clsid;
    return S_OK;
  }
  STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
  STDMETHODIMP Load(LPSTREAM stream) override {
    if (stream == nullptr) return E_POINTER;
    const HRESULT hr = LoadProperties(static_cast<T&>(*this), stream);
    if (SUCCEEDED(hr)) dirty_ = false;
    return hr;
  }
  STDMETHODIMP Save(LPSTREAM stream, BOOL clearDirty) override {
    if (stream == nullptr) return E_POINTER;
    const HRESULT hr = SaveProperties(static_cast<const T&>(*this), stream);
    if (SUCCEEDED(hr) && clearDirty) dirty_ = false;
    return hr;
  }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override {
    if (size == nullptr) return E_POINTER;
    size->QuadPart = PropertiesSize(static_cast<const T&>(*this));
    return S_OK;
  }
  STDMETHODIMP InitNew() override {
    dirty_ = false;
    return S_OK;
  }

  void SetDirty(bool dirty) { dirty_ = dirty; }

 private:
  bool dirty_ = false;
};

template <class T>
class PersistStorageImpl : public IPersistStorage {
 public:
  STDMETHODIMP GetClassID(CLSID* clsid) override { return StreamSide()->GetClassID(clsid); }
  STDMETHODIMP IsDirty() override { return StreamSide()->IsDirty(); }
  STDMETHODIMP InitNew(IStorage* storage) override {
    if (storage == nullptr) return E_POINTER;
    return StreamSide()->InitNew();
  }
  STDMETHODIMP Load(IStorage* storage) override {
    if (storage == nullptr) return E_POINTER;
    ComPtr<IStream> stream;
    const HRESULT hr =
        storage->OpenStream(kContentsStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
    if (FAILED(hr)) return hr;
    return StreamSide()->Load(stream.Get());
  }
  STDMETHODIMP Save(IStorage* storage, BOOL /*sameAsLoad*/) override {
    if (storage == nullptr) return E_POINTER;
    ComPtr<IStream> stream;
    const HRESULT hr = storage->CreateStream(kContentsStreamName, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE,
                                             0, 0, stream.put());
    if (FAILED(hr)) return hr;
    return StreamSide()->Save(stream.Get(), TRUE);
  }
  STDMETHODIMP SaveCompleted(IStorage* /*storage*/) override { return S_OK; }
  STDMETHODIMP HandsOffStorage() override { return S_OK; }

 private:
  IPersistStreamInit* StreamSide() { return static_cast<IPersistStreamInit*>(static_cast<T*>(this)); }
};

}  // namespace vantrel::comkit
