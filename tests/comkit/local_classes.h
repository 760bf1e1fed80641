// Classes of the test program itself: outer objects that aggregate the server's widget, and a
// plain one for the smart pointer. They count on the test program's own comkit module.
#pragma once

#include "platform/comkit/comkit.h"
#include "tests/comkit/test_interfaces.h"

namespace comkit_test {

namespace comkit = vantrel::comkit;
using vantrel::Adopt;
using vantrel::ComPtr;

class CTestPlain : public comkit::ObjectRoot, public ITestNamed, public ITestSettings {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CTestPlain>().Entry<ITestNamed>().Entry<ITestSettings>();
  }
  STDMETHODIMP_(int) Which() override { return kHostName; }
  STDMETHODIMP SetInvert(VARIANT_BOOL) override { return S_OK; }
  STDMETHODIMP SetSymbols(BSTR) override { return S_OK; }
};

// Passes every IID it does not hold to a widget made on first demand, under a CLSID the tests
// register part-way through. Itself aggregatable, as the plug-in object is.
class CTestHost : public comkit::ObjectRoot, public ITestNamed {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CTestHost>().Entry<ITestNamed>().AggregateBlind(&CTestHost::late_);
  }
  STDMETHODIMP_(int) Which() override { return kHostName; }
  IUnknown* Inner() const { return late_.Get(); }

 private:
  comkit::InnerObject late_{CLSID_TestLateInner};
};

// Passes only ITestSettings to its widget.
class CTestPicky : public comkit::ObjectRoot, public ITestNamed {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CTestPicky>().Entry<ITestNamed>().Aggregate(IID_ITestSettings, &CTestPicky::widget_);
  }
  STDMETHODIMP_(int) Which() override { return kHostName; }

 private:
  comkit::InnerObject widget_{CLSID_TestWidget};
};

// Aggregates a CTestHost (registered in-process), which aggregates a widget in turn.
class CTestOuter : public comkit::ObjectRoot, public ITestNamed {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CTestOuter>().Entry<ITestNamed>().AggregateBlind(&CTestOuter::host_);
  }
  STDMETHODIMP_(int) Which() override { return kOuterName; }

 private:
  comkit::InnerObject host_{CLSID_TestHost};
};

}  // namespace comkit_test
