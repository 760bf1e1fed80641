// The test library's object, made with comkit and served by the dispatch mix-in, and small
// objects to pass as interface arguments.
#pragma once

#include <atomic>
#include <string>

#include "platform/base/wstring.h"
#include "platform/comkit/comkit.h"
#include "platform/comkit/dispatch_impl.h"
#include "probe.h"

namespace typelib_test {

namespace comkit = vantrel::comkit;
using vantrel::ComPtr;

// The value of a VARIANT as text, for what a method was handed.
inline std::string Text(const VARIANT& v) {
  // An optional argument left out of a call arrives as VT_ERROR. It is tested before the
  // conversion so that it reads as "missing" and not as a value that could not be converted.
  if (v.vt == VT_ERROR) return "missing";
  vantrel::UniqueVariant text;
  // The conversion goes into a variant of its own, so the argument stays as it was and the
  // temporary string is freed on return. A type with no text form gives "?" instead of ending the
  // test.
  if (FAILED(VariantChangeType(text.get(), &v, 0, VT_BSTR))) return "?";
  return vantrel::WideToUtf8(vantrel::BstrView(text->bstrVal));
}

// The caller owns the returned string. The length is passed explicitly, so a zero character inside
// the text does not cut it short.
inline BSTR MakeBstr(const std::string& text) {
  const std::u16string wide = vantrel::Utf8ToWide(text);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Keeps what each put was handed and records which method ran last, so a test can tell which
// vtable slot a call reached.
class CProbe : public comkit::ObjectRoot,
               public comkit::DispatchImpl<IProbe, &IID_IProbe, &LIBID_ProbeLib, 1, 2>,
               public IProbeHelper {
 public:
  // IProbe and IProbeHelper are separate bases with a vtable each, so the table must say which
  // base answers which IID. IDispatch is reached through IProbe, from which it is inherited.
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CProbe>()
        .Entry<IProbe>(IID_IProbe)
        .Entry<IDispatch, IProbe>(IID_IDispatch)
        .Entry<IProbeHelper>(IID_IProbeHelper);
  }

  // The reference follows the object: the next method call changes the text it shows, so copy it
  // to compare two calls.
  const std::string& LastCall() const { return last_; }

  STDMETHODIMP get_Name(BSTR* value) override {
    return Out("get_Name", value, SysAllocStringLen(name_.data(), static_cast<UINT>(name_.size())));
  }
  STDMETHODIMP put_Name(BSTR value) override {
    last_ = "put_Name";
    // The characters are copied, so the caller may free its string as soon as the call returns.
    name_ = vantrel::BstrView(value);
    return S_OK;
  }
  STDMETHODIMP get_Visible(VARIANT_BOOL* value) override { return Out("get_Visible", value, visible_); }
  STDMETHODIMP put_Visible(VARIANT_BOOL value) override { return In("put_Visible", visible_, value); }
  STDMETHODIMP get_Count(LONG* value) override { return Out("get_Count", value, count_); }
  STDMETHODIMP put_Count(LONG value) override { return In("put_Count", count_, value); }
  STDMETHODIMP get_Level(SHORT* value) override { return Out("get_Level", value, level_); }
  STDMETHODIMP put_Level(SHORT value) override { return In("put_Level", level_, value); }
  STDMETHODIMP put_BackColor(OLE_COLOR value) override { return In("put_BackColor", color_, value); }
  STDMETHODIMP get_BackColor(OLE_COLOR* value) override { return Out("get_BackColor", value, color_); }
  STDMETHODIMP get_Peer(IDispatch** value) override { return OutRef("get_Peer", value, peer_); }
  STDMETHODIMP put_Peer(IDispatch* value) override { return InRef("put_Peer", peer_, value); }
  STDMETHODIMP get_Anything(IUnknown** value) override { return OutRef("get_Anything", value, anything_); }
  STDMETHODIMP put_Anything(IUnknown* value) override { return InRef("put_Anything", anything_, value); }
  // The putref and put forms store into the same field, so only the recorded name shows which of
  // the two a call reached.
  STDMETHODIMP putref_Font(IFontDisp* value) override { return InRef("putref_Font", font_, value); }
  STDMETHODIMP put_Font(IFontDisp* value) override { return InRef("put_Font", font_, value); }
  STDMETHODIMP get_Font(IFontDisp** value) override { return OutRef("get_Font", value, font_); }
  STDMETHODIMP get_Value(VARIANT* value) override {
    last_ = "get_Value";
    // VariantCopy clears its destination first, so the caller must pass an initialised VARIANT.
    // The copy belongs to the caller.
    return VariantCopy(value, value_.get());
  }
  STDMETHODIMP put_Value(VARIANT value) override {
    last_ = "put_Value";
    // The argument remains the caller's. Copying gives the field its own string or reference, and
    // a failed copy is returned to the caller.
    return VariantCopy(value_.get(), &value);
  }
  // Tally and HWND have no put and return fixed numbers, 42 and 0x1234 (4660 in decimal), so a
  // test needs no setup to recognise them.
  STDMETHODIMP get_Tally(INT* value) override { return Out("get_Tally", value, INT{42}); }
  STDMETHODIMP get_HWND(LONG* value) override { return Out("get_HWND", value, LONG{0x1234}); }
  // The text shows how each argument arrived. VARIANT_TRUE is -1, so 7, "a", VARIANT_TRUE and 3
  // give "7|a|-1|3".
  STDMETHODIMP Describe(LONG number, BSTR text, VARIANT_BOOL flag, SHORT small, BSTR* description) override {
    return Out("Describe", description,
               MakeBstr(std::to_string(number) + "|" + vantrel::WideToUtf8(vantrel::BstrView(text)) + "|" +
                        std::to_string(flag) + "|" + std::to_string(small)));
  }
  // Each argument has its own decimal place, so swapped arguments show in the result: 1, 2, 3, 4,
  // 5 give 1 + 20 + 300 + 4000 + 50000 = 54321. This holds as long as tests pass single digits.
  STDMETHODIMP Digits(LONG ones, LONG tens, LONG hundreds, LONG thousands, LONG tenThousands, LONG* number) override {
    return Out("Digits", number, ones + 10 * tens + 100 * hundreds + 1000 * thousands + 10000 * tenThousands);
  }
  // VARIANTs passed by value sit between plain numbers and a pointer, so an argument put in the
  // wrong place spoils its own field of the text. An omitted first, then 5, 2, "x" and 3 give
  // "missing|5|2|x|3".
  STDMETHODIMP Mix(VARIANT first, LONG number, VARIANT second, BSTR text, SHORT level, BSTR* result) override {
    return Out("Mix", result,
               MakeBstr(Text(first) + "|" + std::to_string(number) + "|" + Text(second) + "|" +
                        vantrel::WideToUtf8(vantrel::BstrView(text)) + "|" + std::to_string(level)));
  }
  STDMETHODIMP Fail(LONG code) override {
    last_ = "Fail";
    // The number becomes the result bit for bit, so a test can choose any HRESULT: -2147467259 is
    // 0x80004005, E_FAIL, while 0 makes the call succeed.
    return static_cast<HRESULT>(code);
  }
  STDMETHODIMP Reset() override {
    last_ = "Reset";
    return S_OK;
  }
  STDMETHODIMP Twice(LONG* value) override {
    // The argument is read and then written, so the caller must pass a LONG that already holds a
    // value: 21 comes back as 42.
    last_ = "Twice";
    *value *= 2;
    return S_OK;
  }
  // With the optional argument left out, 5 gives "5|missing".
  STDMETHODIMP Maybe(LONG number, VARIANT extra, BSTR* result) override {
    return Out("Maybe", result, MakeBstr(std::to_string(number) + "|" + Text(extra)));
  }

  // This one belongs to IProbeHelper but records into the same field, so LastCall covers calls
  // through either vtable.
  STDMETHODIMP Ping(LONG* value) override { return Out("Ping", value, LONG{1}); }

 private:
  // The value is worked out before this runs, so a BSTR argument is already allocated and its
  // ownership passes to the caller through the output. The cast brings an arithmetic result to the
  // exact output type.
  template <class T, class V>
  HRESULT Out(const char* call, T* out, V value) {
    last_ = call;
    *out = static_cast<T>(value);
    return S_OK;
  }
  // One type serves both field and value, so a put whose argument type differs from its field does
  // not compile.
  template <class T>
  HRESULT In(const char* call, T& field, T value) {
    last_ = call;
    field = value;
    return S_OK;
  }
  // Copying the smart pointer takes a new reference and Detach hands that one to the caller, so
  // the field keeps its own. An empty field gives null.
  template <class T>
  HRESULT OutRef(const char* call, T** out, const ComPtr<T>& field) {
    last_ = call;
    *out = ComPtr<T>(field).Detach();
    return S_OK;
  }
  // The field lets go of the object it held before, and passing null leaves it empty.
  template <class T>
  HRESULT InRef(const char* call, ComPtr<T>& field, T* value) {
    last_ = call;
    field = ComPtr<T>(value);
    return S_OK;
  }

  std::string last_;
  std::u16string name_;
  VARIANT_BOOL visible_ = VARIANT_FALSE;
  LONG count_ = 0;
  SHORT level_ = 0;
  OLE_COLOR color_ = 0;
  ComPtr<IDispatch> peer_;
  ComPtr<IUnknown> anything_;
  ComPtr<IFontDisp> font_;
  vantrel::UniqueVariant value_;
};

// An object on the test's stack, counting its references, that answers IUnknown and IDispatch,
// and IFontDisp when it is a font.
class Peer final : public IFontDisp {
 public:
  explicit Peer(bool font = false) : font_(font) {}
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  ULONG References() const { return refs_; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    // All the interfaces answered lie on one inheritance chain and share an address, so one
    // pointer serves each of them. A peer that is not a font still derives from IFontDisp in C++
    // but denies it here, which lets a test pass an object of the wrong kind.
    if (iid == IID_IUnknown || iid == IID_IDispatch || (font_ && iid == IID_IFontDisp)) {
      AddRef();
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  // Nothing is deleted at zero, because the object lives on the test's stack. A test can therefore
  // read the count after a call and expect the number it started with.
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    // Reporting no type information agrees with GetTypeInfo below, which has none to give.
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  bool font_;
  // The count starts at one for the test that declares the object, so a balanced run of calls
  // brings it back to 1.
  std::atomic<ULONG> refs_{1};
};

}  // namespace typelib_test
