// Numeric IDs of the library's resources, shared by its resource script and its code.
#pragma once

#define IDS_OPTIONS_TITLE 104
#define IDS_PANEL_TITLE 105
#define IDS_ABOUT 106
#define IDS_INVERT 107

#define IDI_PANEL_LARGE 230
#define IDI_PANEL_SMALL 231
