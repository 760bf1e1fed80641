// The generated header declares the description's members in slot order: calling each slot of
// the raw vtable reaches the member the description put there.
#include <gtest/gtest.h>

#include <functional>

#include "tests/typelib/probe_object.h"

namespace typelib_test {
namespace {

// Reads the object's first pointer, which under the COM binary layout is its vtable, and calls
// entry slot with the object itself as first argument. The function type is deduced from the
// arguments and nothing converts them to the member's real parameters, so a caller must pass the
// exact types: SHORT{3} for a SHORT, not a bare 3.
template <class... Args>
HRESULT CallSlot(IProbe* probe, int slot, Args... args) {
  void* const* vtable = *reinterpret_cast<void* const* const*>(probe);
  return reinterpret_cast<HRESULT (*)(IProbe*, Args...)>(vtable[slot])(probe, args...);
}

// Calls slot with an out-parameter of type T and frees what came back.
template <class T>
HRESULT CallOut(IProbe* probe, int slot) {
  // Value-initialised, so a slot that fails without writing leaves null or 0 and the cleanup below
  // has nothing to free.
  T value{};
  const HRESULT hr = CallSlot(probe, slot, &value);
  // T decides how the result is given back: a BSTR is freed, an interface pointer released, a
  // number left alone. BSTR is a pointer type too, so the next test has to exclude it or Release()
  // would not compile.
  if constexpr (std::is_same_v<T, BSTR>) SysFreeString(value);
  if constexpr (std::is_pointer_v<T> && !std::is_same_v<T, BSTR>)
    if (value) value->Release();
  return hr;
}

// Slots 0 to 6 belong to IUnknown (three) and IDispatch (four), so the first member of the
// description sits at 7.
TEST(GeneratedHeader, EverySlotReachesTheMemberTheDescriptionPutThere) {
  auto probe = comkit::MakeObject<CProbe>();
  // A fresh VARIANT holds an indeterminate type tag; VariantInit sets VT_EMPTY before a row passes
  // it on.
  VARIANT empty;
  VariantInit(&empty);
  LONG number = 1;
  struct Slot {
    int slot;
    // std::function lets plain CallOut instances and capturing lambdas share one table.
    std::function<HRESULT(IProbe*, int)> call;
    const char* member;
  } const slots[] = {
      {7, CallOut<BSTR>, "get_Name"},
      {8, [](IProbe* p, int s) { return CallSlot(p, s, static_cast<BSTR>(nullptr)); }, "put_Name"},
      {9, CallOut<VARIANT_BOOL>, "get_Visible"},
      {10, [](IProbe* p, int s) { return CallSlot(p, s, VARIANT_TRUE); }, "put_Visible"},
      {11, CallOut<LONG>, "get_Count"},
      {12, [](IProbe* p, int s) { return CallSlot(p, s, LONG{3}); }, "put_Count"},
      {13, CallOut<SHORT>, "get_Level"},
      {14, [](IProbe* p, int s) { return CallSlot(p, s, SHORT{3}); }, "put_Level"},
      {15, [](IProbe* p, int s) { return CallSlot(p, s, OLE_COLOR{3}); }, "put_BackColor"},
      {16, CallOut<OLE_COLOR>, "get_BackColor"},
      {17, CallOut<IDispatch*>, "get_Peer"},
      {18, [](IProbe* p, int s) { return CallSlot(p, s, static_cast<IDispatch*>(nullptr)); }, "put_Peer"},
      {19, CallOut<IUnknown*>, "get_Anything"},
      {20, [](IProbe* p, int s) { return CallSlot(p, s, static_cast<IUnknown*>(nullptr)); }, "put_Anything"},
      {21, [](IProbe* p, int s) { return CallSlot(p, s, static_cast<IFontDisp*>(nullptr)); }, "putref_Font"},
      {22, [](IProbe* p, int s) { return CallSlot(p, s, static_cast<IFontDisp*>(nullptr)); }, "put_Font"},
      {23, CallOut<IFontDisp*>, "get_Font"},
      {24, [&](IProbe* p, int s) { return CallSlot(p, s, &empty); }, "get_Value"},
      {25, [&](IProbe* p, int s) { return CallSlot(p, s, empty); }, "put_Value"},
      {26, CallOut<INT>, "get_Tally"},
      {27, CallOut<LONG>, "get_HWND"},
      {28,
       [](IProbe* p, int s) {
         BSTR out = nullptr;
         const HRESULT hr = CallSlot(p, s, LONG{1}, static_cast<BSTR>(nullptr), VARIANT_TRUE, SHORT{1}, &out);
         SysFreeString(out);
         return hr;
       },
       "Describe"},
      {29,
       [](IProbe* p, int s) {
         LONG out = 0;
         return CallSlot(p, s, LONG{1}, LONG{1}, LONG{1}, LONG{1}, LONG{1}, &out);
       },
       "Digits"},
      {30,
       [&](IProbe* p, int s) {
         BSTR out = nullptr;
         const HRESULT hr = CallSlot(p, s, empty, LONG{1}, empty, static_cast<BSTR>(nullptr), SHORT{1}, &out);
         SysFreeString(out);
         return hr;
       },
       "Mix"},
      {31, [](IProbe* p, int s) { return CallSlot(p, s, LONG{S_OK}); }, "Fail"},
      {32, [](IProbe* p, int s) { return CallSlot(p, s); }, "Reset"},
      {33, [&](IProbe* p, int s) { return CallSlot(p, s, &number); }, "Twice"},
      {34,
       [&](IProbe* p, int s) {
         BSTR out = nullptr;
         const HRESULT hr = CallSlot(p, s, LONG{1}, empty, &out);
         SysFreeString(out);
         return hr;
       },
       "Maybe"},
  };
  // S_OK alone would not reveal two swapped members of the same signature, so the name the probe
  // recorded is compared as well. One probe serves all rows, and a stale name from the previous
  // row fails too.
  for (const Slot& s : slots) {
    EXPECT_EQ(s.call(probe.Get(), s.slot), S_OK) << s.member;
    EXPECT_EQ(probe->LastCall(), s.member) << "slot " << s.slot;
  }
}

}  // namespace
}  // namespace typelib_test
