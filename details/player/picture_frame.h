// One frame of an animation, and how a picture is rendered onto the player's surfaces.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/ole/picture/picture.h"

namespace vantrel::details {

struct PictureFrame {
  ComPtr<IPicture> picture;  // a single-frame GIF decoded at load
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  DWORD delay = 0;  // hundredths of a second; kNoFrameDelay without a control extension
  int disposal = 0;
};

// Renders the whole picture upright into (x, y, width, height) of dc: S_OK or the picture's error.
HRESULT RenderPicture(IPicture& picture, HDC dc, int x, int y, int width, int height);

// The wait after a frame: delay x 10 ms (32-bit) from 5 up, 100 ms for 0 to 4 and for a frame
// without a control extension, which would otherwise rest for 4294967286 ms.
constexpr DWORD FrameWaitMilliseconds(DWORD delay) {
  if (delay == 0xFFFFFFFFu || delay < 5) return 100;
  return delay * 10u;
}

}  // namespace vantrel::details
