// Streams over test bytes and pictures loaded from them.
#pragma once

#include <cstring>

#include "image_builders.h"
#include "platform/com/com_ptr.h"
#include "platform/ole/picture/picture.h"

namespace vantrel::picture::testing {

// A stream over a copy of the bytes, freed with the stream.
inline ComPtr<IStream> StreamOver(const Bytes& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (block == nullptr) return nullptr;
  if (!bytes.empty()) {
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, stream.put()))) {
    GlobalFree(block);
    return nullptr;
  }
  return stream;
}

inline HRESULT LoadPicture(const Bytes& bytes, ComPtr<IPicture>& picture, BOOL runMode = FALSE) {
  ComPtr<IStream> stream = StreamOver(bytes);
  return OleLoadPicture(stream.Get(), static_cast<LONG>(bytes.size()), runMode, IID_IPicture, picture.put_void());
}

// The whole picture, upright, as callers draw it: the source rectangle runs from the top edge
// (HIMETRIC y = height) down.
inline HRESULT RenderUpright(IPicture* picture, HDC dc, LONG x, LONG y, LONG cx, LONG cy) {
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  return picture->Render(dc, x, y, cx, cy, 0, height, width, -height, nullptr);
}

}  // namespace vantrel::picture::testing
