// The slots the plug-in and the host rely on, called through the raw vtable as the other side's
// compiled code calls them.
#include "host/contract/sidebar_contract.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/com/call_slot.h"

namespace vantrel::sidebar {
namespace {

using vantrel::test::CallSlot;

// Every method answers with a code naming the method, so the slot that ran is visible.
constexpr HRESULT Code(int n) { return MAKE_HRESULT(1, FACILITY_ITF, 0x200 + n); }

// Stubs for the three IUnknown methods, which take slots 0 to 2, so an interface built directly on
// IUnknown has its first own method in slot 3. The reference count is a constant because the
// objects live on the test's stack and must not delete themselves.
#define VANTREL_UNKNOWN_METHODS                                                   \
  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOTIMPL; }      \
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }                             \
  STDMETHODIMP_(ULONG) Release() override { return 1; }
// IDispatch adds four methods in slots 3 to 6, which moves an interface's first own method to slot
// 7. E_NOTIMPL differs from every value of Code, so a call that lands in this part by mistake
// cannot pass for the right one.
#define VANTREL_DISPATCH_METHODS                                                          \
  VANTREL_UNKNOWN_METHODS                                                                 \
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }                     \
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }        \
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; } \
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

// The number given to Code is the slot the method is expected in, so Code(3) is 0x80040203 and
// means slot 3. The real slot comes from the order of declarations in the interface; the order of
// the overrides in these structs has no influence on it. Moving a method in the interface
// therefore makes the test fail, while moving one here changes nothing.
struct Notify : IPanelNotify {
  VANTREL_UNKNOWN_METHODS
  STDMETHODIMP NotifyCommand(long) override { return Code(3); }
  STDMETHODIMP NotifyDisplayState(long) override { return Code(4); }
};

struct Handler : IPanelItemHandler {
  VANTREL_UNKNOWN_METHODS
  STDMETHODIMP DrawItem(long, HDC, RECT*) override { return Code(3); }
  STDMETHODIMP MeasureItem(long, long*) override { return Code(4); }
  STDMETHODIMP OpenItem() override { return Code(5); }
  STDMETHODIMP ShowItemTip(long, long) override { return Code(6); }
  STDMETHODIMP DropOnItem(IUnknown*) override { return Code(7); }
  STDMETHODIMP CreateDetailsView(BSTR*, long*, IUnknown**, long) override { return Code(8); }
  STDMETHODIMP ItemAction(long) override { return Code(9); }
  STDMETHODIMP RemoveItem(long) override { return Code(10); }
};

// This one goes through IDispatch, so its numbers begin at 7 where those of the two structs above
// begin at 3.
struct Panel : IPanel {
  VANTREL_DISPATCH_METHODS
  STDMETHODIMP PutTitle(BSTR) override { return Code(7); }
  STDMETHODIMP PutOptions(long, long) override { return Code(8); }
  STDMETHODIMP PutIcons(IPicture*, IPicture*) override { return Code(9); }
  STDMETHODIMP PutAbout(BSTR) override { return Code(10); }
  STDMETHODIMP InsertItem(IPanelItemHandle*, long) override { return Code(11); }
  STDMETHODIMP GetItemCount(long*) override { return Code(12); }
  STDMETHODIMP ClearItems() override { return Code(13); }
};

// Put and get alternate up to slot 22, with the put in the odd slot. After that the pattern
// breaks: both puts come first, in 23 and 24, and their gets follow in 25 and 26. Sorting these
// into pairs in the interface would send callers of slots 24 and 25 to the wrong method.
struct Item : IPanelItem {
  VANTREL_DISPATCH_METHODS
  STDMETHODIMP PutTag(VARIANT) override { return Code(7); }
  STDMETHODIMP GetTag(VARIANT*) override { return Code(8); }
  STDMETHODIMP PutImage(IPicture*) override { return Code(9); }
  STDMETHODIMP GetImage(IPicture**) override { return Code(10); }
  STDMETHODIMP PutTime(DATE) override { return Code(11); }
  STDMETHODIMP GetTime(DATE*) override { return Code(12); }
  STDMETHODIMP PutTitleLine(BSTR) override { return Code(13); }
  STDMETHODIMP GetTitleLine(BSTR*) override { return Code(14); }
  STDMETHODIMP PutOrigin(BSTR) override { return Code(15); }
  STDMETHODIMP GetOrigin(BSTR*) override { return Code(16); }
  STDMETHODIMP PutValueLine(BSTR) override { return Code(17); }
  STDMETHODIMP GetValueLine(BSTR*) override { return Code(18); }
  STDMETHODIMP PutToolTip(BSTR) override { return Code(19); }
  STDMETHODIMP GetToolTip(BSTR*) override { return Code(20); }
  STDMETHODIMP PutMode(long) override { return Code(21); }
  STDMETHODIMP GetMode(long*) override { return Code(22); }
  STDMETHODIMP PutStyle(long) override { return Code(23); }
  STDMETHODIMP PutLongName(BSTR) override { return Code(24); }
  STDMETHODIMP GetStyle(long*) override { return Code(25); }
  STDMETHODIMP GetLongName(BSTR*) override { return Code(26); }
};

struct Site : IPanelSite {
  VANTREL_DISPATCH_METHODS
  STDMETHODIMP GetPanelWidth(long*) override { return Code(7); }
  STDMETHODIMP RequestRedraw() override { return Code(8); }
  STDMETHODIMP ShowDetails(IPanelItemHandler*) override { return Code(9); }
  STDMETHODIMP QueryDisplayState(long*) override { return Code(10); }
};

struct Registrar : IPluginRegistrar {
  VANTREL_DISPATCH_METHODS
  STDMETHODIMP BeginRegistration(BSTR, VARIANT) override { return Code(7); }
  STDMETHODIMP GetRegistrationObject(BSTR, IDispatch**) override { return Code(8); }
  STDMETHODIMP EndRegistration() override { return Code(9); }
  STDMETHODIMP RemoveRegistration(BSTR) override { return Code(10); }
};

struct Registration : IDisplayPluginRegistration {
  VANTREL_DISPATCH_METHODS
  STDMETHODIMP AddDisplayPlugin(BSTR, VARIANT_BOOL) override { return Code(7); }
};

// Calls go by slot number, so the compiler cannot check the arguments against the method or
// convert them. That is why they are written with the exact parameter types, such as 0L for a long
// and a cast null for a pointer. Null values will do, as the stubs ignore what they are given and
// just return their code.
TEST(SidebarContract, EverySlotTheOtherSideCallsRunsItsMethod) {
  Notify notify;
  // The cast picks the interface whose table is being numbered, as the other side holds an
  // interface pointer and knows nothing of the struct.
  EXPECT_EQ(CallSlot(static_cast<IPanelNotify*>(&notify), 3, 1L), Code(3));
  EXPECT_EQ(CallSlot(static_cast<IPanelNotify*>(&notify), 4, 2L), Code(4));

  Handler handler;
  IPanelItemHandler* h = &handler;
  EXPECT_EQ(CallSlot(h, 3, 0L, HDC{}, static_cast<RECT*>(nullptr)), Code(3));
  EXPECT_EQ(CallSlot(h, 5), Code(5));
  EXPECT_EQ(CallSlot(h, 8, static_cast<BSTR*>(nullptr), static_cast<long*>(nullptr),
                     static_cast<IUnknown**>(nullptr), 0L), Code(8));
  EXPECT_EQ(CallSlot(h, 9, 0L), Code(9));
  EXPECT_EQ(CallSlot(h, 10, 0L), Code(10));

  Panel panel;
  IPanel* p = &panel;
  EXPECT_EQ(CallSlot(p, 7, BSTR{}), Code(7));
  // Both numbers are longs, matching the two parameters of PutOptions.
  EXPECT_EQ(CallSlot(p, 8, 0L, 9L), Code(8));
  EXPECT_EQ(CallSlot(p, 9, static_cast<IPicture*>(nullptr), static_cast<IPicture*>(nullptr)), Code(9));
  EXPECT_EQ(CallSlot(p, 10, BSTR{}), Code(10));
  EXPECT_EQ(CallSlot(p, 11, static_cast<IPanelItemHandle*>(nullptr), 9L), Code(11));
  EXPECT_EQ(CallSlot(p, 13), Code(13));

  Item item;
  IPanelItem* i = &item;
  // DATE is a double, the one floating-point argument in this test; many calling conventions pass
  // those in other registers than integers and pointers.
  EXPECT_EQ(CallSlot(i, 11, DATE{}), Code(11));
  // These four take a single BSTR, so one loop serves them. Slot 24 is the put outside the odd
  // numbering.
  for (int slot : {13, 15, 17, 24}) EXPECT_EQ(CallSlot(i, slot, BSTR{}), Code(slot));
  EXPECT_EQ(CallSlot(i, 14, static_cast<BSTR*>(nullptr)), Code(14));
  EXPECT_EQ(CallSlot(i, 21, 0L), Code(21));
  EXPECT_EQ(CallSlot(i, 23, 8L), Code(23));

  Site site;
  EXPECT_EQ(CallSlot(static_cast<IPanelSite*>(&site), 10, static_cast<long*>(nullptr)), Code(10));

  Registrar registrar;
  IPluginRegistrar* r = &registrar;
  // The VARIANT is passed by value, so the whole structure travels with the call and not a pointer
  // to it. Caller and method have to agree on its size and on how it is passed.
  VARIANT description{};
  EXPECT_EQ(CallSlot(r, 7, BSTR{}, description), Code(7));
  EXPECT_EQ(CallSlot(r, 8, BSTR{}, static_cast<IDispatch**>(nullptr)), Code(8));
  EXPECT_EQ(CallSlot(r, 9), Code(9));
  EXPECT_EQ(CallSlot(r, 10, BSTR{}), Code(10));

  Registration registration;
  // VARIANT_BOOL is a 16-bit integer, not a C++ bool, hence the typed zero.
  EXPECT_EQ(CallSlot(static_cast<IDisplayPluginRegistration*>(&registration), 7, BSTR{}, VARIANT_BOOL{0}),
            Code(7));
}

}  // namespace
}  // namespace vantrel::sidebar
