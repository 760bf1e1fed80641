// Loading: a resource or a memory block, the signature test, the still path, and the frames cut
// out of an animated GIF one graphic block each for the system loader to decode.
#include <algorithm>
#include <cstring>

#include "details/player/picture_player.h"
#include "platform/base/muldiv.h"
#include "platform/comkit/module.h"
#include "platform/res/resources.h"

namespace vantrel::details {

namespace {

constexpr std::uint8_t kTrailer = 0x3B;

// A single-frame GIF in new fixed memory: the header and global colour table unchanged, the
// block's bytes, the trailer. Null when the memory cannot be had.
HGLOBAL SingleFrameGif(GifBytes data, const GifScreen& screen, const GraphicBlock& block, SIZE_T& length) {
  const std::size_t head = screen.blocksStart();
  const std::size_t span = block.end - block.start;
  length = head + span + 1;
  const HGLOBAL memory = GlobalAlloc(GMEM_FIXED, length);
  if (memory == nullptr) return nullptr;
  auto* to = static_cast<std::uint8_t*>(memory);  // a fixed block's handle is its address
  std::memcpy(to, data.data(), head);
  std::memcpy(to + head, data.data() + block.start, span);
  to[head + span] = kTrailer;
  return memory;
}

// Decodes a frame's GIF; the stream frees the memory when it goes.
ComPtr<IPicture> DecodeFrame(HGLOBAL memory, SIZE_T length) {
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.put()))) {
    GlobalFree(memory);
    return nullptr;
  }
  ComPtr<IPicture> picture;
  if (FAILED(OleLoadPicture(stream.Get(), static_cast<LONG>(length), FALSE, IID_IPicture, picture.put_void())))
    return nullptr;
  return picture;
}

}  // namespace

BOOL CPicturePlayer::LoadFromResource(UINT id, LPCSTR type) {
  const HMODULE module = comkit::ThisModule().Instance();
  const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(static_cast<WORD>(id)), type);
  if (found == nullptr) return FALSE;
  const HGLOBAL loaded = LoadResource(module, found);
  const DWORD size = SizeofResource(module, found);
  if (loaded == nullptr || size == 0) return FALSE;
  const UniqueHglobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, size));
  if (!block) return FALSE;
  void* to = GlobalLock(block.get());
  if (to == nullptr) return FALSE;
  const void* from = LockResource(loaded);
  if (from == nullptr) {
    GlobalUnlock(block.get());
    return FALSE;
  }
  std::memcpy(to, from, size);
  FreeResource(loaded);
  GlobalUnlock(block.get());
  return LoadFromMemory(block.get(), size);
}

BOOL CPicturePlayer::LoadFromMemory(HGLOBAL data, DWORD size) {
  Unload();
  // Never past the block's end, nor past what a picture may be.
  const SIZE_T readable = std::min<SIZE_T>({size, GlobalSize(data), static_cast<SIZE_T>(picture::kMaxPictureBytes)});
  const void* locked = GlobalLock(data);
  if (locked == nullptr) return FALSE;
  const GifBytes bytes(static_cast<const std::uint8_t*>(locked), readable);

  if (!IsGifSignature(bytes)) {
    GlobalUnlock(data);
    if (FAILED(LoadStillPicture(data, static_cast<DWORD>(readable)))) return FALSE;
    const UniqueWindowDc windowDc(Handle());
    if (!windowDc) return FALSE;
    OLE_XSIZE_HIMETRIC himetricWidth = 0;
    OLE_YSIZE_HIMETRIC himetricHeight = 0;
    still_->get_Width(&himetricWidth);
    still_->get_Height(&himetricHeight);
    width_ = MulDiv(himetricWidth, GetDeviceCaps(windowDc.get(), LOGPIXELSX), 2540);
    height_ = MulDiv(himetricHeight, GetDeviceCaps(windowDc.get(), LOGPIXELSY), 2540);
    return PrepareSurface(width_, height_);
  }

  isGif_ = true;
  const std::optional<GifScreen> screen = ReadGifScreen(bytes);
  if (!screen) {  // the header or its colour table runs past the end: no graphic block follows
    GlobalUnlock(data);
    return FALSE;
  }
  if (screen->background) background_ = *screen->background;
  width_ = screen->width;
  height_ = screen->height;

  // Only none, one or more than one matters.
  GifBlockReader reader(bytes, *screen);
  int graphicBlocks = 0;
  while (graphicBlocks < 2 && reader.SkipGraphicBlock()) ++graphicBlocks;
  if (graphicBlocks == 0) {
    GlobalUnlock(data);
    return FALSE;
  }
  if (graphicBlocks == 1) {
    GlobalUnlock(data);
    if (FAILED(LoadStillPicture(data, static_cast<DWORD>(readable)))) return FALSE;
    return PrepareSurface(width_, height_);
  }
  const BOOL loaded = LoadFrames(bytes, *screen);
  GlobalUnlock(data);
  return loaded;
}

HRESULT CPicturePlayer::LoadStillPicture(HGLOBAL data, DWORD size) {
  ComPtr<IStream> stream;
  const HRESULT made = CreateStreamOnHGlobal(data, FALSE, stream.put());
  if (FAILED(made)) return made;
  return OleLoadPicture(stream.Get(), static_cast<LONG>(size), FALSE, IID_IPicture, still_.put_void());
}

BOOL CPicturePlayer::LoadFrames(GifBytes bytes, const GifScreen& screen) {
  std::vector<PictureFrame> frames;
  GifBlockReader reader(bytes, screen);
  while (frames.size() < kMaxFrames) {
    const std::optional<GraphicBlock> block = reader.ExtractGraphicBlock();
    if (!block) break;
    SIZE_T length = 0;
    const HGLOBAL memory = SingleFrameGif(bytes, screen, *block, length);
    if (memory == nullptr) break;
    ComPtr<IPicture> picture = DecodeFrame(memory, length);
    if (!picture) continue;  // a frame the loader refuses is left out
    frames.push_back({std::move(picture), block->width, block->height, block->left, block->top, block->delay,
                      block->disposal});
  }
  if (frames.empty() || !PrepareSurface(width_, height_)) return FALSE;
  animation_ = std::make_shared<Animation>(canvas_, std::move(frames), background_);
  return TRUE;
}

}  // namespace vantrel::details
