// Numeric ids of the Tessaly library's resources, shared by its resource script and its code.
#pragma once

// The panel: its template and the labels the control fills.
#define IDD_TESSALY 103
#define IDC_CHART_LINK 201
#define IDC_NEWS_LINK 202
#define IDC_DIRECTION_ARROW 203
#define IDC_CURPRICE 204
#define IDC_PRICECHG 205
#define IDC_OPENPRICE 206
#define IDC_BIDPRICE 207
#define IDC_ASKPRICE 208
#define IDC_DAYRANGE 209
#define IDC_WK52RANGE 210
#define IDC_VOLUME 212

// The direction arrows, of the custom type "GIF" (the down arrow is a bitmap file all the same).
#define IDR_ARROW_UP 211
#define IDR_ARROW_DOWN 209

// The registry script of the control class.
#define IDR_TESSALY_CTRL 101
