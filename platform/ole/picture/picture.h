// OLE pictures: bitmaps and icons behind IPicture and IPictureDisp.
//
// Replaces: IPicture, the picture object behind stdole's IPictureDisp, PICTDESC,
// OleLoadPicture (GIF, BMP and ICO data) and OleCreatePictureIndirect (PICTYPE_BITMAP,
// PICTYPE_ICON, PICTYPE_NONE, and a null description for an uninitialised picture). Sizes are
// HIMETRIC at 96 pixels per inch, rounded: MulDiv(pixels, 2540, 96). Render takes its source
// rectangle in HIMETRIC with y running up from the picture's bottom edge, so the usual
// (0, height, width, -height) draws the picture upright and (0, 0, width, height) upside down;
// it scales by nearest pixel to the destination rectangle and leaves transparent pixels (a GIF's
// transparent colour, an icon's mask or alpha) as they were underneath. A loaded GIF is its first
// frame at that frame's own size; its handle is an opaque bitmap of the frame's colours, and the
// transparency is the picture's own. An ICO file becomes an icon of the image nearest the system
// icon size. A bitmap picture draws the bitmap as it is at the time of the call. Objects use
// atomic reference counts and may be rendered from several threads at once. Though beside the COM
// runtime, this draws through GDI and holds icons, so it sits above the drawing and windowing
// layers (platform/gdi/image, platform/user/icon).
// Leaves out: metafiles, palettes (set_hPal keeps the handle and nothing uses it), JPEG and the
// stream header of saved pictures, IPersistStream, IConnectionPointContainer, the
// IPictureDisp Render method (its properties answer Invoke), SaveAsFile without the original
// data (E_NOTIMPL; loaded pictures keep theirs while KeepOriginalFormat is on, which
// OleLoadPicture sets to !fRunmode).
// Fails: E_POINTER for null out-parameters, E_INVALIDARG for bad arguments (a handle that is no
// bitmap or icon, an empty render rectangle, a description too short for its type), E_NOTIMPL
// for metafile pictures, CTL_E_INVALIDPICTURE for data that is not a picture this layer reads,
// or that is cut short or corrupt, E_OUTOFMEMORY for data or images past the limits
// (kMaxPictureBytes, and the decoders' in platform/gdi/image), E_NOINTERFACE, and the stream's
// own error when reading it fails. Nothing is read outside the data.
#pragma once

#include "platform/com/stream.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/image/gif_decoder.h"
#include "platform/typelib/stdole.h"
#include "platform/user/user_types.h"

using HPALETTE = struct HPALETTE__*;
using HMETAFILE = struct HMETAFILE__*;
using HENHMETAFILE = struct HENHMETAFILE__*;

using OLE_HANDLE = UINT;
using OLE_XPOS_HIMETRIC = LONG;
using OLE_YPOS_HIMETRIC = LONG;
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;

constexpr IID IID_IPicture = vantrel::GuidLiteral("{7BF80980-BF32-101A-8BBB-00AA00300CAB}");

constexpr HRESULT CTL_E_INVALIDPICTURE = static_cast<HRESULT>(0x800A01E1u);

constexpr SHORT PICTYPE_UNINITIALIZED = -1;
constexpr SHORT PICTYPE_NONE = 0;
constexpr SHORT PICTYPE_BITMAP = 1;
constexpr SHORT PICTYPE_METAFILE = 2;
constexpr SHORT PICTYPE_ICON = 3;
constexpr SHORT PICTYPE_ENHMETAFILE = 4;

constexpr DWORD PICTURE_SCALABLE = 0x1;
constexpr DWORD PICTURE_TRANSPARENT = 0x2;

// The properties of IPictureDisp.
constexpr DISPID DISPID_PICT_HANDLE = 0;
constexpr DISPID DISPID_PICT_HPAL = 2;
constexpr DISPID DISPID_PICT_TYPE = 3;
constexpr DISPID DISPID_PICT_WIDTH = 4;
constexpr DISPID DISPID_PICT_HEIGHT = 5;
constexpr DISPID DISPID_PICT_RENDER = 6;

namespace vantrel::picture {
// The members of PICTDESC's union, named so that the union holds no anonymous types.
struct BitmapDescription {
  HBITMAP hbitmap;
  HPALETTE hpal;
};
struct MetafileDescription {
  HMETAFILE hmeta;
  int xExt;
  int yExt;
};
struct IconDescription {
  HICON hicon;
};
struct EnhancedMetafileDescription {
  HENHMETAFILE hemf;
};
}  // namespace vantrel::picture

struct PICTDESC {
  UINT cbSizeofstruct;
  UINT picType;
  union {
    vantrel::picture::BitmapDescription bmp;
    vantrel::picture::MetafileDescription wmf;
    vantrel::picture::IconDescription icon;
    vantrel::picture::EnhancedMetafileDescription emf;
  };
};
using LPPICTDESC = PICTDESC*;

struct IPicture : IUnknown {
  STDMETHOD(get_Handle)(OLE_HANDLE* handle) PURE;
  STDMETHOD(get_hPal)(OLE_HANDLE* palette) PURE;
  STDMETHOD(get_Type)(SHORT* type) PURE;
  STDMETHOD(get_Width)(OLE_XSIZE_HIMETRIC* width) PURE;
  STDMETHOD(get_Height)(OLE_YSIZE_HIMETRIC* height) PURE;
  STDMETHOD(Render)(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                    OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT bounds) PURE;
  STDMETHOD(set_hPal)(OLE_HANDLE palette) PURE;
  STDMETHOD(get_CurDC)(HDC* dc) PURE;
  // Selects the bitmap into dcIn (the caller selects it out again); gives the DC it was selected
  // into through this call before and the bitmap. E_FAIL for anything but a bitmap picture.
  STDMETHOD(SelectPicture)(HDC dcIn, HDC* dcOut, OLE_HANDLE* bitmapOut) PURE;
  STDMETHOD(get_KeepOriginalFormat)(BOOL* keep) PURE;
  STDMETHOD(put_KeepOriginalFormat)(BOOL keep) PURE;
  STDMETHOD(PictureChanged)() PURE;
  STDMETHOD(SaveAsFile)(LPSTREAM stream, BOOL saveMemCopy, LONG* size) PURE;
  STDMETHOD(get_Attributes)(DWORD* attributes) PURE;
};
using LPPICTURE = IPicture*;

namespace vantrel::picture {

inline constexpr LONG kMaxPictureBytes = LONG{64} << 20;

// 2540 HIMETRIC units to the inch at 96 pixels to the inch, rounded half away from zero.
constexpr LONG PixelsToHimetric(LONG pixels) {
  const std::int64_t scaled = std::int64_t{pixels} * 2540;
  return static_cast<LONG>(scaled >= 0 ? (scaled + 48) / 96 : (scaled - 48) / 96);
}

// The frames of an animated GIF with their offsets, delays and disposal, for a picture player
// that composes them itself (platform/gdi/image/gif_decoder.h).
using image::DecodeGif;
using image::GifAnimation;
using image::GifFrame;

}  // namespace vantrel::picture

// Reads `size` bytes of the stream (0: up to its end) from its current position.
extern "C" HRESULT OleLoadPicture(LPSTREAM stream, LONG size, BOOL runMode, REFIID iid, LPVOID* object);
// With `own`, the picture destroys the bitmap or icon when it goes; on failure the caller still
// owns it.
extern "C" HRESULT OleCreatePictureIndirect(LPPICTDESC description, REFIID iid, BOOL own, LPVOID* object);
