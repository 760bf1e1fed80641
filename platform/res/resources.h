// Resources found by type and name in a module's own resources.
//
// Replaces: FindResourceA/W, LoadResource, LockResource, SizeofResource, FreeResource and
// LoadStringA/W. Each module (shared library or executable) carries the resources that
// vantrel-rc compiled from its .rc file and registers them under its own instance handle when it
// is loaded (module.h), so a lookup through one module's handle never sees another module's
// resources with the same ID. A null module means the executable. Names and types are
// ordinals (MAKEINTRESOURCE), "#123" strings, or strings compared without regard to ASCII case.
// Resource data is read-only and lives as long as its module stays loaded; LoadResource and
// LockResource return its address, and FreeResource does nothing.
// Leaves out: languages (a module has one set of resources; FindResourceEx, EnumResource*),
// UpdateResource, and the loaders that make GDI or window objects (LoadIcon, LoadImage,
// LoadBitmap, CreateDialog), which read what this layer finds.
// Fails: null or 0 with the last error set: ERROR_RESOURCE_DATA_NOT_FOUND for a module with no
// resources (or no module at all), ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_RESOURCE_NAME_NOT_FOUND,
// ERROR_INVALID_HANDLE for a resource handle that is not one of the module's,
// ERROR_INVALID_PARAMETER for a null buffer or a negative size.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/res/module.h"

using HRSRC = struct HRSRC__*;
// The same alias as the global memory functions', which may be seen in the same unit.
using HGLOBAL = HANDLE;

namespace vantrel::res {

// An integer resource name or type in a name argument: the value in the low word of a null
// pointer. Converts to the narrow and the wide form, so RT_DIALOG serves both FindResource calls.
struct ResourceOrdinal {
  WORD id;
  operator LPCWSTR() const { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id)); }
  operator LPCSTR() const { return reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(id)); }
};

}  // namespace vantrel::res

inline LPWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(id)); }
inline LPSTR MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(id)); }
// Typed per character width, so they sit beside the windowing layer's untyped form for atoms.
inline bool IS_INTRESOURCE(LPCWSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }

inline constexpr vantrel::res::ResourceOrdinal RT_CURSOR{1};
inline constexpr vantrel::res::ResourceOrdinal RT_BITMAP{2};
inline constexpr vantrel::res::ResourceOrdinal RT_ICON{3};
inline constexpr vantrel::res::ResourceOrdinal RT_MENU{4};
inline constexpr vantrel::res::ResourceOrdinal RT_DIALOG{5};
inline constexpr vantrel::res::ResourceOrdinal RT_STRING{6};
inline constexpr vantrel::res::ResourceOrdinal RT_ACCELERATOR{9};
inline constexpr vantrel::res::ResourceOrdinal RT_RCDATA{10};
inline constexpr vantrel::res::ResourceOrdinal RT_GROUP_CURSOR{12};
inline constexpr vantrel::res::ResourceOrdinal RT_GROUP_ICON{14};
inline constexpr vantrel::res::ResourceOrdinal RT_VERSION{16};

extern "C" HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The names are Windows-1252 text.
extern "C" HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
extern "C" HGLOBAL LoadResource(HMODULE module, HRSRC resource);
extern "C" LPVOID LockResource(HGLOBAL data);
extern "C" DWORD SizeofResource(HMODULE module, HRSRC resource);
// Resource data is never freed while its module is loaded: FALSE, which Windows returns too.
extern "C" BOOL FreeResource(HGLOBAL data);

// String `id` of the module's string table (blocks of 16 under RT_STRING, block id / 16 + 1),
// copied and NUL-terminated, cut to bufferMax - 1 units; returns the units copied. A missing or
// empty string gives 0 and an empty text. With bufferMax 0, `buffer` receives a read-only
// pointer to the string inside the resource (not NUL-terminated; an empty text when missing)
// and the result is its length.
extern "C" int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
// The same string in Windows-1252 ('?' for what that page lacks); bufferMax 0 copies nothing.
extern "C" int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);
