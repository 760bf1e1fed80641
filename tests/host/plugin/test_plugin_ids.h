// The test display plug-in's identity and resources, shared by its library and the tests.
#pragma once

#define IDR_TEST_PLUGIN 101

#ifdef __cplusplus
#include "platform/com/guid.h"
namespace test_plugin {
constexpr CLSID CLSID_TestPlugin = vantrel::GuidLiteral("{9B2E4C71-5D3A-4F86-A0C1-7E6D5B4A3F21}");
inline constexpr const char* kProgId = "VantrelTest.SidebarPlugin.1";
}  // namespace test_plugin
#endif
