// Test support: the host's side of the plug-in, small enough to read in one go.
//
// FakePanelService and FakePanelItem stand in for the host's PanelService and PanelItem: they
// are aggregatable, registered with CoRegisterClassObject under the host's CLSIDs, and write
// every call the plug-in makes into one HostCalls log. FakeSite answers QueryDisplayState with
// whatever state the test sets. ListeningSite is a socket that accepts connections and never
// answers, so the fetcher counts as connected while no quote ever arrives.
#pragma once

#include <string>
#include <vector>

#include "host/contract/sidebar_contract.h"
#include "platform/comkit/comkit.h"

namespace panel_test {

namespace comkit = vantrel::comkit;
using vantrel::ComPtr;
namespace sb = vantrel::sidebar;

// Every call on a fake, as "PutTitle(Tarvane Rovad Vadudaz)", "InsertItem(9)", ...
struct HostCalls {
  std::vector<std::string> calls;
  void Add(std::string call) { calls.push_back(std::move(call)); }
  // The calls of one method name, with their arguments.
  std::vector<std::string> Named(const std::string& method) const;
  std::string Last(const std::string& method) const;
};
HostCalls& Calls();

std::string Utf8(std::u16string_view text);

template <class I>
class DispatchStubs : public I {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};

class FakePanelItem : public comkit::ObjectRoot, public DispatchStubs<sb::IPanelItem>, public sb::IPanelItemHandle {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<FakePanelItem>()
        .Entry<sb::IPanelItem>(sb::IID_IPanelItem)
        .Entry<IDispatch, sb::IPanelItem>(IID_IDispatch)
        .Entry<sb::IPanelItemHandle>(sb::IID_IPanelItemHandle);
  }
  STDMETHODIMP PutTag(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP GetTag(VARIANT*) override { return E_NOTIMPL; }
  STDMETHODIMP PutImage(IPicture*) override { return E_NOTIMPL; }
  STDMETHODIMP GetImage(IPicture**) override { return E_NOTIMPL; }
  STDMETHODIMP PutTime(DATE time) override;
  STDMETHODIMP GetTime(DATE* time) override;
  STDMETHODIMP PutTitleLine(BSTR text) override;
  STDMETHODIMP GetTitleLine(BSTR* text) override;
  STDMETHODIMP PutOrigin(BSTR text) override;
  STDMETHODIMP GetOrigin(BSTR* text) override;
  STDMETHODIMP PutValueLine(BSTR text) override;
  STDMETHODIMP GetValueLine(BSTR* text) override;
  STDMETHODIMP PutToolTip(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP GetToolTip(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP PutMode(long mode) override;
  STDMETHODIMP GetMode(long* mode) override;
  STDMETHODIMP PutStyle(long style) override;
  STDMETHODIMP PutLongName(BSTR text) override;
  STDMETHODIMP GetStyle(long* style) override;
  STDMETHODIMP GetLongName(BSTR* text) override;
  STDMETHODIMP GetItemId(long* id) override;

  std::u16string title, origin, value, longName;
  DATE time = 0;
  long mode = -1, style = -1;
};

class FakePanelService : public comkit::ObjectRoot, public DispatchStubs<sb::IPanel> {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<FakePanelService>()
        .Entry<sb::IPanel>(sb::IID_IPanel)
        .Entry<IDispatch, sb::IPanel>(IID_IDispatch);
  }
  STDMETHODIMP PutTitle(BSTR title) override;
  STDMETHODIMP PutOptions(long mask, long options) override;
  STDMETHODIMP PutIcons(IPicture* small, IPicture* large) override;
  STDMETHODIMP PutAbout(BSTR about) override;
  STDMETHODIMP InsertItem(sb::IPanelItemHandle* item, long flags) override;
  STDMETHODIMP GetItemCount(long* count) override;
  STDMETHODIMP ClearItems() override;

  std::vector<ComPtr<sb::IPanelItemHandle>> rows;
};

class FakeSite : public comkit::ObjectRoot, public DispatchStubs<sb::IPanelSite> {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<FakeSite>().Entry<sb::IPanelSite>(sb::IID_IPanelSite);
  }
  STDMETHODIMP GetPanelWidth(long*) override { return E_NOTIMPL; }
  STDMETHODIMP RequestRedraw() override { return E_NOTIMPL; }
  STDMETHODIMP ShowDetails(sb::IPanelItemHandler*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryDisplayState(long* state) override {
    *state = displayState;
    return S_OK;
  }
  long displayState = sb::kStateExpanded;
};

// The fakes registered under the host's CLSIDs while it lives.
class FakeHostClasses {
 public:
  FakeHostClasses();
  ~FakeHostClasses();
  FakeHostClasses(const FakeHostClasses&) = delete;
  FakeHostClasses& operator=(const FakeHostClasses&) = delete;

 private:
  DWORD serviceCookie_ = 0;
  DWORD itemCookie_ = 0;
};

// The last panel service made: the one the plug-in aggregates.
FakePanelService* LastPanelService();

// A site that takes connections and never answers; its address is "127.0.0.1:port".
class ListeningSite {
 public:
  ListeningSite();
  ~ListeningSite();
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace panel_test
