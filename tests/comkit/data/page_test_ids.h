// The ids of the property-page tests' resources, shared by the script and the tests.
#pragma once

#define IDD_FONT_PAGE 201
#define IDD_SYSTEM_FONT_PAGE 202
#define IDD_MISSING_PAGE 299
#define IDC_FIRST 1001
#define IDC_SECOND 1002
#define IDS_TITLE 301
#define IDS_HELP_FILE 302
#define IDS_DOC_STRING 303
