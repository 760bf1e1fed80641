// --json: every panel update as one line of JSON, for scripts and tests:
//   {"instance": ..., "title": ..., "state": n, "rows": [{"titleLine", "valueLine", "longName",
//    "origin", "drawn": [{"text", "color": "#rrggbb", "left", "right", "align"}]}]}
// "drawn" lists the texts the row's DrawItem drew, empty when the host drew the row.
#pragma once

#include <string>

#include "host/app/panel_view.h"

namespace vantrel::sidebar {

std::string PanelJson(const PanelView& panel);

}  // namespace vantrel::sidebar
