/*
 * Creates picture objects, counts their references, answers for their interfaces and properties,
 * and destroys the bitmap or icon of those that own it. One object serves both IPicture and
 * IPictureDisp over a single PictureContent, which is settled at creation and read without a lock
 * afterwards. The palette, the current DC and the keep-original switch can change later, so mutex_
 * guards them. Callers get an object through Create, and the last Release deletes it.
 */
#include "platform/ole/picture/picture_object.h"

#include <new>

#include "platform/user/icon/icon.h"
#include "platform/gdi/objects.h"

namespace vantrel::picture {
namespace {

// Handles of this platform fit 32 bits (the GDI and icon tables hand out such values), as
// OLE_HANDLE has it.
OLE_HANDLE ToOleHandle(const void* handle) { return static_cast<OLE_HANDLE>(reinterpret_cast<ULONG_PTR>(handle)); }

}  // namespace

HRESULT PictureObject::Create(PictureContent content, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  auto* picture = new (std::nothrow) PictureObject(std::move(content));
  if (picture == nullptr) return E_OUTOFMEMORY;
  // QueryInterface takes the caller's reference, and the Release below drops the creating one. On
  // success the caller holds the only reference; on failure the object is deleted there.
  const HRESULT hr = picture->QueryInterface(iid, object);
  // Must come before Release: the destructor would otherwise destroy a bitmap or icon that, on
  // failure, still belongs to the caller.
  if (FAILED(hr)) picture->content_.own = false;
  picture->Release();
  return hr;
}

PictureObject::~PictureObject() {
  // Ownership covers the bitmap and the icon only; a palette is never deleted here.
  if (!content_.own) return;
  if (content_.bitmap != nullptr) DeleteObject(content_.bitmap);
  if (content_.icon != nullptr) DestroyIcon(content_.icon);
}

STDMETHODIMP PictureObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // COM identity needs the same pointer for every IUnknown request, so it is always the IPicture
  // side, whichever interface was asked.
  if (iid == IID_IUnknown || iid == IID_IPicture) {
    *object = static_cast<IPicture*>(this);
  } else if (iid == IID_IDispatch || iid == IID_IPictureDisp) {
    *object = static_cast<IPictureDisp*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// Relaxed order is enough, since a caller adding a reference already holds one.
STDMETHODIMP_(ULONG) PictureObject::AddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

STDMETHODIMP_(ULONG) PictureObject::Release() {
  // Acquire-release order makes other threads' earlier work on the object visible before the
  // delete. The count is kept in a local because the member is gone after it.
  const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP PictureObject::get_Handle(OLE_HANDLE* handle) {
  // A picture that is neither bitmap nor icon gives handle 0 and still succeeds.
  if (handle == nullptr) return E_POINTER;
  *handle = content_.type == PICTYPE_BITMAP ? ToOleHandle(content_.bitmap)
            : content_.type == PICTYPE_ICON ? ToOleHandle(content_.icon)
                                            : 0;
  return S_OK;
}

STDMETHODIMP PictureObject::get_hPal(OLE_HANDLE* palette) {
  if (palette == nullptr) return E_POINTER;
  std::lock_guard lock(mutex_);
  *palette = ToOleHandle(palette_);
  return S_OK;
}

STDMETHODIMP PictureObject::get_Type(SHORT* type) {
  if (type == nullptr) return E_POINTER;
  *type = content_.type;
  return S_OK;
}

STDMETHODIMP PictureObject::get_Width(OLE_XSIZE_HIMETRIC* width) {
  if (width == nullptr) return E_POINTER;
  *width = HimetricWidth();
  return S_OK;
}

STDMETHODIMP PictureObject::get_Height(OLE_YSIZE_HIMETRIC* height) {
  if (height == nullptr) return E_POINTER;
  *height = HimetricHeight();
  return S_OK;
}

STDMETHODIMP PictureObject::set_hPal(OLE_HANDLE palette) {
  if (content_.type != PICTYPE_BITMAP) return E_FAIL;
  std::lock_guard lock(mutex_);
  palette_ = reinterpret_cast<HPALETTE>(static_cast<ULONG_PTR>(palette));
  return S_OK;
}

STDMETHODIMP PictureObject::get_CurDC(HDC* dc) {
  if (dc == nullptr) return E_POINTER;
  std::lock_guard lock(mutex_);
  *dc = currentDc_;
  return S_OK;
}

STDMETHODIMP PictureObject::SelectPicture(HDC dcIn, HDC* dcOut, OLE_HANDLE* bitmapOut) {
  if (content_.type != PICTYPE_BITMAP) return E_FAIL;
  // A null dcIn skips the selection and only clears the remembered DC. GDI refuses a bitmap that
  // is already selected into another DC; the call then fails with currentDc_ unchanged.
  if (dcIn != nullptr && SelectObject(dcIn, content_.bitmap) == nullptr) return E_FAIL;
  std::lock_guard lock(mutex_);
  // Read before it is replaced below: after a call with DC A, a call with DC B hands back A.
  if (dcOut != nullptr) *dcOut = currentDc_;
  if (bitmapOut != nullptr) *bitmapOut = ToOleHandle(content_.bitmap);
  currentDc_ = dcIn;
  return S_OK;
}

STDMETHODIMP PictureObject::get_KeepOriginalFormat(BOOL* keep) {
  if (keep == nullptr) return E_POINTER;
  std::lock_guard lock(mutex_);
  *keep = keepOriginal_ ? TRUE : FALSE;
  return S_OK;
}

STDMETHODIMP PictureObject::put_KeepOriginalFormat(BOOL keep) {
  std::lock_guard lock(mutex_);
  // Only the switch changes. The original bytes stay, so turning it on again lets SaveAsFile work
  // as before.
  keepOriginal_ = keep != FALSE;
  return S_OK;
}

// Every Render reads the bitmap as it is then, so a change needs no notice.
STDMETHODIMP PictureObject::PictureChanged() { return S_OK; }

STDMETHODIMP PictureObject::SaveAsFile(LPSTREAM stream, BOOL saveMemCopy, LONG* size) {
  (void)saveMemCopy;
  if (stream == nullptr) return E_POINTER;
  {
    // The lock covers the check alone and is released before the write, so a slow stream does not
    // hold up other callers.
    std::lock_guard lock(mutex_);
    if (!keepOriginal_ || content_.original.empty()) return E_NOTIMPL;
  }
  ULONG written = 0;
  const HRESULT hr = stream->Write(content_.original.data(), static_cast<ULONG>(content_.original.size()), &written);
  // Set even when the write fails, so the caller learns how many bytes the stream reported.
  if (size != nullptr) *size = static_cast<LONG>(written);
  return hr;
}

STDMETHODIMP PictureObject::get_Attributes(DWORD* attributes) {
  // Icons count as transparent without a look at their mask; a bitmap does only when it carries
  // opacity data, which loading fills in when some pixel is not fully opaque.
  if (attributes == nullptr) return E_POINTER;
  *attributes = content_.type == PICTYPE_ICON || !content_.opacity.empty() ? PICTURE_TRANSPARENT : 0;
  return S_OK;
}

}  // namespace vantrel::picture
