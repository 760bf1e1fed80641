// Test support: a details control of the tests' own behind the control's ProgID.
//
// FakeDetailsControl implements ITessalyCtrl and writes each custom put into its log with its
// vtable slot; the stock properties and the gets answer E_NOTIMPL. FakeDetailsControlClass
// registers it with CoRegisterClassObject under a CLSID of the tests' and points the ProgID at
// that CLSID in the private registry the test has set up.
#pragma once

#include <string>
#include <vector>

#include "platform/comkit/comkit.h"
#include "tessaly_lib.h"
#include "tests/panel/fake_host.h"

namespace panel_test {

// One put: its slot and its value, a text as UTF-8 and a flag as its number.
struct ControlPut {
  int slot;
  std::string value;
  bool operator==(const ControlPut&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ControlPut& put);

class FakeDetailsControl : public comkit::ObjectRoot, public DispatchStubs<ITessalyCtrl> {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<FakeDetailsControl>()
        .Entry<ITessalyCtrl>(IID_ITessalyCtrl)
        .Entry<IDispatch, ITessalyCtrl>(IID_IDispatch);
  }
  FakeDetailsControl();
  ~FakeDetailsControl();
  // Controls alive now, and made since the class was registered.
  static int Alive();
  static int Made();

  std::vector<ControlPut> puts;

  // Stock properties: the details view never touches them.
  STDMETHODIMP put_AutoSize(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_AutoSize(VARIANT_BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP put_BackColor(OLE_COLOR) override { return E_NOTIMPL; }
  STDMETHODIMP get_BackColor(OLE_COLOR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_BackStyle(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_BackStyle(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_BorderColor(OLE_COLOR) override { return E_NOTIMPL; }
  STDMETHODIMP get_BorderColor(OLE_COLOR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_BorderStyle(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_BorderStyle(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_BorderWidth(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_BorderWidth(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_DrawMode(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_DrawMode(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_DrawStyle(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_DrawStyle(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_DrawWidth(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_DrawWidth(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_FillColor(OLE_COLOR) override { return E_NOTIMPL; }
  STDMETHODIMP get_FillColor(OLE_COLOR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_FillStyle(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_FillStyle(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP putref_Font(IFontDisp*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Font(IFontDisp*) override { return E_NOTIMPL; }
  STDMETHODIMP get_Font(IFontDisp**) override { return E_NOTIMPL; }
  STDMETHODIMP put_ForeColor(OLE_COLOR) override { return E_NOTIMPL; }
  STDMETHODIMP get_ForeColor(OLE_COLOR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Enabled(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_Enabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP get_HWND(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_TabStop(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_TabStop(VARIANT_BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Text(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_Text(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Caption(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_Caption(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_BorderVisible(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_BorderVisible(VARIANT_BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Appearance(SHORT) override { return E_NOTIMPL; }
  STDMETHODIMP get_Appearance(SHORT*) override { return E_NOTIMPL; }
  STDMETHODIMP put_MousePointer(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_MousePointer(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP putref_MouseIcon(IPictureDisp*) override { return E_NOTIMPL; }
  STDMETHODIMP put_MouseIcon(IPictureDisp*) override { return E_NOTIMPL; }
  STDMETHODIMP get_MouseIcon(IPictureDisp**) override { return E_NOTIMPL; }
  STDMETHODIMP putref_Picture(IPictureDisp*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Picture(IPictureDisp*) override { return E_NOTIMPL; }
  STDMETHODIMP get_Picture(IPictureDisp**) override { return E_NOTIMPL; }
  STDMETHODIMP put_Valid(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_Valid(VARIANT_BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP put_ReadyState(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_ReadyState(LONG*) override { return E_NOTIMPL; }

  // The quote's properties, by slot.
  STDMETHODIMP get_symbol(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_symbol(BSTR text) override { return Text(60, text); }
  STDMETHODIMP get_curprice(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_curprice(BSTR text) override { return Text(62, text); }
  STDMETHODIMP get_pricechg(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_pricechg(BSTR text) override { return Text(64, text); }
  STDMETHODIMP get_volume(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_volume(BSTR text) override { return Text(66, text); }
  STDMETHODIMP get_openprice(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_openprice(BSTR text) override { return Text(68, text); }
  STDMETHODIMP get_highprice(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_highprice(BSTR text) override { return Text(70, text); }
  STDMETHODIMP get_lowprice(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_lowprice(BSTR text) override { return Text(72, text); }
  STDMETHODIMP get_bidprice(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_bidprice(BSTR text) override { return Text(74, text); }
  STDMETHODIMP get_askprice(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_askprice(BSTR text) override { return Text(76, text); }
  STDMETHODIMP get_wk52low(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_wk52low(BSTR text) override { return Text(78, text); }
  STDMETHODIMP get_wk52high(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_wk52high(BSTR text) override { return Text(80, text); }
  STDMETHODIMP get_yearreturn(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_yearreturn(BSTR text) override { return Text(82, text); }
  STDMETHODIMP put_bpriceup(VARIANT_BOOL on) override { return Flag(83, on); }
  STDMETHODIMP put_bIsIndex(VARIANT_BOOL on) override { return Flag(84, on); }

 private:
  HRESULT Text(int slot, BSTR text);
  HRESULT Flag(int slot, VARIANT_BOOL on);
};

// The control's class under the ProgID while it lives; needs a private registry.
class FakeDetailsControlClass {
 public:
  FakeDetailsControlClass();
  ~FakeDetailsControlClass();
  FakeDetailsControlClass(const FakeDetailsControlClass&) = delete;
  FakeDetailsControlClass& operator=(const FakeDetailsControlClass&) = delete;

 private:
  DWORD cookie_ = 0;
};

}  // namespace panel_test
