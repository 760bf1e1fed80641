// OleLoadPicture: GIF, BMP and ICO data from a stream, decoded into a picture's bitmap or icon.
#include <algorithm>

#include "platform/ole/picture/picture_object.h"
#include "platform/user/icon/icon_object.h"
#include "platform/gdi/image/bmp_decoder.h"
#include "platform/gdi/image/gif_decoder.h"
#include "platform/gdi/image/ico_decoder.h"
#include "platform/gdi/image/image_bitmap.h"

namespace vantrel::picture {
namespace {

constexpr ULONG kChunk = 64 * 1024;

// `size` bytes of the stream, or all of it when size is 0; E_OUTOFMEMORY past the limit. A
// stream that ends early gives what it had, for the decoder to find cut short.
HRESULT ReadStream(IStream* stream, LONG size, std::vector<std::uint8_t>& bytes) {
  const std::size_t wanted = size > 0 ? static_cast<std::size_t>(size) : static_cast<std::size_t>(kMaxPictureBytes) + 1;
  if (size > kMaxPictureBytes) return E_OUTOFMEMORY;
  while (bytes.size() < wanted) {
    const ULONG ask = static_cast<ULONG>(std::min<std::size_t>(kChunk, wanted - bytes.size()));
    const std::size_t at = bytes.size();
    bytes.resize(at + ask);
    ULONG read = 0;
    const HRESULT hr = stream->Read(bytes.data() + at, ask, &read);
    bytes.resize(at + std::min(read, ask));
    if (FAILED(hr)) return hr;
    if (read == 0) break;
  }
  if (bytes.size() > static_cast<std::size_t>(kMaxPictureBytes)) return E_OUTOFMEMORY;
  return S_OK;
}

HRESULT FromStatus(image::DecodeStatus status) {
  return status == image::DecodeStatus::TooLarge ? E_OUTOFMEMORY : CTL_E_INVALIDPICTURE;
}

// A decoded image as an owned bitmap; its alpha becomes the picture's opacity when some pixel
// is transparent, and the bitmap itself is opaque.
HRESULT BitmapContent(image::Image image, PictureContent& content) {
  const bool transparent =
      std::any_of(image.pixels.begin(), image.pixels.end(), [](std::uint32_t p) { return p >> 24 != 0xFF; });
  if (transparent) {
    content.opacity.resize(image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      content.opacity[i] = static_cast<std::uint8_t>(image.pixels[i] >> 24);
      image.pixels[i] |= 0xFF000000u;
    }
  }
  UniqueGdi<HBITMAP> bitmap = gdi::CreateBitmapFromImage(image);
  if (!bitmap) return E_OUTOFMEMORY;
  content.type = PICTYPE_BITMAP;
  content.width = image.width;
  content.height = image.height;
  content.bitmap = bitmap.release();
  content.own = true;
  return S_OK;
}

HRESULT Decode(image::Bytes bytes, PictureContent& content) {
  if (image::IsGif(bytes)) {
    image::GifAnimation gif;
    if (const image::DecodeStatus status = image::DecodeGif(bytes, gif, 1); status != image::DecodeStatus::Ok)
      return FromStatus(status);
    return BitmapContent(std::move(gif.frames.front().image), content);
  }
  if (image::IsBmp(bytes)) {
    image::Image bmp;
    if (const image::DecodeStatus status = image::DecodeBmp(bytes, bmp); status != image::DecodeStatus::Ok)
      return FromStatus(status);
    return BitmapContent(std::move(bmp), content);
  }
  if (image::IsIco(bytes)) {
    const SIZE wanted = icon::DefaultIconSize();
    image::DibImage ico;
    if (const image::DecodeStatus status = image::DecodeIco(bytes, wanted.cx, wanted.cy, ico);
        status != image::DecodeStatus::Ok)
      return FromStatus(status);
    HICON handle = icon::CreateIconFromDib(ico, 0, 0);
    if (handle == nullptr) return E_OUTOFMEMORY;
    content.type = PICTYPE_ICON;
    content.width = ico.color.width;
    content.height = ico.color.height;
    content.icon = handle;
    content.own = true;
    return S_OK;
  }
  return CTL_E_INVALIDPICTURE;
}

}  // namespace

}  // namespace vantrel::picture

extern "C" HRESULT OleLoadPicture(LPSTREAM stream, LONG size, BOOL runMode, REFIID iid, LPVOID* object) {
  using namespace vantrel::picture;
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (stream == nullptr) return E_POINTER;
  if (size < 0) return E_INVALIDARG;
  std::vector<std::uint8_t> bytes;
  if (const HRESULT hr = ReadStream(stream, size, bytes); FAILED(hr)) return hr;
  PictureContent content;
  if (const HRESULT hr = Decode(bytes, content); FAILED(hr)) return hr;
  content.keepOriginal = runMode == FALSE;
  if (content.keepOriginal) content.original = std::move(bytes);
  // Made for this call, so the picture owns them even when the interface is refused.
  const HBITMAP bitmap = content.bitmap;
  const HICON icon = content.icon;
  const HRESULT hr = PictureObject::Create(std::move(content), iid, object);
  if (FAILED(hr)) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (icon != nullptr) DestroyIcon(icon);
  }
  return hr;
}
