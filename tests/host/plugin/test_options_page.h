// The test plug-in's options page, on the class library's page base: one edit box (control
// kRowsEdit) whose text, when not empty, Apply puts to the plug-in's Rows property. Typing into
// it marks the page dirty; Apply marks it clean. Its release shows a message box, which the
// sidebar reports.
#pragma once

#include "platform/com/com.h"
#include "platform/comkit/property_page_impl.h"
#include "platform/user/controls/edit_control.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"
#include "tests/host/plugin/test_plugin_ids.h"

namespace test_plugin {

class CTestOptionsPage : public vantrel::comkit::PropertyPageImpl<CTestOptionsPage> {
 public:
  static constexpr vantrel::comkit::PageResources kPage{.dialog = IDD_TEST_OPTIONS, .title = IDS_TEST_OPTIONS};

  ~CTestOptionsPage() { MessageBoxW(nullptr, u"options page released", u"", MB_OK); }

  STDMETHODIMP Apply() override {
    const HWND edit = GetDlgItem(Handle(), kRowsEdit);
    char16_t text[512] = {};
    if (edit != nullptr) GetWindowTextW(edit, text, 512);
    const std::u16string_view rows(text);
    if (!rows.empty() && !Objects().empty()) {
      vantrel::ComPtr<IDispatch> plugin;
      if (SUCCEEDED(Objects()[0]->QueryInterface(IID_IDispatch, plugin.put_void()))) {
        LPOLESTR name = const_cast<LPOLESTR>(u"Rows");
        DISPID id = 0;
        if (SUCCEEDED(plugin->GetIDsOfNames(IID_NULL, &name, 1, 0, &id))) {
          vantrel::UniqueVariant value;
          value->vt = VT_BSTR;
          value->bstrVal = SysAllocStringLen(rows.data(), static_cast<UINT>(rows.size()));
          DISPID named = DISPID_PROPERTYPUT;
          DISPPARAMS params{value.get(), &named, 1, 1};
          plugin->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
        }
      }
    }
    SetDirty(false);
    return S_OK;
  }

 protected:
  BOOL ProcessPageMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
    if (message == WM_COMMAND && LOWORD(wParam) == kRowsEdit && HIWORD(wParam) == EN_CHANGE) {
      SetDirty(true);
      result = 0;
      return TRUE;
    }
    return FALSE;
  }
};

}  // namespace test_plugin
