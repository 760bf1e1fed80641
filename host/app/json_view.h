// --json: every panel update as one line of JSON, for scripts and tests:
//   {"instance": ..., "title": ..., "state": n, "rows": [{"titleLine", "valueLine", "longName",
//    "origin", "drawn": [{"text", "color": "#rrggbb", "left", "right", "align"}]}]}
// "drawn" lists the texts the row's DrawItem drew, empty when the host drew the row.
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
#include "host/app/panel_view.h"

namespace vantrel::sidebar {

std::string PanelJson(const PanelView& panel);
std::string OutcomeJson(const Outcome& outcome);

}  // namespace vantrel::sidebar
