// The options page as a frame and a user meet it: a fake plug-in object answering Currencies, a
// site that records what the page reports, and fed clicks and keys taken through the page's
// TranslateAccelerator as a frame's message loop takes them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/comkit/comkit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "plugin/setup/vantrel_property_page.h"

namespace setup_test {

namespace comkit = vantrel::comkit;
using vantrel::ComPtr;

// The plug-in object as the page sees it: its symbol string, with every read and write recorded.
class CFakePlugin : public comkit::ObjectRoot, public IVantrelPlugin {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CFakePlugin>().Entry<IVantrelPlugin>(IID_IVantrelPlugin);
  }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP get_Currencies(BSTR* value) override;
  STDMETHODIMP put_Currencies(BSTR value) override;

  std::u16string symbols;
  bool nullString = false;  // get answers a null BSTR
  int reads = 0;
  std::vector<std::u16string> writes;
};

class CRecordingSite : public comkit::ObjectRoot, public IPropertyPageSite {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CRecordingSite>().Entry<IPropertyPageSite>(IID_IPropertyPageSite);
  }
  STDMETHODIMP OnStatusChange(DWORD flags) override {
    changes.push_back(flags);
    return S_OK;
  }
  STDMETHODIMP GetLocaleID(LCID* locale) override;
  STDMETHODIMP GetPageContainer(IUnknown** container) override;
  STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }

  std::vector<DWORD> changes;
};

class OptionsPageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  IPropertyPage* Page() { return page_.Get(); }
  // Activates the page on the frame with the plug-in's string, and shows it.
  void Open(std::u16string symbols);
  void Close();
  HWND Dialog() { return page_->Handle(); }
  HWND Item(int id) { return GetDlgItem(Dialog(), id); }
  HWND SourceBox();

  // Takes every waiting message as a frame does: the page's TranslateAccelerator first.
  void Pump();
  void ClickAt(HWND control, POINT clientPoint);
  void Click(HWND control);
  void Click(int id) { Click(Item(id)); }
  // A click on a list row, with Ctrl held when `adding`.
  void ClickRow(int row, bool adding = false);
  void Press(UINT key);
  // Clicks into the edit box and types the text.
  void Type(std::u16string_view text);
  // Opens the source list and chooses the item `index` rows below "US" by keys.
  void ChooseKey(int index);

  std::vector<std::u16string> Rows();
  std::vector<int> Selected();
  bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }

  HWND frame_ = nullptr;
  ComPtr<comkit::ComObject<vantrel::setup::CVantrelPropertyPage>> page_;
  ComPtr<comkit::ComObject<CFakePlugin>> plugin_;
  ComPtr<comkit::ComObject<CRecordingSite>> site_;
  LONG locks_ = 0;
};

}  // namespace setup_test
