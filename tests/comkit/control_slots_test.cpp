// The embedding and control interfaces' slots: each method's place in its vtable as the
// declarations lay it out, and the control's vtables called raw, as a container's compiled code
// calls them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/comkit/com_object.h"
#include "platform/comkit/composite_control.h"
#include "tests/com/call_slot.h"
#include "tests/comkit/data/control_test_ids.h"

namespace comkit_test {
namespace {

namespace comkit = vantrel::comkit;
using vantrel::test::CallSlot;

// The vtable slot a pointer to a virtual method names: the platform's C++ ABI keeps one plus the
// slot's byte offset in the pointer's first word.
template <class C, class R, class... A>
int SlotOf(R (C::*method)(A...)) {
  // A pointer to a method is two words under this ABI: the first holds the function or slot, the
  // second an adjustment to the object pointer, which is not needed here.
  struct Representation {
    std::ptrdiff_t pointer;
    std::ptrdiff_t adjustment;
  };
  // Stops the build where method pointers have another size, since the words read below would then
  // mean something else.
  static_assert(sizeof(method) == sizeof(Representation));
  Representation r{};
  // The bytes are copied because reading the pointer through a cast to another type would be
  // undefined.
  std::memcpy(&r, &method, sizeof(r));
  // For slot 3 with 8-byte pointers the word is 3 * 8 + 1 = 25: the remainder 1 marks a virtual
  // method, and 25 / 8 gives 3 again, the division dropping the extra one.
  EXPECT_EQ(r.pointer % static_cast<std::ptrdiff_t>(sizeof(void*)), 1) << "a virtual method";
  return static_cast<int>(r.pointer / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

// Takes methods of differing classes and signatures and keeps their order, so a list written in
// vtable order has to come out as consecutive numbers.
template <class... M>
std::vector<int> Slots(M... methods) {
  return {SlotOf(methods)...};
}

// first, first + 1, ..., first + count - 1
std::vector<int> From(int first, std::size_t count) {
  // From(3, 4) gives 3, 4, 5, 6.
  std::vector<int> slots(count);
  std::iota(slots.begin(), slots.end(), first);
  return slots;
}

// These three fill slots 0 to 2, which is why an interface derived directly from IUnknown starts
// at 3 in the tests below.
TEST(ControlSlots, IUnknownComesFirst) { EXPECT_EQ(Slots(&IUnknown::QueryInterface, &IUnknown::AddRef, &IUnknown::Release), From(0, 3)); }

TEST(ControlSlots, EmbeddingInterfaces) {
  EXPECT_EQ(Slots(&IOleClientSite::SaveObject, &IOleClientSite::GetMoniker, &IOleClientSite::GetContainer,
                  &IOleClientSite::ShowObject, &IOleClientSite::OnShowWindow, &IOleClientSite::RequestNewObjectLayout),
            From(3, 6));
  // The 21 methods take slots 3 to 23. Moving, adding or dropping one in the declaration shifts
  // those after it, and compiled callers would then reach the wrong method.
  EXPECT_EQ(Slots(&IOleObject::SetClientSite, &IOleObject::GetClientSite, &IOleObject::SetHostNames, &IOleObject::Close,
                  &IOleObject::SetMoniker, &IOleObject::GetMoniker, &IOleObject::InitFromData,
                  &IOleObject::GetClipboardData, &IOleObject::DoVerb, &IOleObject::EnumVerbs, &IOleObject::Update,
                  &IOleObject::IsUpToDate, &IOleObject::GetUserClassID, &IOleObject::GetUserType,
                  &IOleObject::SetExtent, &IOleObject::GetExtent, &IOleObject::Advise, &IOleObject::Unadvise,
                  &IOleObject::EnumAdvise, &IOleObject::GetMiscStatus, &IOleObject::SetColorScheme),
            From(3, 21));
  EXPECT_EQ(Slots(&IEnumOLEVERB::Next, &IEnumOLEVERB::Skip, &IEnumOLEVERB::Reset, &IEnumOLEVERB::Clone), From(3, 4));
}

// Derived interfaces continue where their base ends: IOleWindow has 3 and 4, IOleInPlaceObject 5
// to 8, and its windowless extension 9 and 10.
TEST(ControlSlots, InPlaceObjectInterfaces) {
  EXPECT_EQ(Slots(&IOleWindow::GetWindow, &IOleWindow::ContextSensitiveHelp), From(3, 2));
  EXPECT_EQ(Slots(&IOleInPlaceObject::InPlaceDeactivate, &IOleInPlaceObject::UIDeactivate,
                  &IOleInPlaceObject::SetObjectRects, &IOleInPlaceObject::ReactivateAndUndo),
            From(5, 4));
  EXPECT_EQ(Slots(&IOleInPlaceObjectWindowless::OnWindowMessage, &IOleInPlaceObjectWindowless::GetDropTarget),
            From(9, 2));
  // Starts at 5 again, because this interface also derives from IOleWindow and not from
  // IOleInPlaceObject.
  EXPECT_EQ(Slots(&IOleInPlaceActiveObject::TranslateAccelerator, &IOleInPlaceActiveObject::OnFrameWindowActivate,
                  &IOleInPlaceActiveObject::OnDocWindowActivate, &IOleInPlaceActiveObject::ResizeBorder,
                  &IOleInPlaceActiveObject::EnableModeless),
            From(5, 5));
}

TEST(ControlSlots, InPlaceContainerInterfaces) {
  EXPECT_EQ(Slots(&IOleInPlaceUIWindow::GetBorder, &IOleInPlaceUIWindow::RequestBorderSpace,
                  &IOleInPlaceUIWindow::SetBorderSpace, &IOleInPlaceUIWindow::SetActiveObject),
            From(5, 4));
  // The window interface above ends at slot 8, so the frame's own methods begin at 9.
  EXPECT_EQ(Slots(&IOleInPlaceFrame::InsertMenus, &IOleInPlaceFrame::SetMenu, &IOleInPlaceFrame::RemoveMenus,
                  &IOleInPlaceFrame::SetStatusText, &IOleInPlaceFrame::EnableModeless,
                  &IOleInPlaceFrame::TranslateAccelerator),
            From(9, 6));
  EXPECT_EQ(Slots(&IOleInPlaceSite::CanInPlaceActivate, &IOleInPlaceSite::OnInPlaceActivate,
                  &IOleInPlaceSite::OnUIActivate, &IOleInPlaceSite::GetWindowContext, &IOleInPlaceSite::Scroll,
                  &IOleInPlaceSite::OnUIDeactivate, &IOleInPlaceSite::OnInPlaceDeactivate,
                  &IOleInPlaceSite::DiscardUndoState, &IOleInPlaceSite::DeactivateAndUndo,
                  &IOleInPlaceSite::OnPosRectChange),
            From(5, 10));
  // The chain of sites goes on: the plain site ends at 14, this one takes 15 to 17, and the
  // windowless one 18 to 29.
  EXPECT_EQ(Slots(&IOleInPlaceSiteEx::OnInPlaceActivateEx, &IOleInPlaceSiteEx::OnInPlaceDeactivateEx,
                  &IOleInPlaceSiteEx::RequestUIActivate),
            From(15, 3));
  EXPECT_EQ(Slots(&IOleInPlaceSiteWindowless::CanWindowlessActivate, &IOleInPlaceSiteWindowless::GetCapture,
                  &IOleInPlaceSiteWindowless::SetCapture, &IOleInPlaceSiteWindowless::GetFocus,
                  &IOleInPlaceSiteWindowless::SetFocus, &IOleInPlaceSiteWindowless::GetDC,
                  &IOleInPlaceSiteWindowless::ReleaseDC, &IOleInPlaceSiteWindowless::InvalidateRect,
                  &IOleInPlaceSiteWindowless::InvalidateRgn, &IOleInPlaceSiteWindowless::ScrollRect,
                  &IOleInPlaceSiteWindowless::AdjustRect, &IOleInPlaceSiteWindowless::OnDefWindowMessage),
            From(18, 12));
}

// One line of inheritance in three steps: slots 3 to 8, then the single GetExtent at 9, then 10 to
// 14.
TEST(ControlSlots, ViewInterfaces) {
  EXPECT_EQ(Slots(&IViewObject::Draw, &IViewObject::GetColorSet, &IViewObject::Freeze, &IViewObject::Unfreeze,
                  &IViewObject::SetAdvise, &IViewObject::GetAdvise),
            From(3, 6));
  EXPECT_EQ(Slots(&IViewObject2::GetExtent), From(9, 1));
  EXPECT_EQ(Slots(&IViewObjectEx::GetRect, &IViewObjectEx::GetViewStatus, &IViewObjectEx::QueryHitPoint,
                  &IViewObjectEx::QueryHitRect, &IViewObjectEx::GetNaturalExtent),
            From(10, 5));
}

TEST(ControlSlots, DataAndAdviseInterfaces) {
  EXPECT_EQ(Slots(&IAdviseSink::OnDataChange, &IAdviseSink::OnViewChange, &IAdviseSink::OnRename, &IAdviseSink::OnSave,
                  &IAdviseSink::OnClose),
            From(3, 5));
  // Follows the five methods of IAdviseSink, which end at slot 7.
  EXPECT_EQ(Slots(&IAdviseSinkEx::OnViewStatusChange), From(8, 1));
  EXPECT_EQ(Slots(&IDataObject::GetData, &IDataObject::GetDataHere, &IDataObject::QueryGetData,
                  &IDataObject::GetCanonicalFormatEtc, &IDataObject::SetData, &IDataObject::EnumFormatEtc,
                  &IDataObject::DAdvise, &IDataObject::DUnadvise, &IDataObject::EnumDAdvise),
            From(3, 9));
  EXPECT_EQ(Slots(&IEnumFORMATETC::Next, &IEnumFORMATETC::Skip, &IEnumFORMATETC::Reset, &IEnumFORMATETC::Clone),
            From(3, 4));
  EXPECT_EQ(Slots(&IEnumSTATDATA::Next, &IEnumSTATDATA::Skip, &IEnumSTATDATA::Reset, &IEnumSTATDATA::Clone), From(3, 4));
  EXPECT_EQ(Slots(&IOleAdviseHolder::Advise, &IOleAdviseHolder::Unadvise, &IOleAdviseHolder::EnumAdvise,
                  &IOleAdviseHolder::SendOnRename, &IOleAdviseHolder::SendOnSave, &IOleAdviseHolder::SendOnClose),
            From(3, 6));
}

// These four interfaces each derive straight from IUnknown, so each count starts over at 3.
TEST(ControlSlots, ControlInterfaces) {
  EXPECT_EQ(Slots(&IOleControl::GetControlInfo, &IOleControl::OnMnemonic, &IOleControl::OnAmbientPropertyChange,
                  &IOleControl::FreezeEvents),
            From(3, 4));
  EXPECT_EQ(Slots(&IOleControlSite::OnControlInfoChanged, &IOleControlSite::LockInPlaceActive,
                  &IOleControlSite::GetExtendedControl, &IOleControlSite::TransformCoords,
                  &IOleControlSite::TranslateAccelerator, &IOleControlSite::OnFocus, &IOleControlSite::ShowPropertyFrame),
            From(3, 7));
  EXPECT_EQ(Slots(&IQuickActivate::QuickActivate, &IQuickActivate::SetContentExtent, &IQuickActivate::GetContentExtent),
            From(3, 3));
  EXPECT_EQ(Slots(&ISpecifyPropertyPages::GetPages), From(3, 1));
}

// Belongs to this test alone; GetUserClassID is expected to give it back.
constexpr CLSID kSlotControlClsid = vantrel::GuidLiteral("{6D2E3F1C-8B4C-4E21-9A7D-3C5B1E0F4A62}");

// The least a control needs to be created: an interface table, an empty property map, and a class
// id and dialog for the base. What answers in the raw calls is therefore the base.
class CSlotControl : public comkit::CompositeControlImpl<CSlotControl> {
 public:
  static constexpr auto Interfaces() {
    return ControlEntries(comkit::InterfaceTable<CSlotControl>().Entry<IOleObject>(IID_IOleObject));
  }
  static constexpr auto Properties() { return comkit::PropertyMap<CSlotControl>(); }
  CSlotControl() : CompositeControlImpl(kSlotControlClsid, IDD_TEST_PANEL) {}
};

// The base's methods sit in the slots a container calls, through each interface pointer it is given.
TEST(ControlSlots, TheBasesMethodsAnswerThroughTheRawSlots) {
  // The control gets no client site and is not activated, so the answers below are those of a
  // control without a window.
  const auto control = comkit::MakeObject<CSlotControl>();
  ASSERT_TRUE(control);
  CLSID clsid{};
  // The cast decides which vtable is used: each interface base has its own, and slot numbers count
  // within that one. Slot 15 is GetUserClassID, the thirteenth of the methods that start at 3.
  EXPECT_EQ(CallSlot(static_cast<IOleObject*>(control.Get()), 15, &clsid), S_OK);
  EXPECT_TRUE(IsEqualGUID(clsid, kSlotControlClsid));
  DWORD status = 0;
  // Slot 11 is GetViewStatus, the second of the methods that IViewObjectEx adds from 10 on.
  EXPECT_EQ(CallSlot(static_cast<IViewObjectEx*>(control.Get()), 11, &status), S_OK);
  EXPECT_EQ(status, VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND);
  // Starts non-null so that the null below must have been written by GetWindow, which fails
  // because there is no window yet.
  HWND window = reinterpret_cast<HWND>(1);
  EXPECT_EQ(CallSlot(static_cast<IOleInPlaceObjectWindowless*>(control.Get()), 3, &window), E_FAIL);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(CallSlot(static_cast<IOleInPlaceObjectWindowless*>(control.Get()), 8), E_NOTIMPL);  // ReactivateAndUndo
  EXPECT_EQ(CallSlot(static_cast<IOleInPlaceActiveObject*>(control.Get()), 9, TRUE), S_OK);     // EnableModeless
  CONTROLINFO info{};
  // Slot 3 is GetControlInfo. The structure goes in zeroed, so its size field is filled in by the
  // control.
  EXPECT_EQ(CallSlot(static_cast<IOleControl*>(control.Get()), 3, &info), S_OK);
  EXPECT_EQ(info.cb, sizeof(CONTROLINFO));
  SIZEL extent{};
  // Slot 5 is GetContentExtent. A size is available before activation; it is checked just for
  // being positive, not for an exact value.
  EXPECT_EQ(CallSlot(static_cast<IQuickActivate*>(control.Get()), 5, &extent), S_OK);
  EXPECT_GT(extent.cx, 0);
  // Slot 11 is EnumDAdvise, which refuses before a null out-pointer matters. The null is given its
  // declared type because a raw call has no declaration to convert it.
  EXPECT_EQ(CallSlot(static_cast<IDataObject*>(control.Get()), 11, static_cast<IEnumSTATDATA**>(nullptr)),
            OLE_E_ADVISENOTSUPPORTED);
  CAUUID pages{};
  // Slot 3 is GetPages. The caller owns the returned array and frees it with the task allocator,
  // which accepts null as well, so an empty list needs no special case.
  EXPECT_EQ(CallSlot(static_cast<ISpecifyPropertyPages*>(control.Get()), 3, &pages), S_OK);
  EXPECT_EQ(pages.cElems, 0u);
  CoTaskMemFree(pages.pElems);
}

}  // namespace
}  // namespace comkit_test
