// Trampolines: one distinct window procedure per subclassing object.
#include "platform/comkit/window_impl.h"

#include <array>
#include <mutex>
#include <utility>

namespace vantrel::comkit {

// The trampolines' way into the objects' private parts.
struct WindowImplAccess {
  static BOOL Process(WindowImpl& w, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return w.ProcessWindowMessage(hwnd, message, wParam, lParam, result);
  }
  static void Detach(WindowImpl& w) {
    w.hwnd_ = nullptr;
    w.previous_ = nullptr;
  }
  static void Final(WindowImpl& w, HWND hwnd) { w.OnFinalMessage(hwnd); }
};

namespace {

// A slot is taken while its trampoline is in some window's procedure chain; object is null once
// the object let go while another subclass still calls the trampoline.
struct Slot {
  bool taken = false;
  HWND hwnd = nullptr;
  WNDPROC previous = nullptr;
  WindowImpl* object = nullptr;
};

std::mutex g_slotsMutex;
std::array<Slot, kMaxSubclassedWindows> g_slots;

Slot ReadSlot(std::size_t i) {
  std::lock_guard lock(g_slotsMutex);
  return g_slots[i];
}

void ClearSlot(std::size_t i) {
  std::lock_guard lock(g_slotsMutex);
  g_slots[i] = Slot{};
}

// No lock is held while the object or the previous procedure runs: either may subclass,
// unsubclass or destroy windows in turn.
LRESULT Route(std::size_t i, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const Slot slot = ReadSlot(i);
  if (!slot.taken || slot.hwnd != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  const BOOL handled =
      slot.object != nullptr && WindowImplAccess::Process(*slot.object, hwnd, message, wParam, lParam, result);
  if (!handled) result = CallWindowProcW(slot.previous, hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The object may have let go while handling the message (and the slot gone to another
    // window since); only an object still attached is told.
    Slot now;
    {
      std::lock_guard lock(g_slotsMutex);
      if (g_slots[i].taken && g_slots[i].hwnd == hwnd) now = std::exchange(g_slots[i], Slot{});
    }
    if (now.object != nullptr) {
      WindowImplAccess::Detach(*now.object);
      WindowImplAccess::Final(*now.object, hwnd);
    }
  }
  return result;
}

template <std::size_t I>
LRESULT Trampoline(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Route(I, hwnd, message, wParam, lParam);
}

template <std::size_t... I>
constexpr std::array<WNDPROC, sizeof...(I)> MakeTrampolines(std::index_sequence<I...>) {
  return {&Trampoline<I>...};
}

constexpr std::array<WNDPROC, kMaxSubclassedWindows> kTrampolines =
    MakeTrampolines(std::make_index_sequence<kMaxSubclassedWindows>());

WNDPROC CurrentProc(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)); }

}  // namespace

WindowImpl::~WindowImpl() { UnsubclassWindow(TRUE); }

BOOL WindowImpl::SubclassWindow(HWND hwnd) {
  if (hwnd_ != nullptr) return FALSE;
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const WNDPROC previous = CurrentProc(hwnd);
  std::size_t i = 0;
  {
    std::lock_guard lock(g_slotsMutex);
    while (i < g_slots.size() && g_slots[i].taken) ++i;
    if (i == g_slots.size()) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    g_slots[i] = Slot{true, hwnd, previous, this};
  }
  if (reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(kTrampolines[i]))) !=
      previous) {
    ClearSlot(i);
    return FALSE;
  }
  hwnd_ = hwnd;
  previous_ = previous;
  slot_ = i;
  return TRUE;
}

HWND WindowImpl::UnsubclassWindow(BOOL force) {
  if (hwnd_ == nullptr) return nullptr;
  const HWND hwnd = hwnd_;
  if (CurrentProc(hwnd) == kTrampolines[slot_]) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    ClearSlot(slot_);
  } else if (force) {
    std::lock_guard lock(g_slotsMutex);
    g_slots[slot_].object = nullptr;  // the trampoline passes everything on from now on
  } else {
    return nullptr;
  }
  hwnd_ = nullptr;
  previous_ = nullptr;
  return hwnd;
}

LRESULT WindowImpl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd_ == nullptr) return 0;
  return CallWindowProcW(previous_, hwnd_, message, wParam, lParam);
}

}  // namespace vantrel::comkit
