/*
 * Keeps the table of window classes: it checks and records registrations, looks classes up by name
 * or atom, and reports or removes them. The four public register functions turn their structures
 * into one wide form plus a separate name, and Register does the rest. Lookups go through
 * FindClassLocked, which window creation uses too. The table, the atom counter and the
 * per-procedure character sets live in the shared State, and are touched only under its mutex.
 */
#include "platform/user/window_class.h"

#include <algorithm>

#include "platform/base/codepage.h"
#include "platform/base/errors.h"
#include "platform/user/state.h"

using vantrel::user::detail::CharSet;
using vantrel::user::detail::Lock;
using vantrel::user::detail::NameKey;
using vantrel::user::detail::State;
using vantrel::user::detail::TheState;
using vantrel::user::detail::WindowClass;

namespace {

// Extra bytes are a fixed allowance, as every buffer grown from a caller's number is.
constexpr int kMaxExtraBytes = 4096;

// Not stored as such: a class keeps two flags, from which ScopeOf works the scope out again.
enum class Scope { Local, Global, System };

Scope ScopeOf(const WindowClass& c) {
  if (c.system) return Scope::System;
  return c.global ? Scope::Global : Scope::Local;
}

// With a nonzero atom the name is ignored; with atom 0 the names are compared. The key must
// already have been through NameKey, since only the class's own name is converted here.
bool Matches(const WindowClass& c, const std::u16string& key, ATOM atom) {
  return atom != 0 ? c.atom == atom : NameKey(c.name.c_str()) == key;
}

// Fills in the class before taking the lock and takes an atom only once nothing can refuse it, so
// a failed call leaves the table and the counter unchanged. Returns 0 with the last error set on
// failure.
ATOM Register(const WNDCLASSEXW& wc, std::u16string name, CharSet charset, Scope scope) {
  // The range test has to come before the sizes are cast to size_t, where -1 would become a huge
  // number. 0 and 4096 pass, 4097 does not. An empty name also stands for a null or atom name,
  // which cannot be registered.
  if (wc.lpfnWndProc == nullptr || name.empty() || wc.cbWndExtra < 0 || wc.cbWndExtra > kMaxExtraBytes ||
      wc.cbClsExtra < 0 || wc.cbClsExtra > kMaxExtraBytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = std::move(name);
  cls->instance = wc.hInstance;
  cls->system = scope == Scope::System;
  cls->global = scope == Scope::Global;
  cls->style = wc.style;
  cls->proc = wc.lpfnWndProc;
  cls->charset = charset;
  cls->wndExtra = wc.cbWndExtra;
  cls->extra.resize(static_cast<std::size_t>(wc.cbClsExtra));
  cls->icon = wc.hIcon;
  cls->iconSmall = wc.hIconSm;
  cls->cursor = wc.hCursor;
  cls->background = wc.hbrBackground;

  State& state = TheState();
  // Held from the search to the push_back, so two threads registering one name cannot both find it
  // free.
  const Lock lock(state.mutex);
  const std::u16string key = NameKey(cls->name.c_str());
  for (const auto& other : state.classes) {
    if (!Matches(*other, key, 0)) continue;
    // For example, a module registering a local class is refused if it has a local one of that
    // name or if a global one exists, but not because of another module's local class. A new
    // global class is judged by the same rule.
    const Scope otherScope = ScopeOf(*other);
    // A module may reuse a system class's name for its own class; two of one scope clash.
    const bool clash = scope == Scope::System ? otherScope == Scope::System
                                              : otherScope == Scope::Global ||
                                                    (otherScope == Scope::Local && other->instance == cls->instance);
    if (clash) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  cls->atom = state.nextAtom++;
  // Keyed by procedure, not by class: if two classes share a procedure, the later registration's
  // character set replaces the earlier one.
  state.procCharSets[cls->proc] = charset;
  state.classes.push_back(cls);
  return cls->atom;
}

// WNDCLASSW has no small icon, so that becomes null. The menu name is not carried over, and the
// class name is null because Register receives it as a string of its own.
WNDCLASSEXW Widen(const WNDCLASSW& wc) {
  return WNDCLASSEXW{sizeof(WNDCLASSEXW), wc.style,   wc.lpfnWndProc,   wc.cbClsExtra, wc.cbWndExtra, wc.hInstance,
                     wc.hIcon,            wc.hCursor, wc.hbrBackground, nullptr,       nullptr,       nullptr};
}

// An atom is a small number in a pointer's place and must not be read as text. It gives an empty
// name, as null does, and Register refuses that.
std::u16string ClassName(LPCWSTR name) {
  return name == nullptr || IS_INTRESOURCE(name) ? std::u16string() : std::u16string(name);
}
std::u16string ClassNameA(LPCSTR name) {
  return name == nullptr || IS_INTRESOURCE(name) ? std::u16string() : vantrel::AnsiToWide(name);
}

Scope ScopeOf(UINT style) { return (style & CS_GLOBALCLASS) != 0 ? Scope::Global : Scope::Local; }

}  // namespace

namespace vantrel::user::detail {

// The caller holds state.mutex. Three passes give a module's own class precedence over a global
// one, and that over a system one; the instance matters only in the first. Sets no error of its
// own, so callers choose one. The shared pointer keeps the class alive even if it is unregistered
// later.
std::shared_ptr<WindowClass> FindClassLocked(State& state, LPCWSTR name, HINSTANCE instance) {
  if (name == nullptr) return nullptr;
  // A value such as 5 is taken as atom 5 and leaves the key empty; a real string pointer gives
  // atom 0 and a key. Null has already returned, so an atom here is never 0.
  const ATOM atom = IS_INTRESOURCE(name) ? static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name)) : 0;
  const std::u16string key = atom != 0 ? std::u16string() : NameKey(name);
  for (const Scope scope : {Scope::Local, Scope::Global, Scope::System}) {
    for (const auto& c : state.classes) {
      if (ScopeOf(*c) == scope && Matches(*c, key, atom) && (scope != Scope::Local || c->instance == instance)) {
        return c;
      }
    }
  }
  return nullptr;
}

}  // namespace vantrel::user::detail

extern "C" ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Register(*wc, ClassName(wc->lpszClassName), CharSet::Wide, ScopeOf(wc->style));
}

extern "C" ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (wc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Register(Widen(*wc), ClassName(wc->lpszClassName), CharSet::Wide, ScopeOf(wc->style));
}

extern "C" ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const WNDCLASSEXW wide{sizeof(WNDCLASSEXW), wc->style,   wc->lpfnWndProc,   wc->cbClsExtra, wc->cbWndExtra,
                         wc->hInstance,       wc->hIcon,   wc->hCursor,       wc->hbrBackground, nullptr,
                         nullptr,             wc->hIconSm};
  // The character set is the lasting difference from the wide path: each window copies it from its
  // class when created.
  return Register(wide, ClassNameA(wc->lpszClassName), CharSet::Ansi, ScopeOf(wc->style));
}

extern "C" ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (wc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const WNDCLASSW wide{wc->style,   wc->lpfnWndProc,   wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                       wc->hIcon,   wc->hCursor,       wc->hbrBackground, nullptr,     nullptr};
  return Register(Widen(wide), ClassNameA(wc->lpszClassName), CharSet::Ansi, ScopeOf(wc->style));
}

extern "C" BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const auto cls = vantrel::user::detail::FindClassLocked(state, className, instance);
  // A system class is reported as missing, which keeps it registered for all modules.
  if (!cls || cls->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // MakeWindow raises this count and Unlink lowers it, so a class stays in use until its last
  // window has left the tables.
  if (cls->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  std::erase(state.classes, cls);
  return TRUE;
}

extern "C" BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  // Null and atoms hold no characters to convert, so they pass through unchanged for
  // FindClassLocked to interpret.
  if (className == nullptr || IS_INTRESOURCE(className)) {
    return UnregisterClassW(reinterpret_cast<LPCWSTR>(className), instance);
  }
  return UnregisterClassW(vantrel::AnsiToWide(className).c_str(), instance);
}

extern "C" BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* wc) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const auto cls = vantrel::user::detail::FindClassLocked(state, className, instance);
  if (!cls || wc == nullptr) {
    SetLastError(cls ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // The name pointer stays valid while the class is registered, as on Windows.
  *wc = WNDCLASSEXW{sizeof(WNDCLASSEXW),  cls->style,  cls->proc,       static_cast<int>(cls->extra.size()),
                    cls->wndExtra,        cls->instance, cls->icon,     cls->cursor,
                    cls->background,      nullptr,     cls->name.c_str(), cls->iconSmall};
  return cls->atom;
}

// Cuts the name to leave room for the terminator: "Button" with a maxCount of 4 stores "But" and
// returns 3. On failure it returns 0 and leaves the buffer untouched.
extern "C" int GetClassNameW(HWND hwnd, LPWSTR name, int maxCount) {
  State& state = TheState();
  const Lock lock(state.mutex);
  const auto* window = vantrel::user::detail::FindAnyLocked(state, hwnd);
  if (window == nullptr || name == nullptr || maxCount <= 0) return 0;
  const std::u16string& text = window->cls->name;
  const int n = std::min(static_cast<int>(text.size()), maxCount - 1);
  std::copy_n(text.begin(), n, name);
  name[n] = u'\0';
  return n;
}

extern "C" int GetClassNameA(HWND hwnd, LPSTR name, int maxCount) {
  if (name == nullptr || maxCount <= 0) return 0;
  // Room for 256 characters and a terminator; a longer name is cut there. If the wide call fails,
  // n is 0, nothing is read from this array, and the caller gets an empty string.
  WCHAR wide[257];
  const int n = GetClassNameW(hwnd, wide, std::min(maxCount, 257));
  const std::string ansi = vantrel::WideToAnsi(std::u16string_view(wide, static_cast<std::size_t>(n)));
  std::copy(ansi.begin(), ansi.end(), name);
  name[ansi.size()] = '\0';
  return n;
}

namespace vantrel::user {

// Takes the scope as given and ignores CS_GLOBALCLASS. A module's earlier class of the same name
// is no obstacle, and that module goes on finding its own first.
ATOM RegisterSystemClass(const WNDCLASSEXW& wc) {
  return Register(wc, ClassName(wc.lpszClassName), CharSet::Wide, Scope::System);
}

}  // namespace vantrel::user
