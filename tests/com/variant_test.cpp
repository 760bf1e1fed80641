/*
 * Checks how VARIANT values are cleared, copied and converted, with most attention on who owns the
 * string, array or interface inside. CountedObject makes ownership of interfaces visible through
 * its reference count, while strings and arrays are checked by comparing pointers and contents.
 * Conversions among text, booleans and integers run from a table, which also checks that a failed
 * conversion leaves its destination alone.
 */
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com/safearray.h"
#include "tests/com/test_objects.h"

namespace {

using vantrel::UniqueVariant;
using vantrel::testing::CountedObject;

// Overwrites the variant without clearing it, so it must not own anything yet. The new string
// belongs to the variant.
void SetBstr(VARIANT* v, const char16_t* text) {
  v->vt = VT_BSTR;
  v->bstrVal = SysAllocString(text);
}

TEST(Variant, CopyDuplicatesStringsAndReferencesInterfaces) {
  UniqueVariant source, copy;
  SetBstr(source.get(), u"12.50");
  ASSERT_EQ(VariantCopy(copy.get(), source.get()), S_OK);
  EXPECT_EQ(copy->vt, VT_BSTR);
  // Each variant frees its own string, so a shared pointer would be freed twice.
  EXPECT_NE(copy->bstrVal, source->bstrVal);
  EXPECT_EQ(vantrel::BstrView(copy->bstrVal), u"12.50");

  // Declared before the variant that refers to it, so it is destroyed after that variant. copy is
  // declared earlier but is cleared by hand below.
  CountedObject object;
  UniqueVariant unknown;
  unknown->vt = VT_UNKNOWN;
  // A variant owns one reference on its interface, so one is added for it here.
  unknown->punkVal = object.AddRefed();
  ASSERT_EQ(VariantCopy(copy.get(), unknown.get()), S_OK);  // the string it held is freed
  EXPECT_EQ(object.References(), 3u);                        // the test's, unknown's and copy's
  VariantClear(copy.get());
  EXPECT_EQ(copy->vt, VT_EMPTY);
  EXPECT_EQ(object.References(), 2u);
}

TEST(Variant, CopyOfAnArrayIsDeep) {
  UniqueVariant source, copy;
  source->vt = VT_ARRAY | VT_VARIANT;
  source->parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  // The array has two elements with lower bound 0, so this is the second one.
  LONG index = 1;
  UniqueVariant element;
  SetBstr(element.get(), u"Title");
  ASSERT_EQ(SafeArrayPutElement(source->parray, &index, element.get()), S_OK);
  ASSERT_EQ(VariantCopy(copy.get(), source.get()), S_OK);
  // A different array alone would not prove a deep copy, so the string inside is read back too.
  ASSERT_NE(copy->parray, source->parray);
  UniqueVariant back;
  ASSERT_EQ(SafeArrayGetElement(copy->parray, &index, back.get()), S_OK);
  EXPECT_EQ(vantrel::BstrView(back->bstrVal), u"Title");
}

TEST(Variant, AReferenceIsCopiedAsAPointerOrReadThrough) {
  // The variant only points at this local and never frees it.
  LONG target = 42;
  UniqueVariant byref, copy;
  byref->vt = VT_I4 | VT_BYREF;
  byref->plVal = &target;
  ASSERT_EQ(VariantCopy(copy.get(), byref.get()), S_OK);
  EXPECT_EQ(copy->plVal, &target);
  ASSERT_EQ(VariantCopyInd(copy.get(), byref.get()), S_OK);
  EXPECT_EQ(copy->vt, VT_I4);
  EXPECT_EQ(copy->lVal, 42);
}

TEST(Variant, BadTypesAreRefused) {
  UniqueVariant v, copy;
  v->vt = 0x0FFF;
  EXPECT_EQ(VariantClear(v.get()), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantCopy(copy.get(), v.get()), DISP_E_BADVARTYPE);
  v->vt = VT_VARIANT;  // only by reference or in an array
  EXPECT_EQ(VariantClear(v.get()), DISP_E_BADVARTYPE);
  // The source is valid again, so the next failure can only come from the target type. It also
  // leaves v in a state that can be cleared.
  v->vt = VT_EMPTY;
  EXPECT_EQ(VariantChangeType(copy.get(), v.get(), 0, 0x0FFF), DISP_E_BADVARTYPE);
}

// One row of the conversion table. make is a plain function pointer, so the lambdas in the table
// cannot capture, and each call builds a fresh value for its row to own.
struct Conversion {
  VARIANT (*make)();
  VARTYPE to;
  USHORT flags;
  HRESULT hr;
  std::u16string text;  // the result as text, through a second conversion to VT_BSTR
};

VARIANT I4(LONG v) {
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_I4;
  r.lVal = v;
  return r;
}
// The returned variant owns its string, and whoever receives it must clear it.
VARIANT Text(const char16_t* t) {
  VARIANT r;
  VariantInit(&r);
  SetBstr(&r, t);
  return r;
}
// VARIANT_TRUE is -1 and not 1, which is why true appears as "-1" in the table and overflows an
// unsigned target.
VARIANT Bool(bool b) {
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_BOOL;
  r.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return r;
}

// Several rows sit on a limit: 4294967295 is the largest VT_UI4 and 4294967296 is one too many,
// and 70000 is above the VT_I2 maximum of 32767. Spaces and a plus sign around a number are
// accepted, but a fraction or empty text is a type mismatch, not zero.
TEST(Variant, ChangeTypeConvertsAmongTextBooleansAndIntegers) {
  const Conversion cases[] = {
      {[] { return I4(-1808); }, VT_BSTR, 0, S_OK, u"-1808"},
      {[] { return I4(70000); }, VT_I2, 0, DISP_E_OVERFLOW, u""},
      {[] { return I4(-1); }, VT_UI4, 0, DISP_E_OVERFLOW, u""},
      {[] { return I4(255); }, VT_UI1, 0, S_OK, u"255"},
      {[] { return I4(7); }, VT_BOOL, 0, S_OK, u"-1"},
      {[] { return I4(0); }, VT_BOOL, VARIANT_ALPHABOOL, S_OK, u"False"},
      {[] { return Bool(true); }, VT_BSTR, 0, S_OK, u"-1"},
      {[] { return Bool(true); }, VT_BSTR, VARIANT_ALPHABOOL, S_OK, u"True"},
      {[] { return Bool(true); }, VT_I2, 0, S_OK, u"-1"},
      {[] { return Bool(true); }, VT_UI2, 0, DISP_E_OVERFLOW, u""},
      {[] { return Text(u" +42 "); }, VT_I4, 0, S_OK, u"42"},
      {[] { return Text(u"4294967295"); }, VT_UI4, 0, S_OK, u"4294967295"},
      {[] { return Text(u"4294967296"); }, VT_UI4, 0, DISP_E_OVERFLOW, u""},
      {[] { return Text(u"99999999999999999999999"); }, VT_I8, 0, DISP_E_OVERFLOW, u""},
      {[] { return Text(u"12.5"); }, VT_I4, 0, DISP_E_TYPEMISMATCH, u""},
      {[] { return Text(u""); }, VT_I4, 0, DISP_E_TYPEMISMATCH, u""},
      {[] { return Text(u"true"); }, VT_BOOL, 0, S_OK, u"-1"},
      {[] { return Text(u"0"); }, VT_BOOL, 0, S_OK, u"0"},
      {[] { return Text(u"maybe"); }, VT_BOOL, 0, DISP_E_TYPEMISMATCH, u""},
      {[] { return Text(u"x"); }, VT_R8, 0, DISP_E_TYPEMISMATCH, u""},
      {[] { return Text(u"x"); }, VT_UNKNOWN, 0, DISP_E_TYPEMISMATCH, u""},
      {[] { return Text(u"x"); }, VT_EMPTY, 0, S_OK, u""},
      {[] { VARIANT v; VariantInit(&v); return v; }, VT_BSTR, 0, S_OK, u""},
      {[] { VARIANT v; VariantInit(&v); return v; }, VT_I4, 0, S_OK, u"0"},
      {[] { VARIANT v; VariantInit(&v); v.vt = VT_NULL; return v; }, VT_I4, 0, DISP_E_TYPEMISMATCH, u""},
  };
  int row = 0;
  for (const Conversion& c : cases) {
    // New variants for every row, so nothing carries over. The source takes over what make returns
    // by plain assignment, which is fine because it is still empty.
    UniqueVariant source, out;
    *source.get() = c.make();
    out->vt = VT_I4;  // a failed conversion leaves the destination as it was
    out->lVal = 99;
    EXPECT_EQ(VariantChangeType(out.get(), source.get(), c.flags, c.to), c.hr) << "row " << row;
    if (SUCCEEDED(c.hr)) {
      EXPECT_EQ(out->vt, c.to) << "row " << row;
      UniqueVariant text;
      // The same flags are used again, so the row that turns 0 into a boolean with
      // VARIANT_ALPHABOOL ends as "False" and not as "0".
      ASSERT_EQ(VariantChangeType(text.get(), out.get(), c.flags, VT_BSTR), S_OK) << "row " << row;
      EXPECT_EQ(vantrel::BstrView(text->bstrVal), c.text) << "row " << row;
    } else {
      EXPECT_EQ(out->vt, VT_I4) << "row " << row;
      EXPECT_EQ(out->lVal, 99) << "row " << row;
    }
    ++row;
  }
}

// Source and destination are the same variant, so the old value has to be read before it is freed.
TEST(Variant, ChangeTypeInPlaceFreesTheOldValue) {
  UniqueVariant v;
  SetBstr(v.get(), u"1808");
  ASSERT_EQ(VariantChangeType(v.get(), v.get(), 0, VT_I4), S_OK);
  EXPECT_EQ(v->vt, VT_I4);
  EXPECT_EQ(v->lVal, 1808);
  ASSERT_EQ(VariantChangeType(v.get(), v.get(), 0, VT_BSTR), S_OK);
  EXPECT_EQ(vantrel::BstrView(v->bstrVal), u"1808");
}

TEST(Variant, ChangeTypeReadsThroughAReference) {
  // This string stays the test's: byref holds only its address, so it is freed by hand at the end.
  BSTR text = SysAllocString(u"-5");
  UniqueVariant byref, out;
  byref->vt = VT_BSTR | VT_BYREF;
  byref->pbstrVal = &text;
  ASSERT_EQ(VariantChangeType(out.get(), byref.get(), 0, VT_I2), S_OK);
  EXPECT_EQ(out->iVal, -5);
  // A by-reference type is not a possible target, because the result would have nothing to point
  // at.
  EXPECT_EQ(VariantChangeType(out.get(), out.get(), 0, VT_I2 | VT_BYREF), DISP_E_TYPEMISMATCH);
  SysFreeString(text);
}

TEST(Variant, InterfacesConvertByQueryInterfaceAndDispatchByItsValue) {
  CountedObject object;  // answers IUnknown and IDispatch; its value property is 1808
  UniqueVariant unknown, out;
  unknown->vt = VT_UNKNOWN;
  unknown->punkVal = object.AddRefed();
  ASSERT_EQ(VariantChangeType(out.get(), unknown.get(), 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(out->pdispVal, object.Dispatch());
  // One reference each for the test, unknown and out.
  EXPECT_EQ(object.References(), 3u);
  UniqueVariant number;
  // The number comes from CountedObject::Invoke, which answers a property get of DISPID_VALUE
  // without arguments.
  ASSERT_EQ(VariantChangeType(number.get(), out.get(), 0, VT_I4), S_OK);
  EXPECT_EQ(number->lVal, 1808);
  // The flag forbids reading the value property, and an interface has no other way to become a
  // number.
  EXPECT_EQ(VariantChangeType(number.get(), out.get(), VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
  VariantClear(out.get());
  EXPECT_EQ(object.References(), 2u);
}

}  // namespace
