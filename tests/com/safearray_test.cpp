/*
 * Checks SAFEARRAY creation, bounds, element access, copying and locking. Elements go in and come
 * out as copies, or as added references for interfaces, so the caller and the array each release
 * their own. The tests therefore change or drop one side and look at the other. The Unique owners
 * clean up at the end of a scope, and an array must be unlocked by then, since destroying a locked
 * one is refused.
 */
#include "platform/com/safearray.h"

#include <gtest/gtest.h>

#include "tests/com/test_objects.h"

namespace {

using vantrel::UniqueBstr;
using vantrel::UniqueSafeArray;
using vantrel::UniqueVariant;

// The host registration's description: six VARIANTs holding BSTRs, lower bound 0.
UniqueSafeArray Description() {
  UniqueSafeArray array(SafeArrayCreateVector(VT_VARIANT, 0, 6));
  const char16_t* texts[] = {u"Title", u"Kestrine", u"Description", u"Vantrel Display Plugin", u"Icon", u"lib.so,211"};
  for (LONG i = 0; i < 6; ++i) {
    UniqueVariant v;
    v->vt = VT_BSTR;
    v->bstrVal = SysAllocString(texts[i]);
    // The array stores a copy, so v still owns its string and releases it at the end of each pass.
    EXPECT_EQ(SafeArrayPutElement(array.get(), &i, v.get()), S_OK);
  }
  return array;
}

TEST(SafeArray, AVectorOfVariantsRoundTrips) {
  UniqueSafeArray array = Description();
  // Starts at -1 so that a lower bound of 0 is known to have been written. The upper bound is the
  // last valid index, 0 + 6 - 1 = 5.
  LONG lower = -1, upper = -1;
  ASSERT_EQ(SafeArrayGetLBound(array.get(), 1, &lower), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(array.get(), 1, &upper), S_OK);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 5);
  VARTYPE vt = VT_EMPTY;
  ASSERT_EQ(SafeArrayGetVartype(array.get(), &vt), S_OK);
  EXPECT_EQ(vt, VT_VARIANT);
  EXPECT_EQ(SafeArrayGetElemsize(array.get()), sizeof(VARIANT));
  EXPECT_EQ(array.get()->fFeatures & FADF_VARIANT, FADF_VARIANT);
  LONG index = 3;
  UniqueVariant back;
  ASSERT_EQ(SafeArrayGetElement(array.get(), &index, back.get()), S_OK);
  EXPECT_EQ(vantrel::BstrView(back->bstrVal), u"Vantrel Display Plugin");
}

TEST(SafeArray, AccessDataShowsTheElementsAndLocksTheArray) {
  UniqueSafeArray array = Description();
  VARIANT* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(array.get(), reinterpret_cast<void**>(&data)), S_OK);
  EXPECT_EQ(vantrel::BstrView(data[1].bstrVal), u"Kestrine");
  // Access holds a lock, so the array survives this call and stays usable. Releasing the lock lets
  // its owner destroy it later, and a second release has no lock left to give back.
  EXPECT_EQ(SafeArrayDestroy(array.get()), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(array.get()), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(array.get()), E_UNEXPECTED);
}

TEST(SafeArray, CopyIsDeep) {
  UniqueSafeArray array = Description();
  UniqueSafeArray copy;
  ASSERT_EQ(SafeArrayCopy(array.get(), copy.put()), S_OK);
  LONG index = 5;
  UniqueVariant replaced;
  replaced->vt = VT_I4;
  replaced->lVal = 1;
  // Overwrites the element in the original only. If the copy shared its strings, it would no
  // longer show the old text.
  ASSERT_EQ(SafeArrayPutElement(array.get(), &index, replaced.get()), S_OK);
  UniqueVariant kept;
  ASSERT_EQ(SafeArrayGetElement(copy.get(), &index, kept.get()), S_OK);
  EXPECT_EQ(vantrel::BstrView(kept->bstrVal), u"lib.so,211");
  // A non-null dummy, so the check proves that copying a null array writes null and still
  // succeeds.
  SAFEARRAY* none = reinterpret_cast<SAFEARRAY*>(0x1);
  EXPECT_EQ(SafeArrayCopy(nullptr, &none), S_OK);
  EXPECT_EQ(none, nullptr);
}

TEST(SafeArray, StringElementsArePassedAsThemselves) {
  UniqueSafeArray array(SafeArrayCreateVector(VT_BSTR, 1, 2));
  UniqueBstr text(SysAllocString(u"NRVL:US"));
  LONG index = 2;
  // A BSTR is passed itself, not by address as a VARIANT or number is. Reading it back takes the
  // address of a BSTR. With lower bound 1 and two elements, the valid indices are 1 and 2.
  ASSERT_EQ(SafeArrayPutElement(array.get(), &index, text.get()), S_OK);
  BSTR back = nullptr;
  ASSERT_EQ(SafeArrayGetElement(array.get(), &index, &back), S_OK);
  // A different pointer means a separate string, which the test has to free.
  EXPECT_NE(back, text.get());
  EXPECT_EQ(vantrel::BstrView(back), u"NRVL:US");
  SysFreeString(back);
  index = 1;
  ASSERT_EQ(SafeArrayGetElement(array.get(), &index, &back), S_OK);
  EXPECT_EQ(back, nullptr);  // never set
}

TEST(SafeArray, InterfaceElementsHoldAReference) {
  // Declared outside the block so that it outlives the array, whose destruction must bring the
  // count from 2 back to 1.
  vantrel::testing::CountedObject object;
  {
    UniqueSafeArray array(SafeArrayCreateVector(VT_UNKNOWN, 0, 1));
    LONG index = 0;
    ASSERT_EQ(SafeArrayPutElement(array.get(), &index, static_cast<IUnknown*>(object.Dispatch())), S_OK);
    EXPECT_EQ(object.References(), 2u);
  }
  EXPECT_EQ(object.References(), 1u);
}

TEST(SafeArray, IndicesAndDimensionsOutsideTheBoundsAreRefused) {
  UniqueSafeArray array(SafeArrayCreateVector(VT_I4, 10, 3));
  LONG value = 7;
  // Three elements from 10 make 10 to 12 valid, so 9 and 13 lie just outside.
  for (LONG index : {9, 13, -1}) EXPECT_EQ(SafeArrayPutElement(array.get(), &index, &value), DISP_E_BADINDEX);
  LONG bound = 0;
  // Dimensions are numbered from 1, so both 2 and 0 are out of range for a vector.
  EXPECT_EQ(SafeArrayGetLBound(array.get(), 2, &bound), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(array.get(), 0, &bound), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(nullptr, 1, &bound), E_INVALIDARG);
  EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
  EXPECT_EQ(SafeArrayCreateVector(VT_VARIANT, 0, 0x7FFFFFFF), nullptr);  // past the maximum
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, nullptr), nullptr);
}

TEST(SafeArray, TwoDimensionsTakeBoundsLeftmostFirst) {
  // Each bound gives the count first and then the lower bound. Both upper bounds come out as 2: 1
  // + 2 - 1 and 0 + 3 - 1.
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}};  // rows 1..2, columns 0..2
  UniqueSafeArray array(SafeArrayCreate(VT_I2, 2, bounds));
  ASSERT_NE(array.get(), nullptr);
  LONG upper = 0;
  ASSERT_EQ(SafeArrayGetUBound(array.get(), 1, &upper), S_OK);
  EXPECT_EQ(upper, 2);
  ASSERT_EQ(SafeArrayGetUBound(array.get(), 2, &upper), S_OK);
  EXPECT_EQ(upper, 2);
  for (LONG row = 1; row <= 2; ++row) {
    for (LONG column = 0; column <= 2; ++column) {
      LONG indices[2] = {column, row};  // rightmost dimension first
      // The value spells out its position, so 21 is row 2, column 0.
      SHORT value = static_cast<SHORT>(row * 10 + column);
      ASSERT_EQ(SafeArrayPutElement(array.get(), indices, &value), S_OK);
    }
  }
  SHORT* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(array.get(), reinterpret_cast<void**>(&data)), S_OK);
  EXPECT_EQ(data[0], 10);
  EXPECT_EQ(data[1], 11);
  // Columns lie next to each other in memory: row 2, column 2 is at (2 - 1) * 3 + 2 = 5.
  EXPECT_EQ(data[5], 22);
  SafeArrayUnaccessData(array.get());
}

}  // namespace
