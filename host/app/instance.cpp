/*
 * Runs one plug-in from a stored record: Start creates it, connects its site, panel and observer
 * and loads its settings, SaveTo writes changed settings to the store, and Stop takes the
 * connections down. Three fields govern saving: baseline_ holds the bytes the plug-in gave after
 * starting or at the last write, refused_ marks stored settings it could not load, and revision_
 * goes to the store with each write. The order of steps in Start and Stop matters because the
 * plug-in is handed pointers back to the host's site.
 */
#include "host/app/instance.h"

#include <cstdio>
#include <cstring>

#include "host/app/shell_ids.h"
#include "platform/base/wstring.h"
#include "platform/com/com.h"

namespace vantrel::sidebar {

// Gives for example "0x80004005 (E_FAIL)", or the code alone when HresultName has no name for it.
// The ten characters and their terminator fit in the buffer.
std::string DescribeHresult(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  const std::string_view name = HresultName(hr);
  return name.empty() ? std::string(code) : std::string(code) + " (" + std::string(name) + ")";
}

namespace {

// A null result comes with the failure in hr, which Start relies on to mark the settings as
// refused.
ComPtr<IStream> StreamOver(const std::vector<std::uint8_t>& bytes, HRESULT& hr) {
  ComPtr<IStream> stream;
  // TRUE makes the stream free its memory when it is released.
  hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
  if (FAILED(hr)) return nullptr;
  ULONG written = 0;
  hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  if (FAILED(hr)) return nullptr;
  // Writing leaves the position at the end, and Load would find nothing to read without this
  // rewind.
  LARGE_INTEGER start{};
  hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
  if (FAILED(hr)) return nullptr;
  return stream;
}

}  // namespace

std::unique_ptr<PluginInstance> PluginInstance::Start(const InstanceRecord& record, SiteOwner& owner,
                                                      std::string& error) {
  std::unique_ptr<PluginInstance> instance(new PluginInstance());
  instance->name_ = record.name;
  instance->revision_ = record.revision;
  const auto clsid = ParseGuid(std::string_view(record.clsid));
  if (!clsid) {
    error = record.name + ": \"" + record.clsid + "\" is not a CLSID";
    return nullptr;
  }
  HRESULT hr = CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, instance->plugin_.put_void());
  if (FAILED(hr)) {
    error = record.name + ": cannot create the plug-in " + record.clsid + ": " + DescribeHresult(hr);
    return nullptr;
  }

  // Site and panel service come first: a plug-in sets its panel up while it takes its settings,
  // and it can only do that once the panel service exists.
  instance->site_ = comkit::MakeObject<CInstanceSite>(&owner);
  if (!instance->site_) {
    error = record.name + ": out of memory";
    instance->Stop();
    return nullptr;
  }
  if (auto withSite = instance->plugin_.As<IObjectWithSite>())
    withSite->SetSite(static_cast<IPanelSite*>(instance->site_.Get()));

  // The first request the plug-in does not answer itself makes it create the panel service.
  hr = instance->plugin_.As(IID_IPanel, instance->panel_.put());
  // Asked only when the first request succeeded, so hr keeps the first failure for the message.
  if (SUCCEEDED(hr)) hr = instance->plugin_.As(IID_IPanelHost, instance->panelHost_.put());
  if (FAILED(hr)) {
    error = record.name + ": the plug-in has no sidebar panel (is the sidebar installed?): " + DescribeHresult(hr);
    instance->Stop();
    return nullptr;
  }
  instance->panelHost_->SetObserver(static_cast<IPanelObserver*>(instance->site_.Get()));

  // A plug-in that cannot take its stored settings starts from what it could read, as its
  // contract says; the host keeps running it, and keeps the stored bytes as they are.
  if (auto persist = instance->plugin_.As<IPersistStreamInit>()) {
    // No stored bytes means a fresh start: the plug-in gets InitNew instead of Load, and refused_
    // is not set.
    if (record.settings.empty()) {
      hr = persist->InitNew();
    } else {
      ComPtr<IStream> stream = StreamOver(record.settings, hr);
      // When the stream could not be made, hr still holds that error, and the settings count as
      // refused too.
      if (stream) hr = persist->Load(stream.Get());
      instance->refused_ = FAILED(hr);
    }
    instance->loadResult_ = hr;
  }
  // The baseline is what the plug-in writes itself right after loading, not the stored bytes, so a
  // plug-in that merely writes the same settings differently does not cause a save.
  std::vector<std::uint8_t> started;
  std::string ignored;  // a plug-in that cannot save now is asked again at each save
  if (instance->SaveBytes(started, ignored)) instance->baseline_ = std::move(started);
  return instance;
}

PluginInstance::~PluginInstance() { Stop(); }

// Can run more than once, as when Start fails and the destructor follows, because each step tests
// its pointer. The observer and the site are withdrawn while the interfaces needed for it are
// still held, and the site is detached only after the plug-in is released.
void PluginInstance::Stop() {
  if (panelHost_) panelHost_->SetObserver(nullptr);
  panelHost_.Reset();
  panel_.Reset();
  if (plugin_) {
    if (auto withSite = plugin_.As<IObjectWithSite>()) withSite->SetSite(nullptr);
  }
  plugin_.Reset();
  if (site_) site_->Detach();
  site_.Reset();
}

bool PluginInstance::SaveBytes(std::vector<std::uint8_t>& bytes, std::string& error) {
  bytes.clear();
  auto persist = plugin_.As<IPersistStreamInit>();
  // The empty bytes become the baseline in Start, so SaveTo then finds such a plug-in unchanged
  // each time.
  if (!persist) return true;  // nothing to keep
  ComPtr<IStream> stream;
  HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
  if (SUCCEEDED(hr)) hr = persist->Save(stream.Get(), TRUE);
  ULARGE_INTEGER end{};
  // The stream started empty, so the position after Save is the number of bytes written.
  if (SUCCEEDED(hr)) hr = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end);
  // Checked before the resize, so an oversized stream costs no second buffer.
  if (SUCCEEDED(hr) && end.QuadPart > kMaxSettingsBytes) hr = E_OUTOFMEMORY;
  // Read back through the stream itself, so no lock on its memory is left to undo.
  ULONG read = 0;
  if (SUCCEEDED(hr)) {
    bytes.resize(static_cast<std::size_t>(end.QuadPart));
    hr = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  }
  // An empty stream skips the read, and read and size are then both 0 in the next check.
  if (SUCCEEDED(hr) && !bytes.empty()) hr = stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  if (SUCCEEDED(hr) && read != bytes.size()) hr = STG_E_READFAULT;
  if (FAILED(hr)) {
    bytes.clear();
    error = name_ + ": the plug-in could not save its settings: " + DescribeHresult(hr);
    return false;
  }
  return true;
}

// baseline_ stays as it is, so the next SaveTo still compares with the bytes from the last start
// or write.
void PluginInstance::Stored(std::int64_t revision) {
  revision_ = revision;
  refused_ = false;
}

// With a baseline of {1, 2}, saving {1, 2} again returns kUnchanged, while {1, 3} is written and
// becomes the new baseline.
PluginInstance::Saved PluginInstance::SaveTo(Store& store, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!SaveBytes(bytes, error)) return Saved::kFailed;
  // Without a stream to compare with, refused settings stay as they are; others are written.
  if (baseline_ ? bytes == *baseline_ : refused_) return Saved::kUnchanged;
  if (!store.SaveSettings(name_, bytes, revision_, refused_)) {
    // On a failed write baseline_ and refused_ keep their values, so the next save finds the same
    // difference and tries again.
    error = name_ + ": " + store.Error();
    switch (store.Failure()) {
      case StoreFailure::kLocked:
        return Saved::kLocked;
      case StoreFailure::kChanged:
        return Saved::kChanged;
      default:
        return Saved::kFailed;
    }
  }
  baseline_ = std::move(bytes);
  refused_ = false;
  return Saved::kWritten;
}

void PluginInstance::NotifyDisplayState(long state) {
  // Plug-ins without this interface are passed over silently.
  if (auto notify = plugin_.As<IPanelNotify>()) notify->NotifyDisplayState(state);
}

bool PluginInstance::SetProperty(const std::string& property, const std::string& value, std::string& error) {
  auto dispatch = plugin_.As<IDispatch>();
  if (!dispatch) {
    error = name_ + ": the plug-in has no properties to set";
    return false;
  }
  // Kept in a variable because GetIDsOfNames takes a pointer to writable characters that must live
  // through the call.
  std::u16string name = Utf8ToWide(property);
  LPOLESTR names[] = {name.data()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) {
    error = name_ + ": the plug-in has no property " + property;
    return false;
  }
  UniqueVariant argument;
  // The value is passed as text whatever the property's type, so "5" arrives as a string and
  // converting it is up to the plug-in.
  argument->vt = VT_BSTR;
  argument->bstrVal = SysAllocString(Utf8ToWide(value).c_str());
  // Automation requires the new value of a property put to be a named argument with this id.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{};
  params.rgvarg = argument.get();
  params.cArgs = 1;
  params.rgdispidNamedArgs = &named;
  params.cNamedArgs = 1;
  hr = dispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
  if (FAILED(hr)) {
    error = name_ + ": setting " + property + " failed: " + DescribeHresult(hr);
    return false;
  }
  return true;
}

}  // namespace vantrel::sidebar
