// ITessalyCtrl as the interface's users see it: every member in slot order, and a small object
// that implements the interface through the dispatch mix-in over the Tessaly type library.
#pragma once

#include <array>
#include <string>

#include "platform/base/wstring.h"
#include "platform/comkit/comkit.h"
#include "platform/comkit/dispatch_impl.h"
#include "tessaly_lib.h"
#include "tests/typelib/dispatch_call.h"

namespace details_test {

namespace comkit = vantrel::comkit;
using vantrel::ComPtr;

// One method of ITessalyCtrl: its vtable slot, its C++ name (accessor prefix and property),
// its DISPID, its invoke kind and the automation type of its one parameter.
struct Member {
  // Counted from 0 over the whole vtable: the three IUnknown and four IDispatch methods take 0 to
  // 6, so the interface's own methods begin at 7. The tests index the raw vtable with this number,
  // and a wrong one would call another method with a mismatched parameter.
  int slot;
  // Compared with the name the probe records from __func__, so it must match the override's name
  // letter for letter, case included.
  const char* method;
  // Shared by all accessors of one property: putref_Font, put_Font and get_Font all carry -512,
  // and only the invoke kind tells them apart in a late-bound call.
  DISPID id;
  // A get takes a pointer to room for the value, while a put or putref takes the value itself, so
  // a caller must look at the kind before it looks at vt.
  INVOKEKIND kind;
  // For a get this is the type of the value written, without VT_BYREF. CallMember stamps it on the
  // VARIANT after the call so that VariantClear frees a string or releases an object; a number
  // marked VT_BSTR here would be freed as if it were a pointer.
  VARTYPE vt;

  // The property's name: the method's without its accessor prefix.
  std::string Property() const {
    // The cut is made at the first underscore: in "putref_Font" it is at index 6, so the name
    // starts at 7 and "Font" comes back. A name with no underscore would come back whole, since
    // npos + 1 wraps round to 0.
    const std::string m = method;
    return m.substr(m.find('_') + 1);
  }
};

// The rows cover slots 7 to 84 without a gap, 78 in all. The order within a property isn't
// uniform: up to slot 58 the put comes before the get, with any putref ahead of both, while from
// 59 to 82 the get comes first. HWND has only a get, and bpriceup and bIsIndex have only a put, so
// code that pairs accessors can't assume both exist. Slots follow the interface's declaration, so
// a row can't be moved or renumbered on its own.
inline constexpr Member kMembers[] = {
    {7, "put_AutoSize", -500, INVOKE_PROPERTYPUT, VT_BOOL},
    {8, "get_AutoSize", -500, INVOKE_PROPERTYGET, VT_BOOL},
    {9, "put_BackColor", -501, INVOKE_PROPERTYPUT, VT_UI4},
    {10, "get_BackColor", -501, INVOKE_PROPERTYGET, VT_UI4},
    {11, "put_BackStyle", -502, INVOKE_PROPERTYPUT, VT_I4},
    {12, "get_BackStyle", -502, INVOKE_PROPERTYGET, VT_I4},
    {13, "put_BorderColor", -503, INVOKE_PROPERTYPUT, VT_UI4},
    {14, "get_BorderColor", -503, INVOKE_PROPERTYGET, VT_UI4},
    {15, "put_BorderStyle", -504, INVOKE_PROPERTYPUT, VT_I4},
    {16, "get_BorderStyle", -504, INVOKE_PROPERTYGET, VT_I4},
    {17, "put_BorderWidth", -505, INVOKE_PROPERTYPUT, VT_I4},
    {18, "get_BorderWidth", -505, INVOKE_PROPERTYGET, VT_I4},
    {19, "put_DrawMode", -507, INVOKE_PROPERTYPUT, VT_I4},
    {20, "get_DrawMode", -507, INVOKE_PROPERTYGET, VT_I4},
    {21, "put_DrawStyle", -508, INVOKE_PROPERTYPUT, VT_I4},
    {22, "get_DrawStyle", -508, INVOKE_PROPERTYGET, VT_I4},
    {23, "put_DrawWidth", -509, INVOKE_PROPERTYPUT, VT_I4},
    {24, "get_DrawWidth", -509, INVOKE_PROPERTYGET, VT_I4},
    {25, "put_FillColor", -510, INVOKE_PROPERTYPUT, VT_UI4},
    {26, "get_FillColor", -510, INVOKE_PROPERTYGET, VT_UI4},
    {27, "put_FillStyle", -511, INVOKE_PROPERTYPUT, VT_I4},
    {28, "get_FillStyle", -511, INVOKE_PROPERTYGET, VT_I4},
    {29, "putref_Font", -512, INVOKE_PROPERTYPUTREF, VT_DISPATCH},
    {30, "put_Font", -512, INVOKE_PROPERTYPUT, VT_DISPATCH},
    {31, "get_Font", -512, INVOKE_PROPERTYGET, VT_DISPATCH},
    {32, "put_ForeColor", -513, INVOKE_PROPERTYPUT, VT_UI4},
    {33, "get_ForeColor", -513, INVOKE_PROPERTYGET, VT_UI4},
    {34, "put_Enabled", -514, INVOKE_PROPERTYPUT, VT_BOOL},
    {35, "get_Enabled", -514, INVOKE_PROPERTYGET, VT_BOOL},
    {36, "get_HWND", -515, INVOKE_PROPERTYGET, VT_I4},
    {37, "put_TabStop", -516, INVOKE_PROPERTYPUT, VT_BOOL},
    {38, "get_TabStop", -516, INVOKE_PROPERTYGET, VT_BOOL},
    {39, "put_Text", -517, INVOKE_PROPERTYPUT, VT_BSTR},
    {40, "get_Text", -517, INVOKE_PROPERTYGET, VT_BSTR},
    {41, "put_Caption", -518, INVOKE_PROPERTYPUT, VT_BSTR},
    {42, "get_Caption", -518, INVOKE_PROPERTYGET, VT_BSTR},
    {43, "put_BorderVisible", -519, INVOKE_PROPERTYPUT, VT_BOOL},
    {44, "get_BorderVisible", -519, INVOKE_PROPERTYGET, VT_BOOL},
    {45, "put_Appearance", -520, INVOKE_PROPERTYPUT, VT_I2},
    {46, "get_Appearance", -520, INVOKE_PROPERTYGET, VT_I2},
    {47, "put_MousePointer", -521, INVOKE_PROPERTYPUT, VT_I4},
    {48, "get_MousePointer", -521, INVOKE_PROPERTYGET, VT_I4},
    {49, "putref_MouseIcon", -522, INVOKE_PROPERTYPUTREF, VT_DISPATCH},
    {50, "put_MouseIcon", -522, INVOKE_PROPERTYPUT, VT_DISPATCH},
    {51, "get_MouseIcon", -522, INVOKE_PROPERTYGET, VT_DISPATCH},
    {52, "putref_Picture", -523, INVOKE_PROPERTYPUTREF, VT_DISPATCH},
    {53, "put_Picture", -523, INVOKE_PROPERTYPUT, VT_DISPATCH},
    {54, "get_Picture", -523, INVOKE_PROPERTYGET, VT_DISPATCH},
    {55, "put_Valid", -524, INVOKE_PROPERTYPUT, VT_BOOL},
    {56, "get_Valid", -524, INVOKE_PROPERTYGET, VT_BOOL},
    {57, "put_ReadyState", -525, INVOKE_PROPERTYPUT, VT_I4},
    {58, "get_ReadyState", -525, INVOKE_PROPERTYGET, VT_I4},
    {59, "get_symbol", 1, INVOKE_PROPERTYGET, VT_BSTR},
    {60, "put_symbol", 1, INVOKE_PROPERTYPUT, VT_BSTR},
    {61, "get_curprice", 2, INVOKE_PROPERTYGET, VT_BSTR},
    {62, "put_curprice", 2, INVOKE_PROPERTYPUT, VT_BSTR},
    {63, "get_pricechg", 3, INVOKE_PROPERTYGET, VT_BSTR},
    {64, "put_pricechg", 3, INVOKE_PROPERTYPUT, VT_BSTR},
    {65, "get_volume", 4, INVOKE_PROPERTYGET, VT_BSTR},
    {66, "put_volume", 4, INVOKE_PROPERTYPUT, VT_BSTR},
    {67, "get_openprice", 5, INVOKE_PROPERTYGET, VT_BSTR},
    {68, "put_openprice", 5, INVOKE_PROPERTYPUT, VT_BSTR},
    {69, "get_highprice", 6, INVOKE_PROPERTYGET, VT_BSTR},
    {70, "put_highprice", 6, INVOKE_PROPERTYPUT, VT_BSTR},
    {71, "get_lowprice", 7, INVOKE_PROPERTYGET, VT_BSTR},
    {72, "put_lowprice", 7, INVOKE_PROPERTYPUT, VT_BSTR},
    {73, "get_bidprice", 8, INVOKE_PROPERTYGET, VT_BSTR},
    {74, "put_bidprice", 8, INVOKE_PROPERTYPUT, VT_BSTR},
    {75, "get_askprice", 9, INVOKE_PROPERTYGET, VT_BSTR},
    {76, "put_askprice", 9, INVOKE_PROPERTYPUT, VT_BSTR},
    {77, "get_wk52low", 10, INVOKE_PROPERTYGET, VT_BSTR},
    {78, "put_wk52low", 10, INVOKE_PROPERTYPUT, VT_BSTR},
    {79, "get_wk52high", 11, INVOKE_PROPERTYGET, VT_BSTR},
    {80, "put_wk52high", 11, INVOKE_PROPERTYPUT, VT_BSTR},
    {81, "get_yearreturn", 12, INVOKE_PROPERTYGET, VT_BSTR},
    {82, "put_yearreturn", 12, INVOKE_PROPERTYPUT, VT_BSTR},
    {83, "put_bpriceup", 13, INVOKE_PROPERTYPUT, VT_BOOL},
    {84, "put_bIsIndex", 14, INVOKE_PROPERTYPUT, VT_BOOL},
};

// A value of the automation type vt, for a late-bound put.
inline VARIANT ValueOf(VARTYPE vt) {
  // The cases must cover the types used in kMembers. VT_DISPATCH is the one left to the default,
  // so a row with a new type would be sent a null object until it gets a case of its own.
  switch (vt) {
    case VT_BOOL:
      return typelib_test::Bool(true);
    case VT_I2:
      return typelib_test::I2(1);
    case VT_I4:
      return typelib_test::I4(1);
    case VT_UI4:
      // OLE_COLOR is an unsigned 32-bit type, so the colours need their own case and can't share
      // the signed one for VT_I4.
      return typelib_test::UI4(1);
    case VT_BSTR:
      // Not empty, so that a text put with this value can be told from the empty text a new probe
      // starts with.
      return typelib_test::Str(u"x");
    default:
      // A null object is enough for the font and picture puts, because the probe ignores the
      // pointer it is handed.
      return typelib_test::Disp(nullptr);
  }
}

// Records the last method that ran. The quote's texts and flags are kept as the object's own
// state; the stock properties are only recorded, and their gets answer zero or null.
class CTessalyProbe : public comkit::ObjectRoot,
                      public comkit::DispatchImpl<ITessalyCtrl, &IID_ITessalyCtrl, &LIBID_Tessaly, 1, 0> {
 public:
  // IDispatch is listed by way of ITessalyCtrl, which derives from it. A client asking for either
  // interface then reaches the same overrides, early or late bound.
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CTessalyProbe>()
        .Entry<ITessalyCtrl>(IID_ITessalyCtrl)
        .Entry<IDispatch, ITessalyCtrl>(IID_IDispatch);
  }

  // Returns a reference to the stored name, which the next recorded call overwrites; copy it to
  // compare two calls. It is empty until a method has run.
  const std::string& LastCall() const { return last_; }
  // The text of the property with this DISPID (1 to 12).
  std::string TextOf(DISPID id) const { return vantrel::WideToUtf8(texts_.at(static_cast<std::size_t>(id - 1))); }
  // The interface has no get for either flag, so the tests read the stored state through these two
  // accessors instead of through a slot.
  bool PriceUp() const { return priceUp_; }
  bool IsIndex() const { return isIndex_; }
  // The flag value the last flag put was handed, as it came.
  VARIANT_BOOL LastFlag() const { return lastFlag_; }

  // __func__ has to be spelled out in each override: inside Record it would give "Record", whereas
  // here it gives "put_AutoSize", the text kMembers holds. The order of the overrides in this
  // class doesn't decide the slots; the declaration of ITessalyCtrl does.
  STDMETHODIMP put_AutoSize(VARIANT_BOOL) override { return Record(__func__); }
  STDMETHODIMP get_AutoSize(VARIANT_BOOL* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_BackColor(OLE_COLOR) override { return Record(__func__); }
  STDMETHODIMP get_BackColor(OLE_COLOR* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_BackStyle(LONG) override { return Record(__func__); }
  STDMETHODIMP get_BackStyle(LONG* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_BorderColor(OLE_COLOR) override { return Record(__func__); }
  STDMETHODIMP get_BorderColor(OLE_COLOR* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_BorderStyle(LONG) override { return Record(__func__); }
  STDMETHODIMP get_BorderStyle(LONG* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_BorderWidth(LONG) override { return Record(__func__); }
  STDMETHODIMP get_BorderWidth(LONG* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_DrawMode(LONG) override { return Record(__func__); }
  STDMETHODIMP get_DrawMode(LONG* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_DrawStyle(LONG) override { return Record(__func__); }
  STDMETHODIMP get_DrawStyle(LONG* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_DrawWidth(LONG) override { return Record(__func__); }
  STDMETHODIMP get_DrawWidth(LONG* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_FillColor(OLE_COLOR) override { return Record(__func__); }
  STDMETHODIMP get_FillColor(OLE_COLOR* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_FillStyle(LONG) override { return Record(__func__); }
  STDMETHODIMP get_FillStyle(LONG* value) override { return Nothing(__func__, value); }
  // putref and put have separate slots under one DISPID, so each records its own name and a mix-up
  // between them shows. The pointer is neither kept nor given a reference, so the caller's
  // ownership is unchanged.
  STDMETHODIMP putref_Font(IFontDisp*) override { return Record(__func__); }
  STDMETHODIMP put_Font(IFontDisp*) override { return Record(__func__); }
  // Here the value type is itself a pointer, so the caller receives null and has no reference to
  // release.
  STDMETHODIMP get_Font(IFontDisp** value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_ForeColor(OLE_COLOR) override { return Record(__func__); }
  STDMETHODIMP get_ForeColor(OLE_COLOR* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_Enabled(VARIANT_BOOL) override { return Record(__func__); }
  STDMETHODIMP get_Enabled(VARIANT_BOOL* value) override { return Nothing(__func__, value); }
  STDMETHODIMP get_HWND(LONG* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_TabStop(VARIANT_BOOL) override { return Record(__func__); }
  STDMETHODIMP get_TabStop(VARIANT_BOOL* value) override { return Nothing(__func__, value); }
  // The text is dropped, so get_Text still answers a null BSTR after a put. Only the properties
  // with DISPIDs 1 to 12 give back what was stored.
  STDMETHODIMP put_Text(BSTR) override { return Record(__func__); }
  STDMETHODIMP get_Text(BSTR* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_Caption(BSTR) override { return Record(__func__); }
  STDMETHODIMP get_Caption(BSTR* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_BorderVisible(VARIANT_BOOL) override { return Record(__func__); }
  STDMETHODIMP get_BorderVisible(VARIANT_BOOL* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_Appearance(SHORT) override { return Record(__func__); }
  STDMETHODIMP get_Appearance(SHORT* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_MousePointer(LONG) override { return Record(__func__); }
  STDMETHODIMP get_MousePointer(LONG* value) override { return Nothing(__func__, value); }
  STDMETHODIMP putref_MouseIcon(IPictureDisp*) override { return Record(__func__); }
  STDMETHODIMP put_MouseIcon(IPictureDisp*) override { return Record(__func__); }
  STDMETHODIMP get_MouseIcon(IPictureDisp** value) override { return Nothing(__func__, value); }
  STDMETHODIMP putref_Picture(IPictureDisp*) override { return Record(__func__); }
  STDMETHODIMP put_Picture(IPictureDisp*) override { return Record(__func__); }
  STDMETHODIMP get_Picture(IPictureDisp** value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_Valid(VARIANT_BOOL) override { return Record(__func__); }
  STDMETHODIMP get_Valid(VARIANT_BOOL* value) override { return Nothing(__func__, value); }
  STDMETHODIMP put_ReadyState(LONG) override { return Record(__func__); }
  STDMETHODIMP get_ReadyState(LONG* value) override { return Nothing(__func__, value); }
  // The number is the property's DISPID. It must be the same in the get and the put and agree with
  // kMembers, because TextOf finds the text by that number too.
  STDMETHODIMP get_symbol(BSTR* value) override { return GetText(__func__, 1, value); }
  STDMETHODIMP put_symbol(BSTR value) override { return PutText(__func__, 1, value); }
  STDMETHODIMP get_curprice(BSTR* value) override { return GetText(__func__, 2, value); }
  STDMETHODIMP put_curprice(BSTR value) override { return PutText(__func__, 2, value); }
  STDMETHODIMP get_pricechg(BSTR* value) override { return GetText(__func__, 3, value); }
  STDMETHODIMP put_pricechg(BSTR value) override { return PutText(__func__, 3, value); }
  STDMETHODIMP get_volume(BSTR* value) override { return GetText(__func__, 4, value); }
  STDMETHODIMP put_volume(BSTR value) override { return PutText(__func__, 4, value); }
  STDMETHODIMP get_openprice(BSTR* value) override { return GetText(__func__, 5, value); }
  STDMETHODIMP put_openprice(BSTR value) override { return PutText(__func__, 5, value); }
  STDMETHODIMP get_highprice(BSTR* value) override { return GetText(__func__, 6, value); }
  STDMETHODIMP put_highprice(BSTR value) override { return PutText(__func__, 6, value); }
  STDMETHODIMP get_lowprice(BSTR* value) override { return GetText(__func__, 7, value); }
  STDMETHODIMP put_lowprice(BSTR value) override { return PutText(__func__, 7, value); }
  STDMETHODIMP get_bidprice(BSTR* value) override { return GetText(__func__, 8, value); }
  STDMETHODIMP put_bidprice(BSTR value) override { return PutText(__func__, 8, value); }
  STDMETHODIMP get_askprice(BSTR* value) override { return GetText(__func__, 9, value); }
  STDMETHODIMP put_askprice(BSTR value) override { return PutText(__func__, 9, value); }
  STDMETHODIMP get_wk52low(BSTR* value) override { return GetText(__func__, 10, value); }
  STDMETHODIMP put_wk52low(BSTR value) override { return PutText(__func__, 10, value); }
  STDMETHODIMP get_wk52high(BSTR* value) override { return GetText(__func__, 11, value); }
  STDMETHODIMP put_wk52high(BSTR value) override { return PutText(__func__, 11, value); }
  STDMETHODIMP get_yearreturn(BSTR* value) override { return GetText(__func__, 12, value); }
  STDMETHODIMP put_yearreturn(BSTR value) override { return PutText(__func__, 12, value); }
  // Both flag puts go through one helper, and the reference passed here picks the flag to change;
  // the other keeps its value, though LastFlag changes with either.
  STDMETHODIMP put_bpriceup(VARIANT_BOOL value) override { return PutFlag(__func__, priceUp_, value); }
  STDMETHODIMP put_bIsIndex(VARIANT_BOOL value) override { return PutFlag(__func__, isIndex_, value); }

 private:
  // Returns S_OK so that the overrides can end with it. The helpers call it last, so a call that
  // fails earlier leaves the previous name in place.
  HRESULT Record(const char* call) {
    last_ = call;
    return S_OK;
  }
  // T is deduced from the out pointer, so one template serves the numbers, flags, strings and
  // objects: T{} is 0 for a LONG and null for a BSTR or an interface pointer.
  template <class T>
  HRESULT Nothing(const char* call, T* out) {
    // Checked before anything is written or recorded, so a get with a null pointer doesn't show up
    // in LastCall.
    if (!out) return E_POINTER;
    *out = T{};
    return Record(call);
  }
  // Hands out a newly allocated string that the caller must free with SysFreeString; changing the
  // stored text later doesn't affect it. The length is passed explicitly, so an empty text gives
  // an empty BSTR rather than the null one Nothing gives.
  HRESULT GetText(const char* call, DISPID id, BSTR* out) {
    if (!out) return E_POINTER;
    // DISPIDs start at 1 and the array at 0, so symbol (1) is element 0 and yearreturn (12) is
    // element 11. at() throws for an id outside 1 to 12, such as 13, which belongs to a flag.
    const std::u16string& text = texts_.at(static_cast<std::size_t>(id - 1));
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return Record(call);
  }
  // The text is copied into the array, so the caller still owns its BSTR and may free it right
  // after the call. The tests also put a null BSTR and expect the text to be empty afterwards.
  HRESULT PutText(const char* call, DISPID id, BSTR value) {
    texts_.at(static_cast<std::size_t>(id - 1)) = vantrel::BstrView(value);
    return Record(call);
  }
  // The flag is taken by reference so that the member named by the caller is changed, not a copy.
  HRESULT PutFlag(const char* call, bool& flag, VARIANT_BOOL value) {
    // Kept before the value is reduced to a bool: afterwards 1 and VARIANT_TRUE, which is -1,
    // could no longer be told apart.
    lastFlag_ = value;
    // Compared with VARIANT_FALSE, not VARIANT_TRUE: a client that passes 1 must get true, and 1
    // == VARIANT_TRUE would be false because 1 isn't -1.
    flag = value != VARIANT_FALSE;
    return Record(call);
  }

  // Holds a copy of the name and survives until the next recorded call, so a test that expects a
  // particular call should check it before making another.
  std::string last_;
  // One element for each text property, DISPIDs 1 to 12. A further text property needs a larger
  // array as well as its two overrides.
  std::array<std::u16string, 12> texts_;
  bool priceUp_ = false;
  bool isIndex_ = false;
  // Shared by both flag puts. It starts as VARIANT_FALSE, so reading 0 here doesn't prove that a
  // put took place; LastCall does.
  VARIANT_BOOL lastFlag_ = VARIANT_FALSE;
};

}  // namespace details_test
