// Late binding through the dispatch mix-in and ITypeInfo::Invoke: every parameter type, the
// argument order and conversions, and the errors a bad call gets.
#include <gtest/gtest.h>

#include "tests/typelib/dispatch_call.h"
#include "tests/typelib/probe_object.h"

namespace typelib_test {
namespace {

// Each test gets a new probe, so values and the last recorded call do not carry over. Tests call
// through dispatch_ as a late-bound client would, and look at object_ directly to see which
// accessor was reached.
class InvokeTest : public ::testing::Test {
 protected:
  InvokeTest() : object_(comkit::MakeObject<CProbe>()) { object_->QueryInterface(IID_IDispatch, dispatch_.put_void()); }

  // A failed lookup is recorded without ending the test, and the caller goes on with whatever id
  // then holds.
  DISPID IdOf(const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK)
        << vantrel::WideToUtf8(name);
    return id;
  }

  // Declared first, so they outlive the probe that may still hold them.
  Peer peer_, thing_, font_{true}, plain_;
  ComPtr<comkit::ComObject<CProbe>> object_;
  ComPtr<IDispatch> dispatch_;
};

TEST_F(InvokeTest, NamesFindTheirDispidsWithoutRegardToCase) {
  struct Case {
    const char16_t* name;
    DISPID id;
  } const cases[] = {{u"Name", 1},           {u"NAME", 1},           {u"visible", 2}, {u"bAcKcOlOr", DISPID_BACKCOLOR},
                     {u"font", DISPID_FONT}, {u"hwnd", DISPID_HWND}, {u"DIGITS", 10}, {u"maybe", 15}};
  for (const Case& c : cases) EXPECT_EQ(IdOf(c.name), c.id) << vantrel::WideToUtf8(c.name);
}

TEST_F(InvokeTest, UnknownNamesGetDispidUnknown) {
  // GetIDsOfNames takes non-const strings, hence the casts on literals here and below.
  LPOLESTR one[] = {const_cast<LPOLESTR>(u"Nothing")};
  DISPID id = 0;
  EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, one, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);

  // Further names are the member's parameters, numbered by position; an unknown one is marked.
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"describe"), const_cast<LPOLESTR>(u"SMALL"), const_cast<LPOLESTR>(u"nope"),
                      const_cast<LPOLESTR>(u"text")};
  DISPID ids[4] = {};
  // One unknown name makes the whole call fail, yet the entries for the known names are still
  // filled in. The parameter numbers follow the declaration and not the order asked: SMALL is 3
  // although it comes second, and text is 1 although it comes last.
  EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, names, 4, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 9);
  EXPECT_EQ(ids[1], 3);
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);
  EXPECT_EQ(ids[3], 1);
}

// A put converts the value to the property's type; the get hands back that type.
TEST_F(InvokeTest, PropertiesOfEachTypeRoundTripByName) {
  struct Case {
    const char16_t* name;
    VARIANT put;
    VARTYPE gotType;
    std::string gotText;
  };
  // The system colour checks that the bits survive the change of sign: 0x8000000F goes in as the
  // LONG -2147483633 and comes back as the unsigned 2147483663. Both `value` rows keep the type
  // they were given, unlike the typed properties, which convert.
  Case cases[] = {
      {u"name", Str(u"Kestrine"), VT_BSTR, "Kestrine"},
      {u"Visible", Bool(true), VT_BOOL, "-1"},
      {u"VISIBLE", I4(1), VT_BOOL, "-1"},  // any non-zero number is true
      {u"count", Str(u" 1808 "), VT_I4, "1808"},
      {u"Level", I4(-7), VT_I2, "-7"},  // narrowed and widened again by its sign
      {u"BackColor", UI4(0x00FF8040), VT_UI4, std::to_string(0x00FF8040)},
      {u"backcolor", I4(static_cast<LONG>(0x8000000F)), VT_UI4, std::to_string(0x8000000Fu)},  // a system colour
      {u"value", I2(12), VT_I2, "12"},
      {u"Value", Str(u"any"), VT_BSTR, "any"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(vantrel::WideToUtf8(c.name));
    const DISPID id = IdOf(c.name);
    // The temporary Call takes over c.put and clears it at the end of the statement, so a case's
    // value can be used only once.
    EXPECT_EQ(Call({c.put}).On(dispatch_.Get(), id, DISPATCH_PROPERTYPUT), S_OK);
    Call get({});
    // Both bits are sent, as by clients whose syntax does not tell a property read from a method
    // call. The property must answer all the same.
    ASSERT_EQ(get.On(dispatch_.Get(), id, DISPATCH_PROPERTYGET | DISPATCH_METHOD), S_OK);
    EXPECT_EQ(get.result.vt, c.gotType);
    EXPECT_EQ(Text(get.result), c.gotText);
  }
}

TEST_F(InvokeTest, GetOnlyPropertiesAnswer) {
  Call tally({}), hwnd({});
  ASSERT_EQ(tally.On(dispatch_.Get(), 8, DISPATCH_PROPERTYGET), S_OK);
  // The result keeps the declared type: VT_INT here and VT_I4 for the window handle below, though
  // both are 32-bit integers.
  EXPECT_EQ(tally.result.vt, VT_INT);
  EXPECT_EQ(tally.result.intVal, 42);
  ASSERT_EQ(hwnd.On(dispatch_.Get(), DISPID_HWND, DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(hwnd.result.vt, VT_I4);
  EXPECT_EQ(hwnd.result.lVal, 0x1234);
}

TEST_F(InvokeTest, InterfacePropertiesKeepTheObjectPassed) {
  // The temporary Call drops its own reference when the statement ends, so the count checked below
  // holds only what the probe kept.
  EXPECT_EQ(Call({Disp(&peer_)}).On(dispatch_.Get(), 5, DISPATCH_PROPERTYPUT), S_OK);
  EXPECT_EQ(Call({Unk(&thing_)}).On(dispatch_.Get(), 6, DISPATCH_PROPERTYPUT), S_OK);
  EXPECT_EQ(peer_.References(), 2u);  // the test's and the probe's

  {
    // The block ends the life of both results. The count of 3 inside falls to 2 here, and the null
    // put that follows brings it to 1.
    Call getPeer({}), getThing({});
    ASSERT_EQ(getPeer.On(dispatch_.Get(), 5, DISPATCH_PROPERTYGET), S_OK);
    ASSERT_EQ(getThing.On(dispatch_.Get(), 6, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(getPeer.result.vt, VT_DISPATCH);
    EXPECT_EQ(getPeer.result.pdispVal, static_cast<IDispatch*>(&peer_));
    EXPECT_EQ(getThing.result.vt, VT_UNKNOWN);
    EXPECT_EQ(getThing.result.punkVal, static_cast<IUnknown*>(&thing_));
    EXPECT_EQ(peer_.References(), 3u);  // and the result's
  }

  // A null object is a value too.
  EXPECT_EQ(Call({Disp(nullptr)}).On(dispatch_.Get(), 5, DISPATCH_PROPERTYPUT), S_OK);
  EXPECT_EQ(peer_.References(), 1u);
}

TEST_F(InvokeTest, PutrefAndPutReachTheirOwnAccessors) {
  EXPECT_EQ(Call({Disp(&font_)}).On(dispatch_.Get(), DISPID_FONT, DISPATCH_PROPERTYPUTREF), S_OK);
  EXPECT_EQ(object_->LastCall(), "putref_Font");
  EXPECT_EQ(Call({Disp(&font_)}).On(dispatch_.Get(), DISPID_FONT, DISPATCH_PROPERTYPUT), S_OK);
  EXPECT_EQ(object_->LastCall(), "put_Font");
  // Clients that send both bits for an object assignment get the putref.
  EXPECT_EQ(Call({Disp(&font_)}).On(dispatch_.Get(), DISPID_FONT, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF),
            S_OK);
  EXPECT_EQ(object_->LastCall(), "putref_Font");

  Call get({});
  ASSERT_EQ(get.On(dispatch_.Get(), DISPID_FONT, DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(get.result.vt, VT_DISPATCH);
  EXPECT_EQ(get.result.pdispVal, static_cast<IDispatch*>(&font_));

  // An object that is no font does not become one: it is asked for IFontDisp and refuses.
  {
    // The Call has to be gone before the reference count is checked, because it holds a reference
    // to plain_ as its argument.
    Call put({Disp(&plain_)});
    EXPECT_EQ(put.On(dispatch_.Get(), DISPID_FONT, DISPATCH_PROPERTYPUTREF), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(put.argumentError, 0u);
  }
  EXPECT_EQ(plain_.References(), 1u);  // nothing kept it
}

TEST_F(InvokeTest, MethodsTakeTheirArgumentsInDeclarationOrder) {
  Call describe({I4(7), Str(u"seven"), Bool(true), I2(-3)});
  ASSERT_EQ(describe.On(dispatch_.Get(), 9, DISPATCH_METHOD), S_OK);
  // The flag prints as -1, the value of VARIANT_TRUE, which shows that it arrived as a
  // VARIANT_BOOL.
  EXPECT_EQ(Text(describe.result), "7|seven|-1|-3");

  // Five words fill the argument registers after `this`; the retval pointer goes on the stack.
  Call digits({I4(1), I4(2), I4(3), I4(4), I4(5)});
  ASSERT_EQ(digits.On(dispatch_.Get(), 10, DISPATCH_METHOD), S_OK);
  EXPECT_EQ(digits.result.vt, VT_I4);
  // Each argument is a digit of its own in the expected number, the first one being the units, so
  // two swapped arguments would change it.
  EXPECT_EQ(digits.result.lVal, 54321);

  // VARIANTs by value travel in memory between word arguments.
  Call mix({Str(u"first"), I4(2), I2(3), Str(u"four"), Str(u"5")});
  ASSERT_EQ(mix.On(dispatch_.Get(), 11, DISPATCH_METHOD), S_OK);
  EXPECT_EQ(Text(mix.result), "first|2|3|four|5");
}

TEST_F(InvokeTest, NamedArgumentsGoToTheirParameters) {
  // Describe(number, text, flag, small): number by position, the rest by name in any order.
  Call call({I4(1), I2(4), Str(u"two"), Bool(false)});
  // The names belong to the last three arguments: I2(4) goes to parameter 3, the text to 1 and the
  // flag to 2. The unnamed I4(1) fills parameter 0, which gives "1|two|0|4".
  call.Named({3, 1, 2});
  ASSERT_EQ(call.On(dispatch_.Get(), 9, DISPATCH_METHOD), S_OK);
  EXPECT_EQ(Text(call.result), "1|two|0|4");
}

TEST_F(InvokeTest, ReferenceAndOptionalParameters) {
  LONG value = 21;
  EXPECT_EQ(Call({ByRef(&value)}).On(dispatch_.Get(), 14, DISPATCH_METHOD), S_OK);
  // The method worked on the test's own variable through the pointer, doubling 21 in place.
  EXPECT_EQ(value, 42);

  // Leaving out the last argument is accepted here, where the method in the "too few arguments"
  // case below fails with DISP_E_BADPARAMCOUNT.
  Call missing({I4(4)}), given({I4(4), Str(u"more")});
  ASSERT_EQ(missing.On(dispatch_.Get(), 15, DISPATCH_METHOD), S_OK);
  EXPECT_EQ(Text(missing.result), "4|missing");
  ASSERT_EQ(given.On(dispatch_.Get(), 15, DISPATCH_METHOD), S_OK);
  EXPECT_EQ(Text(given.result), "4|more");

  Call none({});
  ASSERT_EQ(none.On(dispatch_.Get(), 13, DISPATCH_METHOD), S_OK);
  // The Call initialised the result to VT_EMPTY, and a method without a return value must leave it
  // that way.
  EXPECT_EQ(none.result.vt, VT_EMPTY);
  EXPECT_EQ(object_->LastCall(), "Reset");
}

TEST_F(InvokeTest, AMethodsFailureComesBackAsAnException) {
  Call withInfo({I4(E_ACCESSDENIED)});
  EXPECT_EQ(withInfo.On(dispatch_.Get(), 12, DISPATCH_METHOD), DISP_E_EXCEPTION);
  EXPECT_EQ(withInfo.exception.scode, E_ACCESSDENIED);
  Call without({I4(E_ACCESSDENIED)});
  // With no EXCEPINFO to fill, the method's own HRESULT is returned in place of DISP_E_EXCEPTION,
  // so the caller still learns the reason.
  EXPECT_EQ(without.WithoutException().On(dispatch_.Get(), 12, DISPATCH_METHOD), E_ACCESSDENIED);
}

TEST_F(InvokeTest, BadCallsGetTheDocumentedErrors) {
  SHORT small = 1;
  // Built as a plain SHORT and then retagged as a reference. Clearing such a VARIANT frees
  // nothing, so `small` only has to outlive the loop.
  VARIANT shortReference = I2(0);
  shortReference.vt = VT_BYREF | VT_I2;
  shortReference.piVal = &small;
  struct Case {
    const char* what;
    DISPID member;
    WORD flags;
    std::vector<VARIANT> args;  // declaration order
    std::vector<DISPID> named;  // for the last arguments; a put names its value itself
    HRESULT expected;
    // The index counts in reversed order. In the "an object for a string" case the object is the
    // second of four arguments, so I2 has index 0, the flag 1 and the object 2.
    UINT argumentError;  // index in rgvarg, where one is reported
  };
  constexpr UINT kNone = 0xFFFF;
  // Each case breaks one rule of an otherwise valid call. 40000 is beyond the SHORT maximum of
  // 32767. The hole arises because the position fills parameter 0 and the name fills 3, which
  // leaves 1 and 2 without a value.
  Case cases[] = {
      {"no such DISPID", 999, DISPATCH_METHOD, {}, {}, DISP_E_MEMBERNOTFOUND, kNone},
      {"put of a get-only property", 8, DISPATCH_PROPERTYPUT, {I4(1)}, {}, DISP_E_MEMBERNOTFOUND, kNone},
      {"putref of a value property", 1, DISPATCH_PROPERTYPUTREF, {Str(u"x")}, {}, DISP_E_MEMBERNOTFOUND, kNone},
      {"a method read as a property", 9, DISPATCH_PROPERTYGET, {}, {}, DISP_E_MEMBERNOTFOUND, kNone},
      {"too few arguments", 9, DISPATCH_METHOD, {I4(1), Str(u"a"), Bool(true)}, {}, DISP_E_BADPARAMCOUNT, kNone},
      {"too many arguments", 13, DISPATCH_METHOD, {I4(1)}, {}, DISP_E_BADPARAMCOUNT, kNone},
      {"an argument to a get", 3, DISPATCH_PROPERTYGET, {I4(1)}, {}, DISP_E_BADPARAMCOUNT, kNone},
      {"text that is no number", 3, DISPATCH_PROPERTYPUT, {Str(u"lots")}, {}, DISP_E_TYPEMISMATCH, 0},
      {"an object for a string",
       9,
       DISPATCH_METHOD,
       {I4(1), Disp(&plain_), Bool(true), I2(1)},
       {},
       DISP_E_TYPEMISMATCH,
       2},
      {"a number past SHORT", 4, DISPATCH_PROPERTYPUT, {I4(40000)}, {}, DISP_E_OVERFLOW, 0},
      {"a value for a reference", 14, DISPATCH_METHOD, {I4(1)}, {}, DISP_E_TYPEMISMATCH, 0},
      {"a reference of another type", 14, DISPATCH_METHOD, {shortReference}, {}, DISP_E_TYPEMISMATCH, 0},
      {"a put's value under another name", 3, DISPATCH_PROPERTYPUT, {I4(1)}, {7}, DISP_E_PARAMNOTFOUND, 0},
      {"a name the method lacks",
       9,
       DISPATCH_METHOD,
       {I4(1), Str(u"a"), Bool(true), I2(1)},
       {7},
       DISP_E_PARAMNOTFOUND,
       0},
      {"a hole left by named arguments", 9, DISPATCH_METHOD, {I4(1), I2(4)}, {3}, DISP_E_PARAMNOTOPTIONAL, kNone},
      {"no flags", 1, 0, {}, {}, E_INVALIDARG, kNone},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This Call has no arguments and serves only to hold and free the result and the exception
    // texts. The DISPPARAMS is built by hand so that a case can pass wrong names.
    Call call({});
    // This is a bitwise copy that shares strings and references with c.args. Only c.args is
    // cleared at the end, since clearing both would release everything twice.
    std::vector<VARIANT> reversed(c.args.rbegin(), c.args.rend());
    std::vector<DISPID> named(c.named.rbegin(), c.named.rend());
    // A name given by the case stays in place, so the put under name 7 reaches Invoke unchanged.
    if (named.empty() && (c.flags & DISPATCH_PROPERTYPUT)) named = {DISPID_PROPERTYPUT};
    DISPPARAMS p{reversed.data(), named.empty() ? nullptr : named.data(), static_cast<UINT>(reversed.size()),
                 static_cast<UINT>(named.size())};
    UINT argumentError = kNone;
    EXPECT_EQ(dispatch_->Invoke(c.member, IID_NULL, LOCALE_USER_DEFAULT, c.flags, &p, &call.result, &call.exception,
                                &argumentError),
              c.expected);
    EXPECT_EQ(argumentError, c.argumentError);
    for (VARIANT& v : c.args) VariantClear(&v);
  }
  // With all arguments cleared, only the test's own reference is left. The refused conversion to a
  // string therefore kept none.
  EXPECT_EQ(plain_.References(), 1u);
}

TEST_F(InvokeTest, APutNeedsItsValueNamed) {
  VARIANT value = I4(5);
  // One argument and no names. The value and the flag would make a valid put, so the missing
  // DISPID_PROPERTYPUT is the only thing wrong.
  DISPPARAMS positional{&value, nullptr, 1, 0};
  EXPECT_EQ(
      dispatch_->Invoke(3, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &positional, nullptr, nullptr, nullptr),
      DISP_E_PARAMNOTFOUND);
  // The error code alone would not show whether the setter had already run.
  EXPECT_NE(object_->LastCall(), "put_Count");
}

TEST_F(InvokeTest, TheReservedIidMustBeNull) {
  // The last argument replaces the default IID_NULL, and the member and flag are those of a read
  // that succeeds elsewhere in these tests.
  EXPECT_EQ(Call({}).On(dispatch_.Get(), 8, DISPATCH_PROPERTYGET, IID_IDispatch), DISP_E_UNKNOWNINTERFACE);
}

// The same type information called on an object directly, without the mix-in.
TEST_F(InvokeTest, TypeInfoFromTheLibraryFileCallsAnyInstance) {
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadTypeLib(vantrel::Utf8ToWide(PROBE_TLB).c_str(), lib.put()), S_OK);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_IProbe, info.put()), S_OK);
  // The instance is passed on as a void pointer, so the compiler cannot adjust it. It has to point
  // to the very interface that the type info describes, because the call goes through that
  // interface's method table.
  IProbe* probe = object_.Get();
  EXPECT_EQ(Call({Str(u"direct")}).On(info.Get(), probe, 1, DISPATCH_PROPERTYPUT), S_OK);
  Call get({});
  ASSERT_EQ(get.On(info.Get(), probe, 1, DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(Text(get.result), "direct");
  // A null instance has to be refused before any method table is read from it.
  EXPECT_EQ(Call({}).On(info.Get(), nullptr, 1, DISPATCH_PROPERTYGET), E_INVALIDARG);
}

}  // namespace
}  // namespace typelib_test
