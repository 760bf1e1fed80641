// The host library's registry scripts, one per class.
#pragma once

#define IDR_PANEL_SERVICE 101
#define IDR_PANEL_ITEM 102
#define IDR_PLUGIN_REGISTRAR 103
#define IDR_DISPATCH_BASE 104
