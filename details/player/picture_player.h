// CPicturePlayer: shows a picture inside an existing static control, still or animated.
//
// A GIF of one graphic block, and any picture that is not a GIF (87a and 89a are; "GIF90a" is
// not), goes whole to OleLoadPicture and is drawn once. A GIF of two or more graphic blocks
// becomes frames, each a single-frame GIF of the header, the global colour table and that block,
// which OleLoadPicture decodes at load; a frame thread plays them with their delays and disposal
// methods 2 and 3, looping for ever (an application extension's loop count never reaches a
// frame). Everything is drawn into an off-screen surface that the control's WM_PAINT copies with
// one BitBlt; WM_DESTROY stops the thread.
// Choices of this player: a frame without a graphic control extension waits 100 ms; the thread
// and painting take turns on the surface under one lock held for a single render, fill or copy;
// the thread holds its own reference to the frames and the surface, so one that outlives Stop's
// 5000 ms never touches released ones; a plain text extension's frame covers the logical screen
// at 0, 0; the thread is started running (the platform creates no suspended threads).
// Fails: every load returns FALSE for a missing resource, memory that cannot be had or locked, a
// GIF without a complete graphic block, pictures the loader refuses (a refused frame is left out
// and the others play), a surface that cannot be made, and when the player is not attached (a
// failed attach leaves a player that draws nowhere). Blocks that run past the end of the data end
// the walk there; nothing is read outside the data, and a frame list holds at most kMaxFrames.
// Use on the window's thread only.
#pragma once

#include <cstddef>
#include <memory>

#include "details/player/animation.h"
#include "details/player/canvas.h"
#include "details/player/gif_blocks.h"
#include "platform/com/globalmem.h"
#include "platform/comkit/window_impl.h"

namespace vantrel::details {

class CPicturePlayer : public comkit::WindowImpl {
 public:
  static constexpr std::size_t kMaxFrames = 4096;
  static constexpr int kMaxSide = 16384;

  CPicturePlayer();
  ~CPicturePlayer() override;

  // Subclasses the static control; FALSE when that fails, and the player then has no window.
  BOOL Attach(HWND staticControl);
  // A resource of the library's own module, copied into movable memory and loaded from there.
  BOOL LoadFromResource(UINT id, LPCSTR type);
  // Reads at most size bytes of the block (and never past its end).
  BOOL LoadFromMemory(HGLOBAL data, DWORD size);
  // TRUE only when a still picture was drawn; an animation starts its thread and answers FALSE.
  BOOL Draw();
  void Stop();
  void Unload();

  int width() const { return width_; }
  int height() const { return height_; }
  bool isGif() const { return isGif_; }
  bool ready() const { return canvas_ != nullptr; }
  bool hasStillPicture() const { return static_cast<bool>(still_); }
  bool threadRunning() const { return static_cast<bool>(thread_); }
  // The loaded frames and their steps (null on the still path).
  const std::shared_ptr<Animation>& animation() const { return animation_; }

 protected:
  BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  HRESULT LoadStillPicture(HGLOBAL data, DWORD size);
  BOOL LoadFrames(GifBytes bytes, const GifScreen& screen);
  BOOL PrepareSurface(int width, int height);
  LRESULT Paint();

  int width_ = 0;
  int height_ = 0;
  COLORREF background_ = 0xFFFFFF;
  bool isGif_ = false;
  std::shared_ptr<Canvas> canvas_;
  ComPtr<IPicture> still_;
  std::shared_ptr<Animation> animation_;
  std::shared_ptr<UniqueHandle> stopEvent_;
  std::shared_ptr<FrameRun> run_;
  UniqueHandle thread_;
};

}  // namespace vantrel::details
