// The picture object behind IPicture and IPictureDisp.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/ole/picture/picture.h"

namespace vantrel::picture {

// What a picture shows; fixed when it is made.
struct PictureContent {
  SHORT type = PICTYPE_UNINITIALIZED;
  HBITMAP bitmap = nullptr;  // PICTYPE_BITMAP
  HICON icon = nullptr;      // PICTYPE_ICON
  HPALETTE palette = nullptr;
  bool own = false;  // destroys the bitmap or icon with the object
  int width = 0;     // pixels
  int height = 0;
  // A loaded bitmap with transparent pixels: one byte of opacity per pixel (0 or 0xFF). Used
  // while the bitmap keeps its size.
  std::vector<std::uint8_t> opacity;
  // The data the picture was loaded from, kept for SaveAsFile while keepOriginal holds.
  std::vector<std::uint8_t> original;
  bool keepOriginal = true;
};

class PictureObject final : public IPicture, public IPictureDisp {
 public:
  // The new object's `iid` interface in *object. On failure the object is gone and, whatever
  // content.own said, the handles in it are still the caller's.
  static HRESULT Create(PictureContent content, REFIID iid, void** object);

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IPicture
  STDMETHODIMP get_Handle(OLE_HANDLE* handle) override;
  STDMETHODIMP get_hPal(OLE_HANDLE* palette) override;
  STDMETHODIMP get_Type(SHORT* type) override;
  STDMETHODIMP get_Width(OLE_XSIZE_HIMETRIC* width) override;
  STDMETHODIMP get_Height(OLE_YSIZE_HIMETRIC* height) override;
  STDMETHODIMP Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                      OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT bounds) override;
  STDMETHODIMP set_hPal(OLE_HANDLE palette) override;
  STDMETHODIMP get_CurDC(HDC* dc) override;
  STDMETHODIMP SelectPicture(HDC dcIn, HDC* dcOut, OLE_HANDLE* bitmapOut) override;
  STDMETHODIMP get_KeepOriginalFormat(BOOL* keep) override;
  STDMETHODIMP put_KeepOriginalFormat(BOOL keep) override;
  STDMETHODIMP PictureChanged() override;
  STDMETHODIMP SaveAsFile(LPSTREAM stream, BOOL saveMemCopy, LONG* size) override;
  STDMETHODIMP get_Attributes(DWORD* attributes) override;

  // IDispatch (picture_dispatch.cpp)
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID member, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argumentError) override;

 private:
  explicit PictureObject(PictureContent content)
      : content_(std::move(content)), palette_(content_.palette), keepOriginal_(content_.keepOriginal) {}
  ~PictureObject();

  OLE_XSIZE_HIMETRIC HimetricWidth() const { return PixelsToHimetric(content_.width); }
  OLE_YSIZE_HIMETRIC HimetricHeight() const { return PixelsToHimetric(content_.height); }

  std::atomic<ULONG> references_{1};
  PictureContent content_;
  // What the caller may change after creation.
  mutable std::mutex mutex_;
  HDC currentDc_ = nullptr;
  HPALETTE palette_;
  bool keepOriginal_;
};

}  // namespace vantrel::picture
