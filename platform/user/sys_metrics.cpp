// System metrics of a 96 dpi desktop with the classic look; the screen is the front end's.
#include <utility>

#include "platform/user/frontend.h"
#include "platform/user/state.h"
#include "platform/user/system.h"

namespace {

// Metrics that do not follow the screen size.
constexpr std::pair<int, int> kFixed[] = {
    {SM_CXVSCROLL, 16},     {SM_CYHSCROLL, 16},     {SM_CYCAPTION, 19},     {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},       {SM_CXDLGFRAME, 3},     {SM_CYDLGFRAME, 3},     {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},      {SM_CXICON, 32},        {SM_CYICON, 32},        {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},      {SM_CYMENU, 19},        {SM_MOUSEPRESENT, 1},   {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},     {SM_SWAPBUTTON, 0},     {SM_CXMIN, 112},        {SM_CYMIN, 27},
    {SM_CXSIZE, 18},        {SM_CYSIZE, 18},        {SM_CXFRAME, 4},        {SM_CYFRAME, 4},
    {SM_CXDOUBLECLK, 4},    {SM_CYDOUBLECLK, 4},    {SM_CXICONSPACING, 75}, {SM_CYICONSPACING, 75},
    {SM_CXEDGE, 2},         {SM_CYEDGE, 2},         {SM_CXSMICON, 16},      {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 15},   {SM_CXMENUSIZE, 18},    {SM_CYMENUSIZE, 18},    {SM_CXDRAG, 4},
    {SM_CYDRAG, 4},         {SM_CXMENUCHECK, 13},   {SM_CYMENUCHECK, 13},   {SM_XVIRTUALSCREEN, 0},
    {SM_YVIRTUALSCREEN, 0}, {SM_CMONITORS, 1},      {SM_REMOTESESSION, 0},
};

}  // namespace

// The size is copied under the lock so that width and height come from the same SetScreenSize
// call; the rest then works on the copy and constants without holding the mutex.
extern "C" int GetSystemMetrics(int index) {
  SIZE screen;
  {
    auto& state = vantrel::user::detail::TheState();
    const vantrel::user::detail::Lock lock(state.mutex);
    screen = state.screen;
  }
  // Metrics that follow the screen are answered here, before the table. The work area is not
  // reduced for a maximized window, so on a 1920 by 1080 screen both SM_CYSCREEN and
  // SM_CYMAXIMIZED give 1080.
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
      return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
    case SM_CYMAXIMIZED:
      return screen.cy;
    // The 19 repeats the SM_CYCAPTION entry of kFixed, so the two must change together; a height
    // of 1080 gives 1061.
    case SM_CYFULLSCREEN:  // the screen less a caption
      return screen.cy - 19;
    default:
      break;
  }
  // Aliases with equal values, such as SM_CXFIXEDFRAME and SM_CXDLGFRAME, share one entry.
  for (const auto& [metric, value] : kFixed) {
    if (metric == index) return value;
  }
  return 0;
}

namespace vantrel::user {

void SetScreenSize(SIZE size) {
  auto& state = detail::TheState();
  const detail::Lock lock(state.mutex);
  // Each side is raised to at least 1 on its own, so 0 by 600 is stored as 1 by 600.
  state.screen = SIZE{size.cx > 0 ? size.cx : 1, size.cy > 0 ? size.cy : 1};
}

}  // namespace vantrel::user
