// The process-wide table of GDI handles.
//
// Every handle the module hands out is a key in one table; a call looks its handle up and holds
// the object through a shared_ptr for the length of the call, so a handle deleted meanwhile by
// another thread is never freed under it. Handle values only grow, so a stale handle never
// reaches a newer object, and values 1 to 31 stay free for the COLOR_xxx + 1 brushes.
#pragma once

#include <memory>
#include <mutex>

#include "platform/base/errors.h"
#include "platform/gdi/gdi_types.h"

namespace vantrel::gdi::detail {

enum class ObjectKind { Pen, Brush, Font, Bitmap, Dc };

struct GdiObject {
  explicit GdiObject(ObjectKind k) : kind(k) {}
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  virtual ~GdiObject() = default;

  const ObjectKind kind;
  bool permanent = false;  // stock objects: DeleteObject leaves them
};

// The handle of a new object; null when the table is full.
HGDIOBJ InsertObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
// Removes the handle; the object lives on while someone holds it.
void RemoveObject(HGDIOBJ handle);

// The object behind handle when it is of kind; otherwise null with ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> FindAs(HGDIOBJ handle, ObjectKind kind) {
  std::shared_ptr<GdiObject> object = FindObject(handle);
  if (!object || object->kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(object);
}

// Guards which DC a bitmap is selected into (Bitmap::selectedInto), across DCs.
std::mutex& SelectionMutex();

}  // namespace vantrel::gdi::detail
