/*
 * Builds the flat window model from live windows and keeps drawing logs on their surfaces between
 * reads. Read walks this thread's visible top-level windows, sees that each has a log on its
 * current surface, repaints the window when that log is new or too long, and lets Reader add the
 * window with its descendants. Reader queries the controls by window messages, after filling in
 * the class name and style that the class tests rely on. TopLevelIndexes and WindowPlaces work on
 * the finished model alone and touch no window.
 */
#include "host/app/window_view.h"

#include <algorithm>

#include "platform/base/sync.h"
#include "platform/base/wstring.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace vantrel::sidebar {

namespace {

// Bounds on what one read takes from windows and controls that outside code fills.
constexpr int kMaxText = 4096;
constexpr LRESULT kMaxListRows = 1000;
// Counted over the whole list, so the top-level windows of one Read share it.
constexpr std::size_t kMaxWindows = 1024;
constexpr int kMaxDepth = 16;

// A failed call gives an empty name, which matches none of the class tests.
std::u16string ClassOf(HWND window) {
  WCHAR name[128] = {};
  const int length = GetClassNameW(window, name, 128);
  return std::u16string(name, static_cast<std::size_t>(std::max(length, 0)));
}

std::u16string TextOf(HWND window) {
  const int length = std::min(GetWindowTextLengthW(window), kMaxText);
  if (length <= 0) return {};
  // One more character than the text, for the terminator that GetWindowTextW writes; the resize
  // below drops it.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  // The length asked for beforehand may be larger than the text copied, so the count returned
  // decides.
  text.resize(static_cast<std::size_t>(std::clamp(got, 0, length)));
  return text;
}

// A list box row through LB_GETTEXTLEN and LB_GETTEXT, cut at kMaxText.
std::u16string ListRow(HWND list, WPARAM index) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
  // LB_GETTEXT is given no buffer size, so the length has to be bounded before the call. A row
  // longer than kMaxText comes back empty, as does one whose length query fails with LB_ERR (-1).
  if (length <= 0 || length > kMaxText) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const LRESULT got = SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(got, 0, length)));
  return text;
}

// Fills rows and selection, keeping selection to indexes that exist in rows. A failed count is -1,
// which min keeps, so nothing is read.
void ReadList(HWND list, WindowView& view) {
  const LRESULT count = std::min(SendMessageW(list, LB_GETCOUNT, 0, 0), kMaxListRows);
  // The two kinds need different queries: in a multiple-selection list LB_GETCURSEL tells the row
  // with the focus, not the selected ones.
  const bool several = (view.style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0;
  for (LRESULT i = 0; i < count; ++i) {
    const auto index = static_cast<WPARAM>(i);
    view.rows.push_back(ListRow(list, index));
    if (several && SendMessageW(list, LB_GETSEL, index, 0) > 0) view.selection.push_back(static_cast<int>(i));
  }
  if (!several) {
    const LRESULT current = SendMessageW(list, LB_GETCURSEL, 0, 0);
    // Drops LB_ERR, meaning no selection, and a selected row past kMaxListRows.
    if (current >= 0 && current < count) view.selection.push_back(static_cast<int>(current));
  }
}

void ReadCombo(HWND combo, WindowView& view) {
  const LRESULT count = std::min(SendMessageW(combo, CB_GETCOUNT, 0, 0), kMaxListRows);
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[256] = {};
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE;
    item.iItem = static_cast<INT_PTR>(i);
    item.pszText = text;
    item.cchTextMax = 256;
    // Preset, so an item for which the control fills in no picture reads as having none.
    item.iImage = -1;
    if (SendMessageW(combo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) == 0) {
      // An empty entry holds the place, so that positions in items still match the control's own
      // indexes, which current uses.
      view.items.push_back({});
      continue;
    }
    // Ends the text within the buffer even if the control filled it to the last character.
    text[255] = u'\0';
    view.items.push_back({std::u16string(text), item.iImage});
  }
  view.hasImages = SendMessageW(combo, CBEM_GETIMAGELIST, 0, 0) != 0;
  view.current = static_cast<long>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
}

// Walks one window tree depth first and appends to out. topLeft must hold the top-level window's
// screen corner before Add runs, since child rectangles are taken relative to it.
struct Reader {
  HWND focus = GetFocus();
  POINT topLeft{};
  std::vector<WindowView>& out;

  void Add(HWND window, int parent, int depth) {
    if (out.size() >= kMaxWindows || depth > kMaxDepth) return;
    WindowView view;
    view.handle = window;
    view.parent = parent;
    view.className = ClassOf(window);
    view.id = parent < 0 ? 0 : GetDlgCtrlID(window);
    view.text = TextOf(window);
    view.style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    view.visible = IsWindowVisible(window) != FALSE;
    view.enabled = IsWindowEnabled(window) != FALSE;
    // focus was taken once at the start, so at most one window of the tree is marked.
    view.focused = focus == window;
    GetWindowRect(window, &view.rect);
    if (parent >= 0) view.rect = {view.rect.left - topLeft.x, view.rect.top - topLeft.y, view.rect.right - topLeft.x,
                                  view.rect.bottom - topLeft.y};
    // A third, indeterminate state would read as false; controls that are not check boxes leave
    // checked empty.
    if (IsCheckBox(view)) view.checked = SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (IsListBox(view)) ReadList(window, view);
    if (IsComboBox(view)) ReadCombo(window, view);
    // The parent goes in before its children, which refer to it by index; a pointer would not
    // survive the vector growing during the recursion.
    const int self = static_cast<int>(out.size());
    out.push_back(std::move(view));
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
      Add(child, self, depth + 1);
  }
};

// Paints the window and then its children at once, as the screen would show them, so the log
// holds the whole picture before it is read.
void RepaintWhole(HWND window, int depth = 0) {
  if (depth > kMaxDepth) return;
  InvalidateRect(window, nullptr, TRUE);
  // UpdateWindow sends the paint message directly instead of leaving it to the message loop, so
  // the parent's calls are logged before its children's.
  UpdateWindow(window);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    RepaintWhole(child, depth + 1);
}

// Window class names are case-insensitive in Windows, so the comparison is too.
bool IsClass(const WindowView& window, const char16_t* name) { return EqualsIgnoreCase(window.className, name); }

}  // namespace

bool IsListBox(const WindowView& window) { return IsClass(window, WC_LISTBOXW); }
bool IsComboBox(const WindowView& window) { return IsClass(window, WC_COMBOBOXEXW); }
bool IsEdit(const WindowView& window) { return IsClass(window, u"Edit"); }
bool IsButton(const WindowView& window) { return IsClass(window, WC_BUTTONW); }
bool IsCheckBox(const WindowView& window) {
  const DWORD type = window.style & BS_TYPEMASK;
  return IsButton(window) && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX);
}

std::vector<std::size_t> TopLevelIndexes(const std::vector<WindowView>& windows) {
  std::vector<std::size_t> tops;
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (windows[i].parent < 0) tops.push_back(i);
  return tops;
}

// With a panelWidth of 200 and windows at (100,50) and (120,80), the common corner is (100,50) and
// the places are (208,0) and (228,30).
std::vector<POINT> WindowPlaces(const std::vector<WindowView>& windows, int panelWidth) {
  const std::vector<std::size_t> tops = TopLevelIndexes(windows);
  if (tops.empty()) return {};
  LONG left = windows[tops.front()].rect.left;
  LONG top = windows[tops.front()].rect.top;
  for (const std::size_t i : tops) {
    left = std::min(left, windows[i].rect.left);
    top = std::min(top, windows[i].rect.top);
  }
  std::vector<POINT> places;
  for (const std::size_t i : tops)
    places.push_back({panelWidth + kWindowGap + windows[i].rect.left - left, windows[i].rect.top - top});
  return places;
}

// Surfaces are shared and may outlive this object, so their logs are taken off here.
WindowWatch::~WindowWatch() {
  for (const Watched& watched : watched_) gdi::SetSurfaceDrawLog(watched.surface, nullptr);
}

// Takes the log off the old surface first, so a window that moved to a new surface is logged in
// one place only.
bool WindowWatch::Attach(Watched& watched) {
  if (watched.surface) gdi::SetSurfaceDrawLog(watched.surface, nullptr);
  watched.surface = user::WindowSurface(watched.window);
  if (!watched.surface) return false;
  watched.log = std::make_shared<gdi::DrawLog>();
  gdi::SetSurfaceDrawLog(watched.surface, watched.log);
  return true;
}

// Watching a window twice keeps its first log and what it holds. A window without a surface is not
// kept; Read finds it by itself once it is visible.
void WindowWatch::Watch(HWND topLevel) {
  for (const Watched& watched : watched_)
    if (watched.window == topLevel) return;
  Watched watched{topLevel, nullptr, nullptr};
  if (Attach(watched)) watched_.push_back(std::move(watched));
}

std::vector<WindowView> WindowWatch::Read() {
  std::vector<WindowView> windows;
  std::vector<Watched> kept;
  const DWORD thread = GetCurrentThreadId();
  for (const HWND top : user::TopLevelWindows()) {
    if (IsWindowVisible(top) == FALSE || GetWindowThreadProcessId(top, nullptr) != thread) continue;
    auto found = std::find_if(watched_.begin(), watched_.end(), [top](const Watched& w) { return w.window == top; });
    Watched watched{top, nullptr, nullptr};
    if (found != watched_.end()) {
      // Moved out of watched_, so that after the loop only windows not met in this pass remain
      // there.
      watched = std::move(*found);
      watched_.erase(found);
    }
    // Seen late, resized onto a new surface or logged too long: a whole new picture, painted
    // now on this thread, which owns the window.
    const bool stale = !watched.log || watched.surface != user::WindowSurface(top);
    if (stale && !Attach(watched)) continue;
    if (stale || watched.log->Calls().size() > kMaxDrawnCalls) {
      watched.log->Clear();
      RepaintWhole(top);
    }
    // Taken before Reader sends messages to the controls, so anything they draw in answer is left
    // to the next read.
    std::vector<gdi::DrawCall> drawn = watched.log->Calls();
    const std::size_t first = windows.size();
    Reader reader{GetFocus(), {}, windows};
    RECT rect{};
    GetWindowRect(top, &rect);
    reader.topLeft = {rect.left, rect.top};
    reader.Add(top, -1, 0);
    // Add appends nothing once the list is at kMaxWindows, and windows[first] would not exist.
    if (windows.size() == first) continue;
    WindowView& view = windows[first];
    POINT client{0, 0};
    ClientToScreen(top, &client);
    // Both points are on the screen: a window at (100,50) whose client area starts at (108,80)
    // gets (8,30).
    view.clientOrigin = {client.x - rect.left, client.y - rect.top};
    view.pixels = watched.surface;
    view.drawn = std::move(drawn);
    kept.push_back(std::move(watched));
  }
  // Windows gone or hidden keep no log.
  for (const Watched& gone : watched_) gdi::SetSurfaceDrawLog(gone.surface, nullptr);
  watched_ = std::move(kept);
  return windows;
}

}  // namespace vantrel::sidebar
