// The ids of the details area tests' panel, shared by the script and the tests.
#pragma once

#define IDD_DETAILS_TEST_PANEL 402
#define IDC_DETAILS_ONE 1201
#define IDC_DETAILS_TWO 1202
