// The stock properties of a control: the values its dual interface's stock methods forward to.
//
// A control derives from StockProperties (publicly, so its property map may name the values)
// and answers each stock method of its interface with the matching call here:
//   STDMETHODIMP put_BackColor(OLE_COLOR c) override { return PutBackColor(c); }
// and appends the persisted ones to its map after its extent:
//   return comkit::StockProperties::AddTo(comkit::PropertyMap<CWidget>()
//       .Property(u"_cx", DISPID_UNKNOWN, VT_I4, &CWidget::cx_).Property(u"_cy", ...));
// A put stores the value as given and a get returns it: texts are copied both ways (the caller
// keeps its own BSTR and frees the one it gets), objects are held with a reference and handed
// out with a new one. Put and putref of Font, MouseIcon and Picture both keep the object given:
// the platform's font and picture objects are shared as they are, never cloned. HWND is the
// control's window as its hook reports it (0 without one), truncated to a long as the
// interface types it. Before a put changes anything, the property-notification point named in
// the hooks is asked (OnRequestEdit: S_FALSE from a sink refuses, and the put returns S_FALSE
// with nothing changed); after it, the hooks' changed function runs (to mark the control dirty
// and redraw it) and every sink hears OnChanged.
// Persisted, in this order: AutoSize, BackColor, BackStyle, BorderColor, BorderStyle,
// BorderWidth, DrawMode, DrawStyle, DrawWidth, FillColor, FillStyle, ForeColor, Enabled, TabStop,
// Text, Caption, BorderVisible, Appearance, MousePointer, Valid, ReadyState. Not persisted: HWND
// (the window of this run) and the three objects (the property stream format holds no objects).
// Fails: E_POINTER for a null out-parameter, E_OUTOFMEMORY when a text cannot be copied (the
// value is then unchanged).
#pragma once

#include <functional>

#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"
#include "platform/comkit/connection_point.h"
#include "platform/comkit/property_map.h"
#include "platform/typelib/stdole.h"
#include "platform/user/user_types.h"

namespace vantrel::comkit {

class StockProperties {
 public:
  struct Hooks {
    ConnectionPoint* notify = nullptr;          // IPropertyNotifySink point, owned by the control
    std::function<HWND()> window;               // the control's window, null while it has none
    std::function<void(DISPID)> changed;        // after each change, before OnChanged
  };

  StockProperties() = default;
  explicit StockProperties(Hooks hooks) : hooks_(std::move(hooks)) {}
  StockProperties(const StockProperties&) = delete;
  StockProperties& operator=(const StockProperties&) = delete;

  void SetStockHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  HRESULT PutAutoSize(VARIANT_BOOL v) { return Change(DISPID_AUTOSIZE, autoSize_, v); }
  HRESULT GetAutoSize(VARIANT_BOOL* v) const { return Copy(autoSize_, v); }
  HRESULT PutBackColor(OLE_COLOR v) { return Change(DISPID_BACKCOLOR, backColor_, v); }
  HRESULT GetBackColor(OLE_COLOR* v) const { return Copy(backColor_, v); }
  HRESULT PutBackStyle(LONG v) { return Change(DISPID_BACKSTYLE, backStyle_, v); }
  HRESULT GetBackStyle(LONG* v) const { return Copy(backStyle_, v); }
  HRESULT PutBorderColor(OLE_COLOR v) { return Change(DISPID_BORDERCOLOR, borderColor_, v); }
  HRESULT GetBorderColor(OLE_COLOR* v) const { return Copy(borderColor_, v); }
  HRESULT PutBorderStyle(LONG v) { return Change(DISPID_BORDERSTYLE, borderStyle_, v); }
  HRESULT GetBorderStyle(LONG* v) const { return Copy(borderStyle_, v); }
  HRESULT PutBorderWidth(LONG v) { return Change(DISPID_BORDERWIDTH, borderWidth_, v); }
  HRESULT GetBorderWidth(LONG* v) const { return Copy(borderWidth_, v); }
  HRESULT PutDrawMode(LONG v) { return Change(DISPID_DRAWMODE, drawMode_, v); }
  HRESULT GetDrawMode(LONG* v) const { return Copy(drawMode_, v); }
  HRESULT PutDrawStyle(LONG v) { return Change(DISPID_DRAWSTYLE, drawStyle_, v); }
  HRESULT GetDrawStyle(LONG* v) const { return Copy(drawStyle_, v); }
  HRESULT PutDrawWidth(LONG v) { return Change(DISPID_DRAWWIDTH, drawWidth_, v); }
  HRESULT GetDrawWidth(LONG* v) const { return Copy(drawWidth_, v); }
  HRESULT PutFillColor(OLE_COLOR v) { return Change(DISPID_FILLCOLOR, fillColor_, v); }
  HRESULT GetFillColor(OLE_COLOR* v) const { return Copy(fillColor_, v); }
  HRESULT PutFillStyle(LONG v) { return Change(DISPID_FILLSTYLE, fillStyle_, v); }
  HRESULT GetFillStyle(LONG* v) const { return Copy(fillStyle_, v); }
  HRESULT PutRefFont(IFontDisp* v) { return ChangeObject(DISPID_FONT, font_, v); }
  HRESULT PutFont(IFontDisp* v) { return ChangeObject(DISPID_FONT, font_, v); }
  HRESULT GetFont(IFontDisp** v) const { return CopyObject(font_, v); }
  HRESULT PutForeColor(OLE_COLOR v) { return Change(DISPID_FORECOLOR, foreColor_, v); }
  HRESULT GetForeColor(OLE_COLOR* v) const { return Copy(foreColor_, v); }
  HRESULT PutEnabled(VARIANT_BOOL v) { return Change(DISPID_ENABLED, enabled_, v); }
  HRESULT GetEnabled(VARIANT_BOOL* v) const { return Copy(enabled_, v); }
  HRESULT GetHWND(LONG* v) const;
  HRESULT PutTabStop(VARIANT_BOOL v) { return Change(DISPID_TABSTOP, tabStop_, v); }
  HRESULT GetTabStop(VARIANT_BOOL* v) const { return Copy(tabStop_, v); }
  HRESULT PutText(BSTR v) { return ChangeText(DISPID_TEXT, text_, v); }
  HRESULT GetText(BSTR* v) const { return CopyText(text_, v); }
  HRESULT PutCaption(BSTR v) { return ChangeText(DISPID_CAPTION, caption_, v); }
  HRESULT GetCaption(BSTR* v) const { return CopyText(caption_, v); }
  HRESULT PutBorderVisible(VARIANT_BOOL v) { return Change(DISPID_BORDERVISIBLE, borderVisible_, v); }
  HRESULT GetBorderVisible(VARIANT_BOOL* v) const { return Copy(borderVisible_, v); }
  HRESULT PutAppearance(SHORT v) { return Change(DISPID_APPEARANCE, appearance_, v); }
  HRESULT GetAppearance(SHORT* v) const { return Copy(appearance_, v); }
  HRESULT PutMousePointer(LONG v) { return Change(DISPID_MOUSEPOINTER, mousePointer_, v); }
  HRESULT GetMousePointer(LONG* v) const { return Copy(mousePointer_, v); }
  HRESULT PutRefMouseIcon(IPictureDisp* v) { return ChangeObject(DISPID_MOUSEICON, mouseIcon_, v); }
  HRESULT PutMouseIcon(IPictureDisp* v) { return ChangeObject(DISPID_MOUSEICON, mouseIcon_, v); }
  HRESULT GetMouseIcon(IPictureDisp** v) const { return CopyObject(mouseIcon_, v); }
  HRESULT PutRefPicture(IPictureDisp* v) { return ChangeObject(DISPID_PICTURE, picture_, v); }
  HRESULT PutPicture(IPictureDisp* v) { return ChangeObject(DISPID_PICTURE, picture_, v); }
  HRESULT GetPicture(IPictureDisp** v) const { return CopyObject(picture_, v); }
  HRESULT PutValid(VARIANT_BOOL v) { return Change(DISPID_VALID, valid_, v); }
  HRESULT GetValid(VARIANT_BOOL* v) const { return Copy(valid_, v); }
  HRESULT PutReadyState(LONG v) { return Change(DISPID_READYSTATE, readyState_, v); }
  HRESULT GetReadyState(LONG* v) const { return Copy(readyState_, v); }

  // The persisted stock properties appended to a control's map; T derives from StockProperties.
  template <class Map>
  static constexpr auto AddTo(const Map& map) {
    return map.Property(u"AutoSize", DISPID_AUTOSIZE, VT_BOOL, &StockProperties::autoSize_)
        .Property(u"BackColor", DISPID_BACKCOLOR, VT_UI4, &StockProperties::backColor_)
        .Property(u"BackStyle", DISPID_BACKSTYLE, VT_I4, &StockProperties::backStyle_)
        .Property(u"BorderColor", DISPID_BORDERCOLOR, VT_UI4, &StockProperties::borderColor_)
        .Property(u"BorderStyle", DISPID_BORDERSTYLE, VT_I4, &StockProperties::borderStyle_)
        .Property(u"BorderWidth", DISPID_BORDERWIDTH, VT_I4, &StockProperties::borderWidth_)
        .Property(u"DrawMode", DISPID_DRAWMODE, VT_I4, &StockProperties::drawMode_)
        .Property(u"DrawStyle", DISPID_DRAWSTYLE, VT_I4, &StockProperties::drawStyle_)
        .Property(u"DrawWidth", DISPID_DRAWWIDTH, VT_I4, &StockProperties::drawWidth_)
        .Property(u"FillColor", DISPID_FILLCOLOR, VT_UI4, &StockProperties::fillColor_)
        .Property(u"FillStyle", DISPID_FILLSTYLE, VT_I4, &StockProperties::fillStyle_)
        .Property(u"ForeColor", DISPID_FORECOLOR, VT_UI4, &StockProperties::foreColor_)
        .Property(u"Enabled", DISPID_ENABLED, VT_BOOL, &StockProperties::enabled_)
        .Property(u"TabStop", DISPID_TABSTOP, VT_BOOL, &StockProperties::tabStop_)
        .Property(u"Text", DISPID_TEXT, VT_BSTR, &StockProperties::text_)
        .Property(u"Caption", DISPID_CAPTION, VT_BSTR, &StockProperties::caption_)
        .Property(u"BorderVisible", DISPID_BORDERVISIBLE, VT_BOOL, &StockProperties::borderVisible_)
        .Property(u"Appearance", DISPID_APPEARANCE, VT_I2, &StockProperties::appearance_)
        .Property(u"MousePointer", DISPID_MOUSEPOINTER, VT_I4, &StockProperties::mousePointer_)
        .Property(u"Valid", DISPID_VALID, VT_BOOL, &StockProperties::valid_)
        .Property(u"ReadyState", DISPID_READYSTATE, VT_I4, &StockProperties::readyState_);
  }

 private:
  // Whether the sinks let the property change; then the change and its notices.
  bool MayChange(DISPID dispid) const;
  void Changed(DISPID dispid) const;

  template <class V>
  HRESULT Change(DISPID dispid, V& member, V value) {
    if (!MayChange(dispid)) return S_FALSE;
    member = value;
    Changed(dispid);
    return S_OK;
  }
  template <class I>
  HRESULT ChangeObject(DISPID dispid, ComPtr<I>& member, I* value) {
    if (!MayChange(dispid)) return S_FALSE;
    member = ComPtr<I>(value);
    Changed(dispid);
    return S_OK;
  }
  HRESULT ChangeText(DISPID dispid, UniqueBstr& member, BSTR value);

  template <class V>
  static HRESULT Copy(const V& member, V* out) {
    if (out == nullptr) return E_POINTER;
    *out = member;
    return S_OK;
  }
  template <class I>
  static HRESULT CopyObject(const ComPtr<I>& member, I** out) {
    if (out == nullptr) return E_POINTER;
    *out = ComPtr<I>(member).Detach();
    return S_OK;
  }
  static HRESULT CopyText(const UniqueBstr& member, BSTR* out);

  Hooks hooks_;
  VARIANT_BOOL autoSize_ = VARIANT_FALSE;
  OLE_COLOR backColor_ = 0;
  LONG backStyle_ = 0;
  OLE_COLOR borderColor_ = 0;
  LONG borderStyle_ = 0;
  LONG borderWidth_ = 0;
  LONG drawMode_ = 0;
  LONG drawStyle_ = 0;
  LONG drawWidth_ = 0;
  OLE_COLOR fillColor_ = 0;
  LONG fillStyle_ = 0;
  ComPtr<IFontDisp> font_;
  OLE_COLOR foreColor_ = 0;
  VARIANT_BOOL enabled_ = VARIANT_FALSE;
  VARIANT_BOOL tabStop_ = VARIANT_FALSE;
  UniqueBstr text_;
  UniqueBstr caption_;
  VARIANT_BOOL borderVisible_ = VARIANT_FALSE;
  SHORT appearance_ = 0;
  LONG mousePointer_ = 0;
  ComPtr<IPictureDisp> mouseIcon_;
  ComPtr<IPictureDisp> picture_;
  VARIANT_BOOL valid_ = VARIANT_FALSE;
  LONG readyState_ = 0;
};

}  // namespace vantrel::comkit
