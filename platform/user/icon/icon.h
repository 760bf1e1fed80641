// Icons: HICON objects made from bitmaps or from icon resources, drawn onto DCs.
//
// Replaces: CreateIconIndirect, CreateIconFromResourceEx, CreateIconFromResource,
// LookupIconIdFromDirectoryEx, LookupIconIdFromDirectory, CopyIcon, DestroyIcon, GetIconInfo,
// DrawIconEx, DrawIcon, and LoadIconW/A and LoadImageW/A for IMAGE_ICON and IMAGE_BITMAP
// resources of a module (platform/res finds them). Icons are windowing objects drawn with GDI, so
// this sits above both layers. An icon's pixels are either 32-bit colour with alpha, or colour
// and an AND mask: DrawIconEx blends the first and draws the second as Windows does (the mask
// ANDed, then the colour XORed, so masked pixels with colour invert the screen). Every bitmap
// here being 32 bits, a colour bitmap's alpha counts when it is not the same everywhere; all 0
// or all 0xFF says nothing, and the mask decides. Icons are copies: the bitmaps given to
// CreateIconIndirect stay the caller's, and GetIconInfo hands out new ones. A group's image is
// chosen by image::NearestIcon; an icon asked for at another size than its image's is scaled by
// nearest pixel when it is made.
// LR_SHARED: one handle per module, resource, type, size and LR_DEFAULTSIZE/LR_CREATEDIBSECTION,
// kept for the process; DestroyIcon leaves a shared icon alone (TRUE). A shared bitmap that the
// caller has deleted is loaded again.
// A null module in LoadIcon or LoadImage means the system's images, of which there are none.
// Leaves out: cursors from resources (IMAGE_CURSOR, RT_GROUP_CURSOR), animated icons,
// LR_LOADFROMFILE, LR_MONOCHROME and the colour-mapping flags (accepted, no effect), PNG icon
// images, DI_NOMIRROR and DI_COMPAT (no effect).
// Fails: null or FALSE with the last error set: ERROR_INVALID_CURSOR_HANDLE for a handle that is
// no icon of this layer (system cursors included), ERROR_INVALID_PARAMETER for bad arguments or
// icon data that does not decode, ERROR_NOT_ENOUGH_MEMORY past the image limits, the resource
// layer's errors for a missing resource, ERROR_NOT_SUPPORTED for what is left out.
#pragma once

#include "platform/base/errors.h"
#include "platform/gdi/gdi_types.h"
#include "platform/user/user_types.h"

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};
using PICONINFO = ICONINFO*;

constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
constexpr UINT DI_COMPAT = 0x0004;
constexpr UINT DI_DEFAULTSIZE = 0x0008;
constexpr UINT DI_NOMIRROR = 0x0010;

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;

constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_MONOCHROME = 0x0001;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_LOADTRANSPARENT = 0x0020;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_VGACOLOR = 0x0080;
constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

// What CreateIconFromResourceEx expects in its version argument.
constexpr DWORD kIconResourceVersion = 0x00030000;

// hbmMask is required; without hbmColor it is twice the icon's height, AND mask above XOR mask.
extern "C" HICON CreateIconIndirect(PICONINFO info);
extern "C" HICON CopyIcon(HICON icon);
extern "C" BOOL DestroyIcon(HICON icon);
// The caller deletes both bitmaps. The mask is white where set and black elsewhere.
extern "C" BOOL GetIconInfo(HICON icon, PICONINFO info);

// An icon from one RT_ICON resource (for a cursor, fIcon FALSE: two WORDs of hot spot first).
// A zero size is the image's own, or with LR_DEFAULTSIZE the system's icon size.
extern "C" HICON CreateIconFromResourceEx(LPBYTE bits, DWORD size, BOOL fIcon, DWORD version, int cx, int cy,
                                          UINT flags);
extern "C" HICON CreateIconFromResource(LPBYTE bits, DWORD size, BOOL fIcon, DWORD version);
// The RT_ICON id of the group's image nearest to cx x cy (0 meaning the system's icon size), 0
// when none. As on Windows the directory's size is not passed, so it is read for as many entries
// as its count says; vantrel::icon::LookupIconId below takes the size.
extern "C" int LookupIconIdFromDirectoryEx(LPBYTE directory, BOOL fIcon, int cx, int cy, UINT flags);
extern "C" int LookupIconIdFromDirectory(LPBYTE directory, BOOL fIcon);

// A zero cx or cy is the icon's own size, or with DI_DEFAULTSIZE the system's icon size. A
// flicker-free brush fills the rectangle first.
extern "C" BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flickerFreeBrush,
                           UINT flags);
extern "C" BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// LoadImage(module, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED).
extern "C" HICON LoadIconW(HINSTANCE module, LPCWSTR name);
// The name is Windows-1252 text.
extern "C" HICON LoadIconA(HINSTANCE module, LPCSTR name);
// IMAGE_BITMAP: an RT_BITMAP resource, scaled to cx x cy where they are not 0; a compatible
// bitmap, or with LR_CREATEDIBSECTION a bottom-up DIB section. IMAGE_ICON: the image of the
// RT_GROUP_ICON resource nearest to the size asked for (0: the system's icon size), made at that
// size, or at its own when 0 is given without LR_DEFAULTSIZE.
extern "C" HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
extern "C" HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags);
