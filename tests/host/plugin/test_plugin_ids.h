// The test display plug-in's identity and resources, shared by its library and the tests.
#pragma once

#define IDR_TEST_PLUGIN 101
#define IDD_TEST_OPTIONS 102
#define IDS_TEST_OPTIONS 103
#define IDC_TEST_OPTIONS_ROWS 301

#ifdef __cplusplus
#include "platform/com/guid.h"
namespace test_plugin {
constexpr CLSID CLSID_TestPlugin = vantrel::GuidLiteral("{9B2E4C71-5D3A-4F86-A0C1-7E6D5B4A3F21}");
constexpr CLSID CLSID_TestOptionsPage = vantrel::GuidLiteral("{6D0E2F47-8A1B-4C39-9E55-3B7A0C1D2E84}");
inline constexpr const char* kProgId = "VantrelTest.SidebarPlugin.1";
constexpr int kRowsEdit = IDC_TEST_OPTIONS_ROWS;
}  // namespace test_plugin
#endif
