// The frame thread's steps: disposal methods 2 and 3, rendering, the restart after the last frame.
#include "details/player/animation.h"

#include "platform/gdi/drawing.h"

namespace vantrel::details {

namespace {

constexpr int kRestoreToBackground = 2;
constexpr int kRestoreToPrevious = 3;

unsigned FrameThread(void* argument) {
  // Takes over the heap-held reference that StartFrameThread released, so it is freed when the
  // thread returns.
  const std::unique_ptr<std::shared_ptr<FrameRun>> owned(static_cast<std::shared_ptr<FrameRun>*>(argument));
  const std::shared_ptr<FrameRun> run = *owned;
  run->animation->Play(run->stop, run->stopEvent->get());
  return 0;
}

}  // namespace

// Only a render that returns S_OK counts as shown and repaints the window.
bool Animation::ShowCurrent() {
  const PictureFrame& frame = frames_[current_];
  if (!frame.picture) return false;
  const RECT rect = FrameRect(frame);
  const HRESULT rendered = canvas_->Locked([&](HDC dc) {
    if (frame.disposal == kRestoreToPrevious) {
      // The covered pixels must be saved before the render draws over them. If no surface can be
      // made, save_ is null and DisposeCurrent leaves the frame where it is.
      save_ = MemorySurface::Create(dc, frame.width, frame.height);
      if (save_) BitBlt(save_->dc(), 0, 0, frame.width, frame.height, dc, rect.left, rect.top, SRCCOPY);
    }
    return RenderPicture(*frame.picture, dc, frame.left, frame.top, frame.width, frame.height);
  });
  if (rendered != S_OK) return false;
  ++shown_;
  canvas_->Invalidate();
  return true;
}

// Disposal values other than 2 and 3 leave the frame's pixels for the next frame to draw over.
void Animation::DisposeCurrent() {
  const PictureFrame& frame = frames_[current_];
  const RECT rect = FrameRect(frame);
  canvas_->Locked([&](HDC dc) {
    if (frame.disposal == kRestoreToBackground) {
      FillWithColour(dc, rect, background_);
    } else if (frame.disposal == kRestoreToPrevious && save_) {
      BitBlt(dc, rect.left, rect.top, frame.width, frame.height, save_->dc(), 0, 0, SRCCOPY);
      save_.reset();
    }
  });
}

void Animation::Advance() {
  if (++current_ < frames_.size()) return;
  current_ = 0;
  canvas_->Locked([&](HDC dc) { FillWithColour(dc, {0, 0, canvas_->width(), canvas_->height()}, background_); });
}

void Animation::Play(const std::atomic<bool>& stop, HANDLE stopEvent) {
  // A stop leaves the loop before DisposeCurrent, so the frame is still on the surface with its
  // save kept. A new run on the same animation first undoes that frame, then shows it again.
  DisposeCurrent();
  while (!stop) {
    if (frames_[current_].picture) {
      ShowCurrent();
      if (stop) break;
      // The result is not needed: whether the wait timed out or was signalled, the stop flag read
      // next decides.
      WaitForSingleObject(stopEvent, CurrentWait());
      if (stop) break;
      DisposeCurrent();
    }
    Advance();
  }
}

UniqueHandle StartFrameThread(std::shared_ptr<FrameRun> run) {
  auto argument = std::make_unique<std::shared_ptr<FrameRun>>(std::move(run));
  const UINT_PTR thread = _beginthreadex(nullptr, 0, &FrameThread, argument.get(), 0, nullptr);
  if (thread == 0) return UniqueHandle();
  // Released only once the thread exists; on a failed start the unique_ptr still frees the
  // reference.
  static_cast<void>(argument.release());  // the thread owns it now
  return UniqueHandle(reinterpret_cast<HANDLE>(thread));
}

}  // namespace vantrel::details
