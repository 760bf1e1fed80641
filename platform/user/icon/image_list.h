// Image lists: rows of same-sized images drawn by index, as the common controls keep them.
//
// Replaces: ImageList_Create, ImageList_Destroy, ImageList_Add, ImageList_AddMasked,
// ImageList_GetImageCount, ImageList_GetIconSize, ImageList_SetBkColor, ImageList_GetBkColor and
// ImageList_Draw. A bitmap added holds as many images side by side as its width has room for;
// each image is the top cy rows of its column (rows a shorter bitmap lacks are transparent in a
// masked list, black otherwise). With ILC_MASK the mask bitmap's set pixels, or the pixels of
// AddMasked's colour, are transparent; without a mask bitmap every pixel is drawn. ILD_NORMAL
// draws masked pixels in the background colour unless it is CLR_NONE (the default), as
// ILD_TRANSPARENT always leaves them; ILD_MASK draws the mask (white where set), ILD_IMAGE the
// image without it. Lists may be used from any thread.
// Leaves out: colour depth reduction (ILC_COLOR4/8/16/24 keep 32-bit pixels, whose colours a
// 16-colour bitmap keeps anyway), alpha in ILC_COLOR32 images, overlays, blending and selection
// styles (ILD_BLEND*, ILD_SELECTED: drawn as ILD_NORMAL), drag images, Replace/Remove/Copy,
// streams.
// Fails: null, -1, 0 or FALSE (ERROR_INVALID_HANDLE for a list that is not one, or
// ERROR_INVALID_PARAMETER): a size past the image limits, a bitmap narrower than one image, an
// index outside the list (ImageList_Draw draws nothing), more than kMaxImageListPixels in all.
#pragma once

#include "platform/base/unique_any.h"
#include "platform/gdi/gdi_types.h"

using HIMAGELIST = struct _IMAGELIST*;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_FOCUS = ILD_BLEND25;

constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

namespace vantrel::icon {
inline constexpr std::int64_t kMaxImageListPixels = std::int64_t{1} << 25;
}

extern "C" HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
extern "C" BOOL ImageList_Destroy(HIMAGELIST list);
namespace vantrel {
// An image list of the caller's, destroyed with the owner.
using UniqueImageList = UniqueAny<HIMAGELIST, ImageList_Destroy>;
}  // namespace vantrel
// The index of the first image added, -1 on failure.
extern "C" int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
extern "C" int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
extern "C" int ImageList_GetImageCount(HIMAGELIST list);
extern "C" BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// The previous background colour; CLR_NONE for a bad list.
extern "C" COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
extern "C" COLORREF ImageList_GetBkColor(HIMAGELIST list);
extern "C" BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
