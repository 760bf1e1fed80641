/*
 * Collects records of drawing calls and hands out copies of them while drawing may go on. Drawing
 * code passes finished records to Add, and readers take snapshots through Calls, both under the
 * log's own mutex. Which log a DC writes to is guarded by the DC's mutex instead. Logs are held by
 * shared_ptr, so several DCs can share one and it can outlive them.
 */
#include "platform/gdi/draw_log.h"

#include "platform/base/wstring.h"
#include "platform/gdi/dc_state.h"

namespace vantrel::gdi {

const char* DrawOpName(DrawOp op) {
  switch (op) {
    case DrawOp::FillRect: return "FillRect";
    case DrawOp::FrameRect: return "FrameRect";
    case DrawOp::Rectangle: return "Rectangle";
    case DrawOp::LineTo: return "LineTo";
    case DrawOp::SetPixel: return "SetPixel";
    case DrawOp::PatBlt: return "PatBlt";
    case DrawOp::BitBlt: return "BitBlt";
    case DrawOp::StretchBlt: return "StretchBlt";
    case DrawOp::AlphaBlend: return "AlphaBlend";
    case DrawOp::TextOut: return "TextOut";
    case DrawOp::DrawText: return "DrawText";
  }
  // Reached only for a value that is none of the enumerators.
  return "?";
}

std::string DrawCall::TextUtf8() const { return WideToUtf8(text); }
std::string DrawCall::ShownUtf8() const { return WideToUtf8(shown); }
std::string DrawCall::FontFaceUtf8() const { return WideToUtf8(fontFace); }

void DrawLog::Add(DrawCall call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<DrawCall> DrawLog::Calls() const {
  std::lock_guard lock(mutex_);
  // The copy is made before the guard unlocks, so a later Add or Clear does not disturb the
  // caller's list.
  return calls_;
}

std::vector<DrawCall> DrawLog::Calls(DrawOp op) const {
  std::lock_guard lock(mutex_);
  std::vector<DrawCall> matching;
  for (const DrawCall& call : calls_) {
    if (call.op == op) matching.push_back(call);
  }
  return matching;
}

void DrawLog::Clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

std::shared_ptr<DrawLog> EnableDrawLog(HDC handle) {
  auto dc = detail::FindDc(handle);
  if (!dc) return nullptr;
  std::lock_guard lock(dc->mutex);
  // A log already there, its own or a shared one, is kept with its calls.
  if (!dc->log) dc->log = std::make_shared<DrawLog>();
  return dc->log;
}

bool AttachDrawLog(HDC handle, std::shared_ptr<DrawLog> log) {
  auto dc = detail::FindDc(handle);
  if (!dc) return false;
  std::lock_guard lock(dc->mutex);
  dc->log = std::move(log);
  return true;
}

std::shared_ptr<DrawLog> GetDrawLog(HDC handle) {
  auto dc = detail::FindDc(handle);
  if (!dc) return nullptr;
  std::lock_guard lock(dc->mutex);
  return dc->log;
}

}  // namespace vantrel::gdi
