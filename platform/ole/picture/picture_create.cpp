// OleCreatePictureIndirect: a picture over a caller's bitmap or icon.
#include <cstddef>

#include "platform/ole/picture/picture_object.h"
#include "platform/user/icon/icon_object.h"
#include "platform/gdi/objects.h"

extern "C" HRESULT OleCreatePictureIndirect(LPPICTDESC description, REFIID iid, BOOL own, LPVOID* object) {
  using namespace vantrel::picture;
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  PictureContent content;
  // No description: an uninitialised picture, as a picture about to be loaded is made.
  if (description == nullptr) return PictureObject::Create(std::move(content), iid, object);
  // The size must at least reach the union, 8 bytes in, before picType can be relied on; each case
  // below then checks that its own member fits too.
  if (description->cbSizeofstruct < offsetof(PICTDESC, bmp)) return E_INVALIDARG;
  content.own = own != FALSE;
  // picType is unsigned while PICTYPE_UNINITIALIZED is -1; narrowing to SHORT makes 0xFFFFFFFF, or
  // 0xFFFF, match it.
  switch (static_cast<SHORT>(description->picType)) {
    case PICTYPE_UNINITIALIZED:
    case PICTYPE_NONE:
      content.type = static_cast<SHORT>(description->picType);
      // There is no handle to destroy, whatever the caller passed for `own`.
      content.own = false;
      break;
    case PICTYPE_BITMAP: {
      BITMAP bitmap{};
      // The size test comes first so that the handle is not read from beyond a short description.
      // GetObjectW also answers for pens, brushes and fonts, hence the second check on the type.
      if (description->cbSizeofstruct < offsetof(PICTDESC, bmp) + sizeof(description->bmp) ||
          GetObjectW(description->bmp.hbitmap, sizeof(bitmap), &bitmap) == 0 || GetObjectType(description->bmp.hbitmap) != OBJ_BITMAP)
        return E_INVALIDARG;
      content.type = PICTYPE_BITMAP;
      content.bitmap = description->bmp.hbitmap;
      content.palette = description->bmp.hpal;
      content.width = bitmap.bmWidth;
      content.height = bitmap.bmHeight;
      break;
    }
    case PICTYPE_ICON: {
      // A description too short for the icon yields null, just as an unknown handle does, so one
      // test covers both. The shared pointer keeps the icon's data alive while its size is read.
      const std::shared_ptr<const vantrel::icon::IconObject> icon =
          description->cbSizeofstruct < offsetof(PICTDESC, icon) + sizeof(description->icon)
              ? nullptr
              : vantrel::icon::FindIcon(description->icon.hicon);
      if (!icon) return E_INVALIDARG;
      content.type = PICTYPE_ICON;
      content.icon = description->icon.hicon;
      content.width = icon->width;
      content.height = icon->height;
      break;
    }
    case PICTYPE_METAFILE:
    case PICTYPE_ENHMETAFILE:
      return E_NOTIMPL;
    default:
      return E_INVALIDARG;
  }
  // If this fails, Create has not destroyed the handle, so it is still the caller's.
  return PictureObject::Create(std::move(content), iid, object);
}
