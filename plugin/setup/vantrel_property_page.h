// CVantrelPropertyPage: the plug-in's options page, on which the user edits the watched symbols.
//
// The page shows dialog IDD_OPTIONS with a source-key combo box of flags beside it. It reads the
// symbol string from the first object of SetObjects (IVantrelPlugin's Currencies) each time its
// dialog is made, and writes the list back at every Apply; between the two the list box holds the
// only copy of the user's edits. The list shows the string's symbols last first, and Apply writes
// the rows bottom first, so an unchanged list goes back as it came.
// Without an object that answers IVantrelPlugin the list stays empty and Apply writes nowhere;
// without a site Apply tells nobody. Apartment-threaded: use it on its dialog's thread.
#pragma once

#include <string>

#include "platform/comkit/property_page_impl.h"
#include "platform/user/icon/image_list.h"
#include "plugin/res/resource_ids.h"
#include "vantrel_lib.h"

namespace vantrel::setup {

class CVantrelPropertyPage : public comkit::PropertyPageImpl<CVantrelPropertyPage> {
 public:
  static constexpr comkit::PageResources kPage{.dialog = IDD_OPTIONS, .title = IDS_OPTIONS_TITLE};

  CVantrelPropertyPage() = default;
  ~CVantrelPropertyPage() override;

  // Writes the rows to Currencies, marks the page dirty and tells the site so.
  STDMETHODIMP Apply() override;

 protected:
  BOOL ProcessPageMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void InitDialog();
  ComPtr<IVantrelPlugin> Plugin() const;
  void UpdateButtons() const;
  void Add() const;
  void Remove() const;
  void MoveRow(int step) const;

  HWND list_ = nullptr;
  HWND sources_ = nullptr;
  UniqueImageList flags_;
};

}  // namespace vantrel::setup
