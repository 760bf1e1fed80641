/*
 * Keeps named streams in a vector of name and stream pairs, each stream backed by its own global
 * memory block. CreateStream adds or replaces a pair and OpenStream hands out a clone, so readers
 * share the bytes but not the seek position. The remaining storage methods refuse with one error
 * code, so code under test that relies on them fails visibly. StreamNames reaches past the
 * interface to the concrete class and therefore works only on storages made here.
 */
#include "tests/comkit/memory_storage.h"

#include <algorithm>
#include <utility>

namespace comkit_test {

namespace comkit = vantrel::comkit;
using vantrel::ComPtr;

namespace {

class CMemoryStorage : public comkit::ObjectRoot, public IStorage {
 public:
  static constexpr auto Interfaces() { return comkit::InterfaceTable<CMemoryStorage>().Entry<IStorage>(); }

  STDMETHODIMP CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** stream) override {
    if (name == nullptr || stream == nullptr) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    auto found = Find(name);
    // An existing name is refused before anything is allocated, and only STGM_CREATE gets past
    // this point with a match.
    if (found != streams_.end() && (mode & STGM_CREATE) == 0) return STG_E_FILEALREADYEXISTS;
    ComPtr<IStream> made;
    // A null handle makes the call allocate the memory itself, and TRUE frees it when the last
    // reference to the stream goes. The new stream is made before the list is touched, so a
    // failure leaves an existing stream of that name in place.
    const HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, made.put());
    if (FAILED(hr)) return hr;
    // Replacing in place keeps the name's position in the list. The list holds its own reference,
    // and the caller receives the one detached below.
    if (found != streams_.end())
      found->second = made;
    else
      streams_.emplace_back(name, made);
    *stream = made.Detach();
    return S_OK;
  }
  STDMETHODIMP OpenStream(const OLECHAR* name, void*, DWORD, DWORD, IStream** stream) override {
    if (name == nullptr || stream == nullptr) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    auto found = Find(name);
    if (found == streams_.end()) return STG_E_FILENOTFOUND;
    ComPtr<IStream> clone;
    HRESULT hr = found->second->Clone(clone.put());
    // A clone starts at the seek position of its source. After 10 bytes are written through the
    // created stream the clone would begin at offset 10 and read nothing, hence the rewind.
    if (SUCCEEDED(hr)) hr = clone->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) return hr;
    *stream = clone.Detach();
    return S_OK;
  }
  STDMETHODIMP CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage**) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP OpenStorage(const OLECHAR*, IStorage*, DWORD, SNB, DWORD, IStorage**) override {
    return STG_E_INVALIDFUNCTION;
  }
  STDMETHODIMP CopyTo(DWORD, const IID*, SNB, IStorage*) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  STDMETHODIMP Commit(DWORD) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP Revert() override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP DestroyElement(const OLECHAR*) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP RenameElement(const OLECHAR*, const OLECHAR*) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) override {
    return STG_E_INVALIDFUNCTION;
  }
  STDMETHODIMP SetClass(REFCLSID) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP SetStateBits(DWORD, DWORD) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP Stat(STATSTG*, DWORD) override { return STG_E_INVALIDFUNCTION; }

  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    for (const auto& s : streams_) names.push_back(s.first);
    return names;
  }

 private:
  using Streams = std::vector<std::pair<std::u16string, ComPtr<IStream>>>;
  Streams::iterator Find(const OLECHAR* name) {
    // Names match exactly, with case counted. With no match the result is streams_.end(), which
    // both callers test before using it.
    return std::find_if(streams_.begin(), streams_.end(), [&](const auto& s) { return s.first == name; });
  }
  Streams streams_;
};

}  // namespace

ComPtr<IStorage> MakeMemoryStorage() { return ComPtr<IStorage>(comkit::MakeObject<CMemoryStorage>()); }

std::vector<std::u16string> StreamNames(IStorage* storage) {
  // The cast is unchecked: the pointer must come from MakeMemoryStorage, and any other IStorage
  // gives undefined behaviour.
  return static_cast<vantrel::comkit::ComObject<CMemoryStorage>*>(storage)->Names();
}

}  // namespace comkit_test
