// An animated GIF's frames on the player's surface, and the frame thread that plays them.
//
// The player and its frame thread share one Animation: the thread holds its own reference, so a
// thread that outlived the 5000 ms of Stop (and the player's Unload after it) still draws on
// frames and a surface that exist, and they go when it ends. The frame list is fixed at load;
// the current frame and the save surface are the thread's while it runs.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "details/player/canvas.h"
#include "details/player/picture_frame.h"
#include "platform/base/sync.h"

namespace vantrel::details {

class Animation {
 public:
  Animation(std::shared_ptr<Canvas> canvas, std::vector<PictureFrame> frames, COLORREF background)
      : canvas_(std::move(canvas)), frames_(std::move(frames)), background_(background) {}

  const std::vector<PictureFrame>& frames() const { return frames_; }
  std::size_t currentFrame() const { return current_.load(); }
  // How many frames were rendered so far, for watching the thread from outside.
  unsigned long framesShown() const { return shown_.load(); }

  // One frame's steps, in the thread's order: show (saving what a disposal-3 frame covers),
  // wait, dispose, advance. The thread's loop is these and nothing else.
  bool ShowCurrent();
  void DisposeCurrent();
  // The next frame; after the last, the whole surface goes back to the background colour and play
  // starts again at frame 0, whatever loop count the file held.
  void Advance();
  DWORD CurrentWait() const { return FrameWaitMilliseconds(frames_[current_].delay); }

  // The frame thread's body: runs until *stop is set, waking early when stopEvent is signalled.
  void Play(const std::atomic<bool>& stop, HANDLE stopEvent);

 private:
  RECT FrameRect(const PictureFrame& frame) const {
    return {frame.left, frame.top, frame.left + frame.width, frame.top + frame.height};
  }

  std::shared_ptr<Canvas> canvas_;
  const std::vector<PictureFrame> frames_;
  const COLORREF background_;
  std::atomic<std::size_t> current_{0};
  std::atomic<unsigned long> shown_{0};
  std::unique_ptr<MemorySurface> save_;  // exists only while a disposal-3 frame is shown
};

// What one run of the frame thread holds: the animation, the player's stop event (which Stop sets
// and resets), and a stop flag of the run's own that stays set once Stop set it.
struct FrameRun {
  std::shared_ptr<Animation> animation;
  std::shared_ptr<UniqueHandle> stopEvent;
  std::atomic<bool> stop{false};
};

// Starts the thread on a run of its own reference; null when it cannot start.
UniqueHandle StartFrameThread(std::shared_ptr<FrameRun> run);

}  // namespace vantrel::details
