// The plug-in's settings stream: version, invert flag and symbol string, in the class library's
// property-map format (comkit/property_stream.h), and its property page.
#include <string>

#include "platform/base/debugout.h"
#include "plugin/panel/vantrel_plugin.h"

namespace vantrel::panel {

namespace {

// A symbol list is a few hundred characters; a length beyond this is a damaged stream, refused
// before anything is allocated for it.
constexpr ULONG kMaxSymbolBytes = ULONG{1} << 20;

// Reads exactly `bytes`; a short read is a damaged stream.
HRESULT ReadExactly(IStream* stream, void* buffer, ULONG bytes) {
  ULONG read = 0;
  const HRESULT hr = stream->Read(buffer, bytes, &read);
  if (FAILED(hr)) return hr;
  return read == bytes ? S_OK : E_FAIL;
}

HRESULT Position(IStream* stream, ULONGLONG& at) {
  ULARGE_INTEGER position{};
  const HRESULT hr = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position);
  at = position.QuadPart;
  return hr;
}

HRESULT SeekTo(IStream* stream, ULONGLONG at) {
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(at);
  return stream->Seek(to, STREAM_SEEK_SET, nullptr);
}

}  // namespace

// Checks the header and the string's length against the stream before the class library reads
// it, so a damaged length never becomes an allocation; the invert flag read on the way is kept
// whatever follows.
HRESULT CVantrelPlugin::ReadSettings(IStream* stream) {
  ULONGLONG start = 0;
  if (HRESULT hr = Position(stream, start); FAILED(hr)) return hr;

  DWORD version = 0;
  if (HRESULT hr = ReadExactly(stream, &version, sizeof(version)); FAILED(hr)) return hr;
  if (version > comkit::kPropertyStreamVersion) return E_FAIL;
  WORD invert = 0;
  if (HRESULT hr = ReadExactly(stream, &invert, sizeof(invert)); FAILED(hr)) return hr;
  invert_ = static_cast<VARIANT_BOOL>(invert);  // as stored: any non-zero value is on

  const ULONGLONG lengthAt = start + sizeof(version) + sizeof(invert);
  ULONG length = 0;
  if (HRESULT hr = ReadExactly(stream, &length, sizeof(length)); FAILED(hr)) return hr;
  STATSTG stat{};
  const bool sized = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME));
  const ULONGLONG left = sized && stat.cbSize.QuadPart > lengthAt + sizeof(length)
                             ? stat.cbSize.QuadPart - lengthAt - sizeof(length)
                             : 0;
  // An odd length or a last character that is not NUL still holds the list (the class library
  // reads the first (N - 2) / 2 characters); a length of one, past the stream or past the cap
  // does not.
  const bool damaged = length == 1 || length > kMaxSymbolBytes || (sized && length > left);
  if (damaged) {
    SeekTo(stream, lengthAt);
    return E_FAIL;
  }

  if (HRESULT hr = SeekTo(stream, start); FAILED(hr)) return hr;
  return comkit::LoadProperties(*this, stream);
}

STDMETHODIMP CVantrelPlugin::Load(LPSTREAM stream) {
  if (stream == nullptr) return E_POINTER;
  const HRESULT hr = ReadSettings(stream);
  if (SUCCEEDED(hr)) {
    dirty_ = FALSE;
    // A stored string may be null as well as empty; either way it becomes a new empty one.
    if (symbols_->Text().empty()) {
      OutputDebugStringA("CVantrelPlugin::Load: strange ...");
      OutputDebugStringW(std::u16string(symbols_->Text()).c_str());
      OutputDebugStringA("\n");
      symbols_->SetText(u"");
    }
  } else {
    symbols_->SetText(u"");
  }
  PostMessageW(window_->Handle(), kSetUpMessage, 0, 0);
  return hr;
}

STDMETHODIMP CVantrelPlugin::Save(LPSTREAM stream, BOOL /*clearDirty*/) {
  if (stream == nullptr) return E_POINTER;
  return comkit::SaveProperties(*this, stream);
}

STDMETHODIMP CVantrelPlugin::GetSizeMax(ULARGE_INTEGER* size) {
  if (size == nullptr) return E_POINTER;
  size->QuadPart = comkit::PropertiesSize(*this);
  return S_OK;
}

STDMETHODIMP CVantrelPlugin::InitNew() {
  symbols_->SetText(u"");
  invert_ = VARIANT_FALSE;
  dirty_ = TRUE;
  return SetUpPanel();
}

STDMETHODIMP CVantrelPlugin::GetClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = CLSID_VantrelPlugin;
  return S_OK;
}

STDMETHODIMP CVantrelPlugin::IsDirty() { return dirty_ ? S_OK : S_FALSE; }

STDMETHODIMP CVantrelPlugin::GetPages(CAUUID* pages) {
  static constexpr auto kPages = comkit::PropertyPages<CVantrelPlugin>();
  return comkit::CopyPages(kPages, pages);
}

}  // namespace vantrel::panel
