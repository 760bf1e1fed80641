// --json: every panel update as one line of JSON, for scripts and tests:
//   {"instance": ..., "title": ..., "state": n, "rows": [{"titleLine", "valueLine", "longName",
//    "origin", "drawn": [{"text", "color": "#rrggbb", "left", "right", "align"}]}]}
// "drawn" lists the texts the row's DrawItem drew, empty when the host drew the row.
// While the sidebar shows a window (a dialog), each panel line ends with "windows": the
// top-level windows it shows and their child windows, flat, each a top-level window followed by its descendants:
//   {"class", "id", "parent": index in the array or null, "text", "visible", "enabled",
//    "focused", "checked": bool for a check box else null, "rect": {"left", "top", "right",
//    "bottom"}}
// with "rows" (texts) and "selection" (row indexes) for a list box, and "items" ([{"text",
// "image"}]), "images" (bool: an image list is set) and "current" (index, -1 for none) for an
// extended combo box. A top-level window's rect is on the screen; a child's is in pixels from
// its top-level window's top left corner. With no panel at all the line is {"windows": [...]}.
// While a row's details are shown, the line of that row's panel ends with
//   "details": {"title", "flags", "windows": [...]}
// the title and flags the plug-in gave and the details area with its child windows, as
// "windows" shows them (parents indexed within this array).
// With --input, each event played is a line of its own:
//   {"event": "action 2", "line": n, "command": ..., "ok": bool, "hresult": "0x80004001 (E_NOTIMPL)"
//    or null, "result": ..., "urls": [...], "messageBoxes": [...]}
// "line" is the event's line in the input (0 for a key), "urls" what the plug-in opened and
// "messageBoxes" what it showed while the event ran. What a plug-in shows or opens outside any
// event has a line of its own, with "event": "plug-in"; so does an instance that another process
// saved or removed meanwhile, with "event": "store" and "command": "reload".
#pragma once

#include <string>

#include "host/app/outcome.h"
#include "host/app/panel_commands.h"
#include "host/app/panel_view.h"
#include "host/app/window_view.h"

namespace vantrel::sidebar {

// windows null: the line without "windows"; details null: without "details".
std::string PanelJson(const PanelView& panel, const std::vector<WindowView>* windows = nullptr,
                      const DetailsShown* details = nullptr);
std::string WindowsJson(const std::vector<WindowView>& windows);
// The top-level window `top` of the list and its descendants, their parents indexed anew.
std::vector<WindowView> WindowTree(const std::vector<WindowView>& windows, HWND top);
std::string OutcomeJson(const Outcome& outcome);

}  // namespace vantrel::sidebar
