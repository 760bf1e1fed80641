// Numeric IDs of the library's resources, shared by its resource script and its code.
#pragma once

#define IDS_OPTIONS_TITLE 104
#define IDS_PANEL_TITLE 105
#define IDS_ABOUT 106
#define IDS_INVERT 107

#define IDI_PANEL_LARGE 230
#define IDI_PANEL_SMALL 231

// The options page: its dialog and controls, and the flags of the source keys.
#define IDD_OPTIONS 103
#define IDC_ADD 204
#define IDC_MOVE_UP 205
#define IDC_REMOVE 206
#define IDC_MOVE_DOWN 207
#define IDC_SYMBOLS 208
#define IDC_SYMBOL_EDIT 209

#define IDB_FLAG_HK 216
#define IDB_FLAG_GR 218
#define IDB_FLAG_JP 221
#define IDB_FLAG_IM 222
#define IDB_FLAG_BZ 223
#define IDB_FLAG_SM 224
#define IDB_FLAG_FP 225
#define IDB_FLAG_LN 226
#define IDB_FLAG_AU 228
#define IDB_FLAG_US 229
