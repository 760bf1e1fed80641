// CTessalyCtrl: the details control, a composite control that shows one symbol's quote on a
// small white panel made from template 103.
//
// The client writes the quote through ITessalyCtrl; puts change only the stored values
// (tessaly_values.h), and the panel is built from them once per panel window, at WM_INITDIALOG:
// the frame two levels up moved 100 pixels left, the two links, the value labels, the arrow.
// The stock properties are comkit's (stock_properties.h) and are persisted with the extent;
// the quote is not persisted. The change label is green when the price rose or held, red when it
// fell, as the values said when the panel was built.
// Apartment-threaded, no locks; the picture player's frame thread never runs for the arrows.
// Fails: as the values and the composite-control base do; a missing frame, arrow label or arrow
// picture leaves that step out and builds the rest.
#pragma once

#include <array>

#include "details/control/panel_content.h"
#include "details/control/tessaly_values.h"
#include "details/player/picture_player.h"
#include "platform/comkit/comkit.h"
#include "platform/comkit/composite_control.h"
#include "tessaly_lib.h"

namespace vantrel::details {

class CTessalyCtrl : public comkit::CompositeControlImpl<CTessalyCtrl>,
                     public comkit::DispatchImpl<ITessalyCtrl, &IID_ITessalyCtrl, &LIBID_Tessaly, 1, 0>,
                     public comkit::ConnectionPointContainerImpl<DIID__ITessalyCtrlEvents, IID_IPropertyNotifySink>,
                     public comkit::ProvideClassInfo2Impl<CLSID_TessalyCtrl, LIBID_Tessaly>,
                     public comkit::SupportErrorInfoImpl<IID_ITessalyCtrl>,
                     public comkit::PersistStreamInitImpl<CTessalyCtrl, CLSID_TessalyCtrl>,
                     public comkit::PersistStorageImpl<CTessalyCtrl>,
                     public comkit::StockProperties {
 public:
  static constexpr auto Interfaces() {
    return ControlEntries(comkit::InterfaceTable<CTessalyCtrl>()
                              .Entry<IProvideClassInfo2>()
                              .Entry<IProvideClassInfo, IProvideClassInfo2>()
                              .Entry<ITessalyCtrl>(IID_ITessalyCtrl)
                              .Entry<IDispatch, ITessalyCtrl>(IID_IDispatch)
                              .Entry<IPersistStreamInit>()
                              .Entry<IPersist, IPersistStreamInit>())
        .Entry<IPersistStorage>()
        .Entry<IConnectionPointContainer>()
        .Entry<ISupportErrorInfo>();
  }
  static constexpr auto Properties();

  CTessalyCtrl();
  HRESULT FinalConstruct();
  void FinalRelease();

  // The stored values, for tests of what the panel was built from.
  const TessalyValues& Values() const { return values_; }

  // IPersistStreamInit: the extent goes through the map as _cx and _cy.
  STDMETHODIMP Load(LPSTREAM stream) override;
  STDMETHODIMP Save(LPSTREAM stream, BOOL clearDirty) override;
  using comkit::PersistStorageImpl<CTessalyCtrl>::Load;
  using comkit::PersistStorageImpl<CTessalyCtrl>::Save;

  // ITessalyCtrl: the stock properties
  STDMETHODIMP put_AutoSize(VARIANT_BOOL v) override { return PutAutoSize(v); }
  STDMETHODIMP get_AutoSize(VARIANT_BOOL* v) override { return GetAutoSize(v); }
  STDMETHODIMP put_BackColor(OLE_COLOR v) override { return PutBackColor(v); }
  STDMETHODIMP get_BackColor(OLE_COLOR* v) override { return GetBackColor(v); }
  STDMETHODIMP put_BackStyle(LONG v) override { return PutBackStyle(v); }
  STDMETHODIMP get_BackStyle(LONG* v) override { return GetBackStyle(v); }
  STDMETHODIMP put_BorderColor(OLE_COLOR v) override { return PutBorderColor(v); }
  STDMETHODIMP get_BorderColor(OLE_COLOR* v) override { return GetBorderColor(v); }
  STDMETHODIMP put_BorderStyle(LONG v) override { return PutBorderStyle(v); }
  STDMETHODIMP get_BorderStyle(LONG* v) override { return GetBorderStyle(v); }
  STDMETHODIMP put_BorderWidth(LONG v) override { return PutBorderWidth(v); }
  STDMETHODIMP get_BorderWidth(LONG* v) override { return GetBorderWidth(v); }
  STDMETHODIMP put_DrawMode(LONG v) override { return PutDrawMode(v); }
  STDMETHODIMP get_DrawMode(LONG* v) override { return GetDrawMode(v); }
  STDMETHODIMP put_DrawStyle(LONG v) override { return PutDrawStyle(v); }
  STDMETHODIMP get_DrawStyle(LONG* v) override { return GetDrawStyle(v); }
  STDMETHODIMP put_DrawWidth(LONG v) override { return PutDrawWidth(v); }
  STDMETHODIMP get_DrawWidth(LONG* v) override { return GetDrawWidth(v); }
  STDMETHODIMP put_FillColor(OLE_COLOR v) override { return PutFillColor(v); }
  STDMETHODIMP get_FillColor(OLE_COLOR* v) override { return GetFillColor(v); }
  STDMETHODIMP put_FillStyle(LONG v) override { return PutFillStyle(v); }
  STDMETHODIMP get_FillStyle(LONG* v) override { return GetFillStyle(v); }
  STDMETHODIMP putref_Font(IFontDisp* v) override { return PutRefFont(v); }
  STDMETHODIMP put_Font(IFontDisp* v) override { return PutFont(v); }
  STDMETHODIMP get_Font(IFontDisp** v) override { return GetFont(v); }
  STDMETHODIMP put_ForeColor(OLE_COLOR v) override { return PutForeColor(v); }
  STDMETHODIMP get_ForeColor(OLE_COLOR* v) override { return GetForeColor(v); }
  STDMETHODIMP put_Enabled(VARIANT_BOOL v) override { return PutEnabled(v); }
  STDMETHODIMP get_Enabled(VARIANT_BOOL* v) override { return GetEnabled(v); }
  STDMETHODIMP get_HWND(LONG* v) override { return GetHWND(v); }
  STDMETHODIMP put_TabStop(VARIANT_BOOL v) override { return PutTabStop(v); }
  STDMETHODIMP get_TabStop(VARIANT_BOOL* v) override { return GetTabStop(v); }
  STDMETHODIMP put_Text(BSTR v) override { return PutText(v); }
  STDMETHODIMP get_Text(BSTR* v) override { return GetText(v); }
  STDMETHODIMP put_Caption(BSTR v) override { return PutCaption(v); }
  STDMETHODIMP get_Caption(BSTR* v) override { return GetCaption(v); }
  STDMETHODIMP put_BorderVisible(VARIANT_BOOL v) override { return PutBorderVisible(v); }
  STDMETHODIMP get_BorderVisible(VARIANT_BOOL* v) override { return GetBorderVisible(v); }
  STDMETHODIMP put_Appearance(SHORT v) override { return PutAppearance(v); }
  STDMETHODIMP get_Appearance(SHORT* v) override { return GetAppearance(v); }
  STDMETHODIMP put_MousePointer(LONG v) override { return PutMousePointer(v); }
  STDMETHODIMP get_MousePointer(LONG* v) override { return GetMousePointer(v); }
  STDMETHODIMP putref_MouseIcon(IPictureDisp* v) override { return PutRefMouseIcon(v); }
  STDMETHODIMP put_MouseIcon(IPictureDisp* v) override { return PutMouseIcon(v); }
  STDMETHODIMP get_MouseIcon(IPictureDisp** v) override { return GetMouseIcon(v); }
  STDMETHODIMP putref_Picture(IPictureDisp* v) override { return PutRefPicture(v); }
  STDMETHODIMP put_Picture(IPictureDisp* v) override { return PutPicture(v); }
  STDMETHODIMP get_Picture(IPictureDisp** v) override { return GetPicture(v); }
  STDMETHODIMP put_Valid(VARIANT_BOOL v) override { return PutValid(v); }
  STDMETHODIMP get_Valid(VARIANT_BOOL* v) override { return GetValid(v); }
  STDMETHODIMP put_ReadyState(LONG v) override { return PutReadyState(v); }
  STDMETHODIMP get_ReadyState(LONG* v) override { return GetReadyState(v); }

  // ITessalyCtrl: the quote
  STDMETHODIMP get_symbol(BSTR* v) override { return values_.GetText(TextField::Symbol, v); }
  STDMETHODIMP put_symbol(BSTR v) override { return values_.PutText(TextField::Symbol, v); }
  STDMETHODIMP get_curprice(BSTR* v) override { return values_.GetText(TextField::CurPrice, v); }
  STDMETHODIMP put_curprice(BSTR v) override { return values_.PutText(TextField::CurPrice, v); }
  STDMETHODIMP get_pricechg(BSTR* v) override { return values_.GetText(TextField::PriceChg, v); }
  STDMETHODIMP put_pricechg(BSTR v) override { return values_.PutText(TextField::PriceChg, v); }
  STDMETHODIMP get_volume(BSTR* v) override { return values_.GetText(TextField::Volume, v); }
  STDMETHODIMP put_volume(BSTR v) override { return values_.PutText(TextField::Volume, v); }
  STDMETHODIMP get_openprice(BSTR* v) override { return values_.GetText(TextField::OpenPrice, v); }
  STDMETHODIMP put_openprice(BSTR v) override { return values_.PutText(TextField::OpenPrice, v); }
  STDMETHODIMP get_highprice(BSTR* v) override { return values_.GetBound(RangeBound::HighPrice, v); }
  STDMETHODIMP put_highprice(BSTR v) override { return values_.PutBound(RangeBound::HighPrice, v); }
  STDMETHODIMP get_lowprice(BSTR* v) override { return values_.GetBound(RangeBound::LowPrice, v); }
  STDMETHODIMP put_lowprice(BSTR v) override { return values_.PutBound(RangeBound::LowPrice, v); }
  STDMETHODIMP get_bidprice(BSTR* v) override { return values_.GetText(TextField::BidPrice, v); }
  STDMETHODIMP put_bidprice(BSTR v) override { return values_.PutText(TextField::BidPrice, v); }
  STDMETHODIMP get_askprice(BSTR* v) override { return values_.GetText(TextField::AskPrice, v); }
  STDMETHODIMP put_askprice(BSTR v) override { return values_.PutText(TextField::AskPrice, v); }
  STDMETHODIMP get_wk52low(BSTR* v) override { return values_.GetBound(RangeBound::Wk52Low, v); }
  STDMETHODIMP put_wk52low(BSTR v) override { return values_.PutBound(RangeBound::Wk52Low, v); }
  STDMETHODIMP get_wk52high(BSTR* v) override { return values_.GetBound(RangeBound::Wk52High, v); }
  STDMETHODIMP put_wk52high(BSTR v) override { return values_.PutBound(RangeBound::Wk52High, v); }
  STDMETHODIMP get_yearreturn(BSTR* v) override { return values_.GetText(TextField::YearReturn, v); }
  STDMETHODIMP put_yearreturn(BSTR v) override { return values_.PutText(TextField::YearReturn, v); }
  STDMETHODIMP put_bpriceup(VARIANT_BOOL v) override { return values_.PutFlag(FlagField::PriceUp, v); }
  STDMETHODIMP put_bIsIndex(VARIANT_BOOL v) override { return values_.PutFlag(FlagField::IsIndex, v); }

 protected:
  BOOL ProcessControlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void ConnectQuickSinks(const QACONTAINER& container, QACONTROL& control) override;

 private:
  void BuildPanel(HWND panel);

  TessalyValues values_;
  // The texts the link labels show (MakeHyperlink keeps pointers to them).
  std::array<PanelLink, 2> links_;
  CPicturePlayer player_;
  // The change label's colour, chosen when the panel was built.
  COLORREF changeColour_ = 0;
  // The extent as the property map persists it, copied from and to the base around Save and Load.
  LONG cx_ = 0;
  LONG cy_ = 0;
};

// The stock pages the stock properties are edited on.
inline constexpr CLSID CLSID_StockColorPage = GuidLiteral("{7EBDAAE1-8120-11CF-899F-00AA00688B10}");
inline constexpr CLSID CLSID_StockFontPage = GuidLiteral("{7EBDAAE0-8120-11CF-899F-00AA00688B10}");
inline constexpr CLSID CLSID_StockPicturePage = GuidLiteral("{7EBDAAE2-8120-11CF-899F-00AA00688B10}");

constexpr auto CTessalyCtrl::Properties() {
  return comkit::StockProperties::AddTo(comkit::PropertyMap<CTessalyCtrl>()
                                            .Property(u"_cx", DISPID_UNKNOWN, VT_I4, &CTessalyCtrl::cx_)
                                            .Property(u"_cy", DISPID_UNKNOWN, VT_I4, &CTessalyCtrl::cy_))
      .Page(CLSID_StockColorPage)
      .Page(CLSID_StockFontPage)
      .Page(CLSID_StockPicturePage);
}

}  // namespace vantrel::details
