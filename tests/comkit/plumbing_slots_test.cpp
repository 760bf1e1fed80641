// The control plumbing's interfaces' slots, called through the raw vtable as another module's
// compiled code calls them.
#include <gtest/gtest.h>

#include "platform/comkit/persist.h"
#include "platform/ole/class_info.h"
#include "platform/ole/connection_points.h"
#include "platform/ole/storage.h"
#include "tests/com/call_slot.h"

namespace comkit_test {
namespace {

using vantrel::test::CallSlot;

// Every method answers with a code naming its slot.
constexpr HRESULT Code(int n) { return MAKE_HRESULT(1, FACILITY_ITF, 0x200 + n); }

// One object stands behind nine vtables. A method fills its slot in the table of whichever base
// declares it, and the three IUnknown methods fill slots 0 to 2 of every table, so an interface's
// own methods start again at 3 and the same code recurs across interfaces. A number is the
// method's position in the interface's declaration, not in this struct: if two methods change
// places in a header, the code that comes back no longer matches the slot called.
struct Everything : IConnectionPointContainer,
                    IConnectionPoint,
                    IEnumConnections,
                    IEnumConnectionPoints,
                    IPropertyNotifySink,
                    IProvideClassInfo2,
                    ISupportErrorInfo,
                    IStorage,
                    IPersistStorage {
  STDMETHODIMP QueryInterface(REFIID, void**) override { return Code(0); }
  // AddRef and Release return a ULONG rather than an HRESULT, so they answer with their bare slot
  // numbers. Nothing is counted: the object lives on the test's stack and is never deleted through
  // Release.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 2; }
  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return Code(3); }
  STDMETHODIMP FindConnectionPoint(REFIID, IConnectionPoint**) override { return Code(4); }
  // IConnectionPoint
  STDMETHODIMP GetConnectionInterface(IID*) override { return Code(3); }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer**) override { return Code(4); }
  STDMETHODIMP Advise(IUnknown*, DWORD*) override { return Code(5); }
  STDMETHODIMP Unadvise(DWORD) override { return Code(6); }
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return Code(7); }
  // IEnumConnections and IEnumConnectionPoints
  STDMETHODIMP Next(ULONG, CONNECTDATA*, ULONG*) override { return Code(3); }
  // The two Next overloads differ in the type of their middle parameter, so each overrides the one
  // in its own enumerator. They sit at the same position in separate vtables, hence the equal
  // codes; the Clone pair works the same way.
  STDMETHODIMP Next(ULONG, IConnectionPoint**, ULONG*) override { return Code(3); }
  STDMETHODIMP Skip(ULONG) override { return Code(4); }
  STDMETHODIMP Reset() override { return Code(5); }
  STDMETHODIMP Clone(IEnumConnections**) override { return Code(6); }
  STDMETHODIMP Clone(IEnumConnectionPoints**) override { return Code(6); }
  // IPropertyNotifySink
  STDMETHODIMP OnChanged(DISPID) override { return Code(3); }
  STDMETHODIMP OnRequestEdit(DISPID) override { return Code(4); }
  // IProvideClassInfo2
  STDMETHODIMP GetClassInfo(ITypeInfo**) override { return Code(3); }
  // Slot 4, because IProvideClassInfo2 derives from IProvideClassInfo, whose single method takes
  // slot 3.
  STDMETHODIMP GetGUID(DWORD, GUID*) override { return Code(4); }
  // ISupportErrorInfo
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID) override { return Code(3); }
  // IStorage
  STDMETHODIMP CreateStream(const OLECHAR*, DWORD, DWORD, DWORD, IStream**) override { return Code(3); }
  STDMETHODIMP OpenStream(const OLECHAR*, void*, DWORD, DWORD, IStream**) override { return Code(4); }
  STDMETHODIMP CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage**) override { return Code(5); }
  STDMETHODIMP OpenStorage(const OLECHAR*, IStorage*, DWORD, SNB, DWORD, IStorage**) override { return Code(6); }
  STDMETHODIMP CopyTo(DWORD, const IID*, SNB, IStorage*) override { return Code(7); }
  STDMETHODIMP MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override { return Code(8); }
  STDMETHODIMP Commit(DWORD) override { return Code(9); }
  STDMETHODIMP Revert() override { return Code(10); }
  STDMETHODIMP EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return Code(11); }
  STDMETHODIMP DestroyElement(const OLECHAR*) override { return Code(12); }
  STDMETHODIMP RenameElement(const OLECHAR*, const OLECHAR*) override { return Code(13); }
  STDMETHODIMP SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) override {
    return Code(14);
  }
  STDMETHODIMP SetClass(REFCLSID) override { return Code(15); }
  STDMETHODIMP SetStateBits(DWORD, DWORD) override { return Code(16); }
  STDMETHODIMP Stat(STATSTG*, DWORD) override { return Code(17); }
  // IPersistStorage
  STDMETHODIMP GetClassID(CLSID*) override { return Code(3); }
  // IPersistStorage inherits GetClassID from IPersist, which puts its own first method at slot 4.
  STDMETHODIMP IsDirty() override { return Code(4); }
  STDMETHODIMP InitNew(IStorage*) override { return Code(5); }
  STDMETHODIMP Load(IStorage*) override { return Code(6); }
  STDMETHODIMP Save(IStorage*, BOOL) override { return Code(7); }
  STDMETHODIMP SaveCompleted(IStorage*) override { return Code(8); }
  STDMETHODIMP HandsOffStorage() override { return Code(9); }
};

// Typed as void* so that an argument passed from it has the width of a pointer; a literal 0 would
// go as an int.
void* const kNull = nullptr;

// Slots from 3 on, each called with null pointers and zeros for its arguments; every argument
// of these methods is a pointer or a 32-bit integer, so six pointer-sized nulls fill any of them.
void ExpectSlots(void* object, int last) {
  // The last slot is included, so an interface with one method of its own is called once. Slot 4,
  // for example, must answer 0x80040204. EXPECT rather than ASSERT lets the loop go on and report
  // every wrong slot of a table.
  for (int slot = 3; slot <= last; ++slot)
    EXPECT_EQ(CallSlot(object, slot, kNull, kNull, kNull, kNull, kNull, kNull), Code(slot)) << "slot " << slot;
}

TEST(PlumbingSlots, EachSlotRunsItsMethod) {
  Everything e;
  // The cast in each row moves the pointer to that base's part of the object, where its vtable
  // pointer lies. It has to happen before the pointer becomes a void*: &e stored directly would
  // test the first interface nine times. The last slot is 2 plus the number of methods after
  // IUnknown's, so IStorage with 15 gives 17.
  const struct {
    const char* name;
    void* object;
    int last;
  } cases[] = {
      {"IConnectionPointContainer", static_cast<IConnectionPointContainer*>(&e), 4},
      {"IConnectionPoint", static_cast<IConnectionPoint*>(&e), 7},
      {"IEnumConnections", static_cast<IEnumConnections*>(&e), 6},
      {"IEnumConnectionPoints", static_cast<IEnumConnectionPoints*>(&e), 6},
      {"IPropertyNotifySink", static_cast<IPropertyNotifySink*>(&e), 4},
      {"IProvideClassInfo2", static_cast<IProvideClassInfo2*>(&e), 4},
      {"ISupportErrorInfo", static_cast<ISupportErrorInfo*>(&e), 3},
      {"IStorage", static_cast<IStorage*>(&e), 17},
      {"IPersistStorage", static_cast<IPersistStorage*>(&e), 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The IUnknown slots are called apart from the loop because their arguments and return types
    // differ. The null out pointer does no harm here, since this QueryInterface returns its code
    // without writing.
    EXPECT_EQ(CallSlot(c.object, 0, &IID_IUnknown, static_cast<void**>(nullptr)), Code(0));
    EXPECT_EQ(CallSlot<ULONG>(c.object, 1), 1u);
    EXPECT_EQ(CallSlot<ULONG>(c.object, 2), 2u);
    ExpectSlots(c.object, c.last);
  }
}

}  // namespace
}  // namespace comkit_test
