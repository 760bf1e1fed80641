// The test server library's classes, declared as a server's classes are: a table, a map, the
// interfaces' methods and nothing else.
#pragma once

#include "platform/comkit/comkit.h"
#include "tests/comkit/test_interfaces.h"

namespace comkit_test_server {

namespace comkit = vantrel::comkit;
using vantrel::ComPtr;

// Two implementations of one interface in one class, told apart by Which().
struct FirstName : ITestNamed {
  STDMETHODIMP_(int) Which() override { return kWidgetFirstName; }
};
struct SecondName : ITestNamed {
  STDMETHODIMP_(int) Which() override { return kWidgetSecondName; }
};

// Aggregatable; persists an invert flag and a symbol string as the plug-in object does.
class CTestWidget : public comkit::ObjectRoot,
                    public ITestSettings,
                    public FirstName,
                    public SecondName,
                    public IPersistStreamInit {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CTestWidget>()
        .Entry<ITestSettings>()
        .Entry<ITestNamed, FirstName>(IID_ITestNamed)
        .Entry<ITestNamed, SecondName>(IID_ITestNamed)  // never answers: the first match wins
        .Entry<ITestNamed, SecondName>(IID_ITestSecondName)
        .Entry<IPersistStreamInit>()
        .Entry<IPersist, IPersistStreamInit>();
  }
  static constexpr auto Properties() {
    return comkit::PropertyMap<CTestWidget>()
        .Property(u"invert", 1, VT_BOOL, &CTestWidget::invert_)
        .Page(CLSID_TestPage)
        .Property(u"symbols", 2, VT_BSTR, &CTestWidget::symbols_);
  }

  ~CTestWidget() { SysFreeString(symbols_); }

  // Aggregated, it asks its outer object for something while being made, as host objects may:
  // an outer object making it on first demand must not recurse into making it again.
  HRESULT FinalConstruct() {
    if (IsAggregated()) {
      ComPtr<IUnknown> probe;
      ControllingUnknown()->QueryInterface(IID_ITestProbe, probe.put_void());
    }
    return S_OK;
  }

  STDMETHODIMP SetInvert(VARIANT_BOOL invert) override {
    invert_ = invert;
    return S_OK;
  }
  STDMETHODIMP SetSymbols(BSTR symbols) override {
    return SysReAllocStringLen(&symbols_, symbols, SysStringLen(symbols)) ? S_OK : E_OUTOFMEMORY;
  }

  STDMETHODIMP GetClassID(CLSID* clsid) override {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_TestWidget;
    return S_OK;
  }
  STDMETHODIMP IsDirty() override { return S_FALSE; }
  STDMETHODIMP Load(LPSTREAM stream) override { return comkit::LoadProperties(*this, stream); }
  STDMETHODIMP Save(LPSTREAM stream, BOOL) override { return comkit::SaveProperties(*this, stream); }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override {
    if (size == nullptr) return E_POINTER;
    size->QuadPart = comkit::PropertiesSize(*this);
    return S_OK;
  }
  STDMETHODIMP InitNew() override {
    invert_ = VARIANT_FALSE;
    return SysReAllocString(&symbols_, u"") ? S_OK : E_OUTOFMEMORY;
  }

 private:
  VARIANT_BOOL invert_ = VARIANT_FALSE;
  BSTR symbols_ = nullptr;
};

// Refuses to be aggregated.
class CTestLoner : public comkit::ObjectRoot, public ITestNamed {
 public:
  static constexpr bool kAggregatable = false;
  static constexpr auto Interfaces() { return comkit::InterfaceTable<CTestLoner>().Entry<ITestNamed>(); }

  STDMETHODIMP_(int) Which() override { return kLonerName; }
};

}  // namespace comkit_test_server
