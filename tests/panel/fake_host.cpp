/*
 * Plays the host to a plug-in and records what it is told. The item setters store the value and
 * append a line to one process-wide log, while the getters read back without logging, so a test
 * can check either the final state or the exact order of calls. Registering the class objects lets
 * the plug-in create these fakes through ordinary COM activation, and the service factory notes
 * the newest service so that tests can reach its rows. The listening socket stands apart from this
 * and needs no COM.
 */
#include "tests/panel/fake_host.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/base/wstring.h"
#include "platform/com/bstr.h"
#include "platform/com/classes.h"

namespace panel_test {

namespace {

// Holds no reference, so it may be used only while the service it names is alive. FakeHostClasses
// sets it to null when it is built and again when it goes.
FakePanelService* lastService = nullptr;

// The caller owns the new string and frees it with SysFreeString. The length is passed along, so a
// null character inside the text does not cut it short.
HRESULT Copy(const std::u16string& from, BSTR* to) {
  *to = SysAllocStringLen(from.data(), static_cast<UINT>(from.size()));
  return S_OK;
}

}  // namespace

// One log for the whole process, built on first use. It is not emptied between tests here, so a
// test comparing the complete log clears it first.
HostCalls& Calls() {
  static HostCalls calls;
  return calls;
}

std::string Utf8(std::u16string_view text) { return vantrel::WideToUtf8(text); }

std::vector<std::string> HostCalls::Named(const std::string& method) const {
  std::vector<std::string> out;
  // The "(" belongs to the match: "PutTitle(" finds PutTitle calls and leaves out
  // "PutTitleLine(...)", which shares the prefix.
  for (const auto& call : calls)
    if (call.rfind(method + "(", 0) == 0) out.push_back(call);
  return out;
}

std::string HostCalls::Last(const std::string& method) const {
  const auto named = Named(method);
  return named.empty() ? std::string() : named.back();
}

STDMETHODIMP FakePanelItem::PutTime(DATE t) {
  time = t;
  // Logged bare, with neither value nor parentheses, so comparing the whole log does not depend on
  // the clock. Named() looks for "PutTime(" and therefore does not return it.
  Calls().Add("PutTime");
  return S_OK;
}
STDMETHODIMP FakePanelItem::GetTime(DATE* t) {
  *t = time;
  return S_OK;
}
STDMETHODIMP FakePanelItem::PutTitleLine(BSTR text) {
  title = std::u16string(vantrel::BstrView(text));
  Calls().Add("PutTitleLine(" + Utf8(title) + ")");
  return S_OK;
}
STDMETHODIMP FakePanelItem::GetTitleLine(BSTR* text) { return Copy(title, text); }
STDMETHODIMP FakePanelItem::PutOrigin(BSTR text) {
  origin = std::u16string(vantrel::BstrView(text));
  Calls().Add("PutOrigin(" + Utf8(origin) + ")");
  return S_OK;
}
STDMETHODIMP FakePanelItem::GetOrigin(BSTR* text) { return Copy(origin, text); }
STDMETHODIMP FakePanelItem::PutValueLine(BSTR text) {
  value = std::u16string(vantrel::BstrView(text));
  Calls().Add("PutValueLine(" + Utf8(value) + ")");
  return S_OK;
}
STDMETHODIMP FakePanelItem::GetValueLine(BSTR* text) { return Copy(value, text); }
STDMETHODIMP FakePanelItem::PutMode(long m) {
  mode = m;
  Calls().Add("PutMode(" + std::to_string(m) + ")");
  return S_OK;
}
STDMETHODIMP FakePanelItem::GetMode(long* m) {
  *m = mode;
  return S_OK;
}
STDMETHODIMP FakePanelItem::PutStyle(long s) {
  style = s;
  Calls().Add("PutStyle(" + std::to_string(s) + ")");
  return S_OK;
}
STDMETHODIMP FakePanelItem::PutLongName(BSTR text) {
  longName = std::u16string(vantrel::BstrView(text));
  Calls().Add("PutLongName(" + Utf8(longName) + ")");
  return S_OK;
}
STDMETHODIMP FakePanelItem::GetStyle(long* s) {
  *s = style;
  return S_OK;
}
STDMETHODIMP FakePanelItem::GetLongName(BSTR* text) { return Copy(longName, text); }
// Zero for every item, so ids cannot tell rows apart.
STDMETHODIMP FakePanelItem::GetItemId(long* id) {
  *id = 0;
  return S_OK;
}

STDMETHODIMP FakePanelService::PutTitle(BSTR title) {
  Calls().Add("PutTitle(" + Utf8(vantrel::BstrView(title)) + ")");
  return S_OK;
}
STDMETHODIMP FakePanelService::PutOptions(long mask, long options) {
  Calls().Add("PutOptions(" + std::to_string(mask) + "," + std::to_string(options) + ")");
  return S_OK;
}
// Logs just whether each picture was given; the pointers are not kept.
STDMETHODIMP FakePanelService::PutIcons(IPicture* small, IPicture* large) {
  Calls().Add(std::string("PutIcons(") + (small ? "small" : "null") + "," + (large ? "large" : "null") + ")");
  return S_OK;
}
STDMETHODIMP FakePanelService::PutAbout(BSTR about) {
  // A null text is logged as "PutAbout(null)", an empty one as "PutAbout()".
  Calls().Add("PutAbout(" + (about ? Utf8(vantrel::BstrView(about)) : std::string("null")) + ")");
  return S_OK;
}
STDMETHODIMP FakePanelService::InsertItem(sb::IPanelItemHandle* item, long flags) {
  // Rows are appended in call order whatever the flags say; the flags go into the log alone.
  rows.emplace_back(item);
  Calls().Add("InsertItem(" + std::to_string(flags) + ")");
  return S_OK;
}
STDMETHODIMP FakePanelService::GetItemCount(long* count) {
  *count = static_cast<long>(rows.size());
  return S_OK;
}
STDMETHODIMP FakePanelService::ClearItems() {
  rows.clear();
  Calls().Add("ClearItems()");
  return S_OK;
}

namespace {

// Made by the factory: remembers the last service so tests can read its rows.
HRESULT CreateService(IUnknown* outer, REFIID iid, void** out) {
  const HRESULT hr = comkit::CreateInstance<FakePanelService>(outer, iid, out);
  if (SUCCEEDED(hr)) {
    // The non-delegating unknown of an aggregated ComObject answers IPanel from its own table.
    ComPtr<sb::IPanel> panel;
    static_cast<IUnknown*>(*out)->QueryInterface(sb::IID_IPanel, panel.put_void());
    // The cast relies on this factory having just made the object. The reference in panel ends
    // with this block, leaving a plain pointer that does not prolong the service's life.
    lastService = static_cast<FakePanelService*>(panel.Get());
  }
  return hr;
}

}  // namespace

FakePanelService* LastPanelService() { return lastService; }

FakeHostClasses::FakeHostClasses() {
  lastService = nullptr;
  auto service = comkit::MakeClassFactory(&CreateService);
  // Items need no recording factory, since tests reach them through the service's rows.
  auto item = comkit::MakeClassFactory<FakePanelItem>();
  CoRegisterClassObject(sb::CLSID_PanelService, service.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                        &serviceCookie_);
  CoRegisterClassObject(sb::CLSID_PanelItem, item.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &itemCookie_);
}

FakeHostClasses::~FakeHostClasses() {
  // The cookies from registration are what COM needs to withdraw the two factories, so this must
  // run while COM is still initialised.
  CoRevokeClassObject(serviceCookie_);
  CoRevokeClassObject(itemCookie_);
  lastService = nullptr;
}

ListeningSite::ListeningSite() {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  // The port in address is zero, so bind picks a free one and getsockname, which must come after
  // it, reads back which. With a backlog of 64 the system completes connections by itself, so
  // clients see themselves connected though accept is never called.
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(socket_, 64) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("no listening socket");
  port_ = ntohs(address.sin_port);
}

ListeningSite::~ListeningSite() {
  if (socket_ >= 0) ::close(socket_);
}

}  // namespace panel_test
