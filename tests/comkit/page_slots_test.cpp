// The property-page interfaces' slots, called through the raw vtable as a frame's compiled code
// calls them.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/ole/property_page.h"
#include "tests/com/call_slot.h"

namespace comkit_test {
namespace {

using vantrel::test::CallSlot;

// Every method answers with a code naming its slot.
constexpr HRESULT Code(int n) { return MAKE_HRESULT(1, FACILITY_ITF, 0x200 + n); }

// Each override returns the number of the slot it should occupy, so a method declared out of order
// shows up as the wrong code. Code(3), for example, is 0x80040203. AddRef and Release return ULONG
// and so answer with the plain numbers 1 and 2.
struct Page : IPropertyPage {
  STDMETHODIMP QueryInterface(REFIID, void**) override { return Code(0); }
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 2; }
  STDMETHODIMP SetPageSite(IPropertyPageSite*) override { return Code(3); }
  STDMETHODIMP Activate(HWND, LPCRECT, BOOL) override { return Code(4); }
  STDMETHODIMP Deactivate() override { return Code(5); }
  STDMETHODIMP GetPageInfo(PROPPAGEINFO*) override { return Code(6); }
  STDMETHODIMP SetObjects(ULONG, IUnknown**) override { return Code(7); }
  STDMETHODIMP Show(UINT) override { return Code(8); }
  STDMETHODIMP Move(LPCRECT) override { return Code(9); }
  STDMETHODIMP IsPageDirty() override { return Code(10); }
  STDMETHODIMP Apply() override { return Code(11); }
  STDMETHODIMP Help(LPCOLESTR) override { return Code(12); }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return Code(13); }
};

// Slots 0 to 2 belong to IUnknown and the site's own methods take 3 to 6. The overrides are needed
// in full because the interface is abstract, even though the test calls only 3 to 6.
struct Site : IPropertyPageSite {
  STDMETHODIMP QueryInterface(REFIID, void**) override { return Code(0); }
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 2; }
  STDMETHODIMP OnStatusChange(DWORD) override { return Code(3); }
  STDMETHODIMP GetLocaleID(LCID*) override { return Code(4); }
  STDMETHODIMP GetPageContainer(IUnknown**) override { return Code(5); }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return Code(6); }
};

TEST(PropertyPageSlots, EachSlotRunsItsMethod) {
  Page page;
  // The call has to start from the interface pointer, since that is what a caller holds and where
  // the table being indexed is found.
  IPropertyPage* p = &page;
  const RECT rect{};
  // The casts give each null argument the parameter type of its slot, which a bare nullptr would
  // not carry. The methods ignore their arguments, so nulls are harmless.
  EXPECT_EQ(CallSlot(p, 0, &IID_IUnknown, static_cast<void**>(nullptr)), Code(0));
  // The return type is named for these two because they give back a count and not an HRESULT.
  EXPECT_EQ(CallSlot<ULONG>(p, 1), 1u);
  EXPECT_EQ(CallSlot<ULONG>(p, 2), 2u);
  EXPECT_EQ(CallSlot(p, 3, static_cast<IPropertyPageSite*>(nullptr)), Code(3));
  EXPECT_EQ(CallSlot(p, 4, HWND{}, &rect, BOOL{TRUE}), Code(4));
  EXPECT_EQ(CallSlot(p, 5), Code(5));
  EXPECT_EQ(CallSlot(p, 6, static_cast<PROPPAGEINFO*>(nullptr)), Code(6));
  EXPECT_EQ(CallSlot(p, 7, ULONG{0}, static_cast<IUnknown**>(nullptr)), Code(7));
  EXPECT_EQ(CallSlot(p, 8, UINT{5}), Code(8));
  EXPECT_EQ(CallSlot(p, 9, &rect), Code(9));
  // Neither slot takes an argument, so one loop covers both and the slot number is also the
  // expected code.
  for (int slot : {10, 11}) EXPECT_EQ(CallSlot(p, slot), Code(slot));
  EXPECT_EQ(CallSlot(p, 12, static_cast<LPCOLESTR>(nullptr)), Code(12));
  EXPECT_EQ(CallSlot(p, 13, static_cast<MSG*>(nullptr)), Code(13));

  Site site;
  IPropertyPageSite* s = &site;
  EXPECT_EQ(CallSlot(s, 3, DWORD{PROPPAGESTATUS_DIRTY}), Code(3));
  EXPECT_EQ(CallSlot(s, 4, static_cast<LCID*>(nullptr)), Code(4));
  EXPECT_EQ(CallSlot(s, 5, static_cast<IUnknown**>(nullptr)), Code(5));
  EXPECT_EQ(CallSlot(s, 6, static_cast<MSG*>(nullptr)), Code(6));
}

TEST(PropertyPageSlots, PageInfoKeepsItsMembersNaturalLayout) {
  EXPECT_EQ(offsetof(PROPPAGEINFO, pszTitle), sizeof(void*));
  EXPECT_EQ(offsetof(PROPPAGEINFO, size), 2 * sizeof(void*));
  EXPECT_EQ(offsetof(PROPPAGEINFO, pszDocString), 2 * sizeof(void*) + sizeof(SIZE));
  // With 8-byte pointers the 4-byte count is padded to 8, title, size and two more strings bring
  // it to 40, and the 4-byte help context is padded to 48. With 4-byte pointers nothing needs
  // padding: 4 + 4 + 8 + 4 + 4 + 4 is 28.
  EXPECT_EQ(sizeof(PROPPAGEINFO), sizeof(void*) == 8 ? 48u : 28u);
}

}  // namespace
}  // namespace comkit_test
