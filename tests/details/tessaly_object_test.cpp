// An object implementing ITessalyCtrl from the generated header: each vtable slot reaches the
// member the table puts there, and the vtable and late binding by name or DISPID set the same
// properties; a flag is true for any value but 0.
#include <gtest/gtest.h>

#include <functional>

#include "tests/details/tessaly_probe.h"

namespace details_test {
namespace {

template <class... Args>
HRESULT CallSlot(ITessalyCtrl* control, int slot, Args... args) {
  void* const* vtable = *reinterpret_cast<void* const* const*>(control);
  return reinterpret_cast<HRESULT (*)(ITessalyCtrl*, Args...)>(vtable[slot])(control, args...);
}

// Calls the member's slot with a value of its type, or for a get with room for one, which is
// then freed.
HRESULT CallMember(ITessalyCtrl* control, const Member& m) {
  if (m.kind == INVOKE_PROPERTYGET) {
    VARIANT out;
    VariantInit(&out);
    const HRESULT hr = CallSlot(control, m.slot, static_cast<void*>(&out.llVal));
    out.vt = m.vt;
    VariantClear(&out);
    return hr;
  }
  switch (m.vt) {
    case VT_BOOL:
      return CallSlot(control, m.slot, VARIANT_BOOL{VARIANT_TRUE});
    case VT_I2:
      return CallSlot(control, m.slot, SHORT{1});
    case VT_I4:
      return CallSlot(control, m.slot, LONG{1});
    case VT_UI4:
      return CallSlot(control, m.slot, OLE_COLOR{1});
    case VT_BSTR:
      return CallSlot(control, m.slot, static_cast<BSTR>(nullptr));
    default:
      return CallSlot(control, m.slot, static_cast<IDispatch*>(nullptr));
  }
}

DISPID IdOf(IDispatch* d, const char16_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << vantrel::WideToUtf8(name);
  return id;
}

class TessalyObject : public ::testing::Test {
 protected:
  ComPtr<comkit::ComObject<CTessalyProbe>> probe_ = comkit::MakeObject<CTessalyProbe>();
  ITessalyCtrl* control_ = probe_.Get();
};

TEST_F(TessalyObject, EverySlotReachesTheMemberOfTheTable) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.method);
    EXPECT_EQ(CallMember(control_, m), S_OK);
    EXPECT_EQ(probe_->LastCall(), m.method);
  }
}

// The client's way: slot 60 with a symbol and slot 84 with 1; slot 59 reads the symbol back.
TEST_F(TessalyObject, TheVtablePutsOfSymbolAndIndexFlag) {
  vantrel::UniqueBstr symbol(SysAllocString(u"ACME:US"));
  ASSERT_EQ(CallSlot(control_, 60, symbol.get()), S_OK);
  EXPECT_EQ(probe_->LastCall(), "put_symbol");
  symbol.reset();  // the object keeps its own copy
  EXPECT_EQ(probe_->TextOf(1), "ACME:US");
  ASSERT_EQ(CallSlot(control_, 84, VARIANT_BOOL{1}), S_OK);
  EXPECT_EQ(probe_->LastCall(), "put_bIsIndex");
  EXPECT_EQ(probe_->LastFlag(), 1);  // handed on as it came
  EXPECT_TRUE(probe_->IsIndex());
  EXPECT_FALSE(probe_->PriceUp());

  BSTR back = nullptr;
  ASSERT_EQ(CallSlot(control_, 59, &back), S_OK);
  EXPECT_EQ(std::u16string(vantrel::BstrView(back)), u"ACME:US");
  SysFreeString(back);
}

// The same properties late bound, by the DISPIDs the names give and by DISPIDs 1 and 14.
TEST_F(TessalyObject, LateBindingSetsTheSameProperties) {
  IDispatch* d = control_;
  EXPECT_EQ(IdOf(d, u"symbol"), 1);
  EXPECT_EQ(IdOf(d, u"BISINDEX"), 14);
  for (const DISPID symbolId : {IdOf(d, u"Symbol"), DISPID{1}}) {
    typelib_test::Call put({typelib_test::Str(u"IBM:US")});
    ASSERT_EQ(put.On(d, symbolId, DISPATCH_PROPERTYPUT), S_OK);
    EXPECT_EQ(probe_->TextOf(1), "IBM:US");
    typelib_test::Call get({});
    ASSERT_EQ(get.On(d, symbolId, DISPATCH_PROPERTYGET), S_OK);
    ASSERT_EQ(get.result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(vantrel::BstrView(get.result.bstrVal)), u"IBM:US");
    ASSERT_EQ(CallSlot(control_, 60, static_cast<BSTR>(nullptr)), S_OK);
    EXPECT_EQ(probe_->TextOf(1), "");
  }
  for (const DISPID flagId : {IdOf(d, u"bIsIndex"), DISPID{14}}) {
    typelib_test::Call put({typelib_test::I4(1)});
    ASSERT_EQ(put.On(d, flagId, DISPATCH_PROPERTYPUT), S_OK);
    EXPECT_EQ(probe_->LastCall(), "put_bIsIndex");
    EXPECT_TRUE(probe_->IsIndex());
    ASSERT_EQ(CallSlot(control_, 84, VARIANT_BOOL{VARIANT_FALSE}), S_OK);
    EXPECT_FALSE(probe_->IsIndex());
  }
}

// 1 and VARIANT_TRUE both count as true, however they come; only 0 is false.
TEST_F(TessalyObject, AnIndexFlagOfOneOrTrueIsTrue) {
  IDispatch* d = control_;
  const struct {
    const char* how;
    std::function<HRESULT()> put;
    bool expected;
  } cases[] = {
      {"slot 84 with 1", [&] { return CallSlot(control_, 84, VARIANT_BOOL{1}); }, true},
      {"slot 84 with VARIANT_TRUE", [&] { return CallSlot(control_, 84, VARIANT_BOOL{VARIANT_TRUE}); }, true},
      {"slot 84 with 0", [&] { return CallSlot(control_, 84, VARIANT_BOOL{0}); }, false},
      {"DISPID 14 with the long 1", [&] { return typelib_test::Call({typelib_test::I4(1)}).On(d, 14, DISPATCH_PROPERTYPUT); },
       true},
      {"DISPID 14 with VARIANT_TRUE",
       [&] { return typelib_test::Call({typelib_test::Bool(true)}).On(d, 14, DISPATCH_PROPERTYPUT); }, true},
      {"DISPID 14 with VARIANT_FALSE",
       [&] { return typelib_test::Call({typelib_test::Bool(false)}).On(d, 14, DISPATCH_PROPERTYPUT); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_EQ(CallSlot(control_, 84, VARIANT_BOOL{c.expected ? VARIANT_FALSE : VARIANT_TRUE}), S_OK);
    ASSERT_EQ(c.put(), S_OK);
    EXPECT_EQ(probe_->IsIndex(), c.expected);
  }
}

}  // namespace
}  // namespace details_test
