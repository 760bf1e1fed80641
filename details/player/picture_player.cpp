// The player on its window: attaching, the surface, drawing, stopping, painting, unloading.
#include "details/player/picture_player.h"

namespace vantrel::details {

// The event is manual-reset, so once set it stays signalled until Stop resets it. It is held by
// shared_ptr because each run gets a reference too, which keeps the handle open for a thread that
// outlives the player.
CPicturePlayer::CPicturePlayer()
    : stopEvent_(std::make_shared<UniqueHandle>(CreateEventA(nullptr, TRUE, FALSE, nullptr))) {}

CPicturePlayer::~CPicturePlayer() { Unload(); }

BOOL CPicturePlayer::Attach(HWND staticControl) { return SubclassWindow(staticControl); }

BOOL CPicturePlayer::PrepareSurface(int width, int height) {
  // Without a window of its own the player draws nowhere: GetDC(null) would be the screen's.
  const HWND window = Handle();
  // Checked before the window is touched, so a refused size leaves the control as it was: a side
  // of 16384 passes, 0 or 16385 does not.
  if (window == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return FALSE;
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  std::shared_ptr<Canvas> canvas = Canvas::Create(window, width, height);
  if (!canvas) return FALSE;
  background_ = GetSysColor(COLOR_BTNFACE);
  canvas_ = std::move(canvas);
  return TRUE;
}

BOOL CPicturePlayer::Draw() {
  if (!canvas_) return FALSE;
  if (isGif_ && animation_ && animation_->frames().size() >= 2) {
    if (!thread_) {
      // A fresh run for each start, so a stop flag set on an earlier run cannot end this one.
      // While thread_ is held, a further Draw starts nothing.
      run_ = std::make_shared<FrameRun>();
      run_->animation = animation_;
      run_->stopEvent = stopEvent_;
      thread_ = StartFrameThread(run_);
    }
    return FALSE;
  }
  if (!still_) return FALSE;
  const HRESULT rendered = canvas_->Locked([&](HDC dc) { return RenderPicture(*still_, dc, 0, 0, width_, height_); });
  if (rendered != S_OK) return FALSE;
  canvas_->Invalidate();
  return TRUE;
}

void CPicturePlayer::Stop() {
  // The flag belongs to this run and stays set, whereas the event is shared with later runs and is
  // reset below.
  if (run_) run_->stop = true;
  SetEvent(stopEvent_->get());
  if (thread_) {
    WaitForSingleObject(thread_.get(), 5000);
    thread_.reset();
  }
  // Only after the wait: resetting earlier could take the signal away before the thread had seen
  // it.
  ResetEvent(stopEvent_->get());
  run_.reset();
}

void CPicturePlayer::Unload() {
  Stop();
  // A thread that did not end in time keeps its own references; the rest goes now.
  still_.Reset();
  animation_.reset();
  canvas_.reset();
  width_ = 0;
  height_ = 0;
  isGif_ = false;
  background_ = 0xFFFFFF;
}

BOOL CPicturePlayer::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_DESTROY:
      Stop();
      result = 0;
      return TRUE;
    case WM_PAINT:
      result = Paint();
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CPicturePlayer::Paint() {
  const HWND window = Handle();
  RECT update{};
  if (!GetUpdateRect(window, &update, FALSE)) return 0;
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return E_FAIL;
  if (canvas_) canvas_->CopyTo(dc);
  // Reached with or without a canvas, since BeginPaint must be paired with EndPaint.
  EndPaint(window, &paint);
  return 0;
}

}  // namespace vantrel::details
