// What the front ends show of the platform's top-level windows the sidebar has open (dialogs,
// the details area with its control; later the options page), read on the sidebar's thread: each
// window and its child windows as a plain model, its pixels and what was drawn into it.
// The model is flat: a top-level window, then its descendants depth first, each naming its
// parent by index (-1 for the top-level window itself).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/draw_log.h"
#include "platform/user/user_types.h"

namespace vantrel::sidebar {

struct ComboItemView {
  std::u16string text;
  int image = -1;  // its picture in the control's image list, -1 for none
};

struct WindowView {
  HWND handle = nullptr;  // for input; not shown
  int parent = -1;        // index in the same list
  std::u16string className;
  int id = 0;             // the control id (GetDlgCtrlID); 0 for a top-level window
  std::u16string text;
  DWORD style = 0;
  bool visible = false;
  bool enabled = false;
  bool focused = false;
  std::optional<bool> checked;  // check boxes (BM_GETCHECK)
  // A top-level window: its screen rectangle. A child: its rectangle in pixels from the top left
  // corner of its top-level window (where it lies in that window's pixels).
  RECT rect{};
  // The top-level window: where its client area lies in its own pixels.
  POINT clientOrigin{};
  // List boxes: the rows and the selected ones.
  std::vector<std::u16string> rows;
  std::vector<int> selection;
  // Extended combo boxes: the items, whether they have an image list, and the current item.
  std::vector<ComboItemView> items;
  bool hasImages = false;
  long current = -1;
  // The top-level window only: its pixels, and every drawing call made into them since its
  // drawing log was attached, in order.
  std::shared_ptr<const gdi::Surface> pixels;
  std::vector<gdi::DrawCall> drawn;
};

// Window classes the model reads more of.
bool IsListBox(const WindowView& window);
bool IsComboBox(const WindowView& window);
bool IsEdit(const WindowView& window);
bool IsButton(const WindowView& window);
bool IsCheckBox(const WindowView& window);

// The top-level windows of the list, by index.
std::vector<std::size_t> TopLevelIndexes(const std::vector<WindowView>& windows);

// Where each top-level window sits in the sidebar's picture (the snapshot, and the points a
// script's "click X Y" names): right of the panels and kWindowGap pixels from them, the windows
// placed as they lie on the screen relative to each other (a drop-down list under its box), the
// top left corner of the windows together at the picture's top. One place per TopLevelIndexes
// entry.
constexpr int kWindowGap = 8;
std::vector<POINT> WindowPlaces(const std::vector<WindowView>& windows, int panelWidth);

// Keeps a drawing log on the surface of every visible top-level window of this thread and reads
// the windows. A log is attached when a window is first seen (Watch does it before the window's
// first paint); a window seen late, or whose log has grown past kMaxDrawnCalls, is repainted
// whole into a fresh log at once, so the log read always holds a full picture.
class WindowWatch {
 public:
  static constexpr std::size_t kMaxDrawnCalls = 4096;

  WindowWatch() = default;
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  void Watch(HWND topLevel);
  // The windows now; call on the thread of the windows.
  std::vector<WindowView> Read();

 private:
  struct Watched {
    HWND window = nullptr;
    std::shared_ptr<gdi::Surface> surface;
    std::shared_ptr<gdi::DrawLog> log;
  };
  // Attaches a fresh log; false when the window has no surface.
  static bool Attach(Watched& watched);

  std::vector<Watched> watched_;
};

}  // namespace vantrel::sidebar
