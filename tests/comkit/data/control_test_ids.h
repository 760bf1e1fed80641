// The ids of the control tests' resources, shared by the script and the tests.
#pragma once

#define IDD_TEST_PANEL 401
#define IDD_MISSING_PANEL 499
#define IDC_PANEL_ONE 1101
#define IDC_PANEL_TWO 1102
