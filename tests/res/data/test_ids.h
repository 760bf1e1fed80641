// IDs shared by the test modules' resource scripts and the tests (both read this header).
#pragma once

#define IDD_PANEL 103
#define IDS_TITLE 104
#define IDS_NAME 105
#define IDS_ABOUT 106
#define IDS_ANSI 107
#define IDS_FAR 4000
#define IDC_DEFAULT 201
#define IDC_FRAME 202
#define IDC_LINK 203
#define IDC_ADD 204
#define IDC_LIST 208
#define IDC_SYMBOL 209
#define IDC_SOURCE 210
#define IDI_PLUGIN 211
#define IDR_ARROW 212
#define IDR_SCRIPT 102
#define IDB_FLAG 301
