// The property-page base: a comkit class whose IPropertyPage is a dialog from the library's
// resources (platform/ole/property_page.h has the interfaces).
//
// A page, in full:
//   class CQuotePage : public comkit::PropertyPageImpl<CQuotePage> {
//    public:
//     static constexpr comkit::PageResources kPage{.dialog = IDD_QUOTEPAGE, .title = IDS_QUOTEPAGE};
//     STDMETHODIMP Apply() override;                 // writes the controls to Objects()
//    protected:
//     BOOL ProcessPageMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result) override;
//   };
//   ... comkit::ClassOf<CQuotePage>(CLSID_QuotePage) in the class table.
// The page answers IUnknown and IPropertyPage (PropertyPageImpl<T>::Interfaces(), which a page
// may hide with a table of its own) and is aggregatable as comkit classes are.
//
// The standard behaviour:
//   SetPageSite     keeps a non-null site (E_UNEXPECTED when one is held already); null releases it.
//   Activate        E_POINTER for a null rect; makes the dialog a modeless child of parent
//                   (its template says WS_CHILD; WM_INITDIALOG runs during the call), moves it to rect and keeps rect's size.
//                   E_UNEXPECTED when the page is active already, the dialog manager's error when
//                   the dialog cannot be made.
//   Deactivate      destroys the dialog, if any.
//   GetPageInfo     E_POINTER for null, E_UNEXPECTED without a readable dialog template; cb is
//                   sizeof(PROPPAGEINFO), the title the title string (empty when missing), the
//                   size the template's in pixels as the dialog manager converts it (its font's
//                   base units, platform/user/dialog/dialog_units.h), help file and doc string
//                   the strings of their ids (null for id 0), help context 0. Strings are task
//                   memory; E_OUTOFMEMORY, with nothing allocated, when it runs out.
//   SetObjects      E_POINTER for a null array with a count; releases the objects held and keeps
//                   the new ones (E_OUTOFMEMORY when their array cannot be had, or for more than
//                   kMaxPageObjects). Objects() reads them.
//   Show, Move      ShowWindow; MoveWindow with repaint. E_UNEXPECTED without a dialog, Move's
//                   null rect E_POINTER.
//   IsPageDirty     S_OK when SetDirty(true) was the last say, else S_FALSE.
//   Apply           the page's own.
//   Help            E_OUTOFMEMORY when the page names no help file, opening nothing: that is the
//                   answer frames have always had from pages of this kind without help (the
//                   help path cannot be formed), and they show no help on any failure. With a help
//                   file, E_NOTIMPL: the platform has no help viewer.
//   TranslateAccelerator  E_POINTER for null; keyboard (0x100-0x108) and mouse (0x200-0x209)
//                   messages go to IsDialogMessageW on the dialog: S_OK when it took the
//                   message, else S_FALSE. S_FALSE for every other message and without a dialog.
// SetDirty tells the site on each change: PROPPAGESTATUS_DIRTY when dirty, PROPPAGESTATUS_CLEAN
// when clean again. The page's messages reach ProcessPageMessage first; what it leaves, the
// base handles: WM_STYLECHANGING for GWL_EXSTYLE adds WS_EX_CONTROLPARENT to the new extended
// style, so a frame's dialog navigation always reaches into the page.
// Leaves out: IPropertyPage2, help (see Help), per-page accelerators, the frame.
// Fails: as above; nothing is thrown across the interface. Use a page on its dialog's thread.
#pragma once

#include <span>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/comkit/dialog_impl.h"
#include "platform/comkit/interface_table.h"
#include "platform/comkit/object_root.h"
#include "platform/ole/property_page.h"

namespace vantrel::comkit {

// More objects than any frame selects at once; a larger count is refused before the array is read.
inline constexpr ULONG kMaxPageObjects = 0x10000;

// The page's resources in the library's module: its dialog template and its strings (0: none).
struct PageResources {
  UINT dialog = 0;
  UINT title = 0;
  UINT helpFile = 0;
  UINT docString = 0;
};

class PropertyPage : public ObjectRoot, public IPropertyPage, public DialogImpl {
 public:
  STDMETHODIMP SetPageSite(IPropertyPageSite* site) override;
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;
  STDMETHODIMP Deactivate() override;
  STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override;
  STDMETHODIMP SetObjects(ULONG count, IUnknown** objects) override;
  STDMETHODIMP Show(UINT command) override;
  STDMETHODIMP Move(LPCRECT rect) override;
  STDMETHODIMP IsPageDirty() override;
  STDMETHODIMP Help(LPCOLESTR helpDirectory) override;
  STDMETHODIMP TranslateAccelerator(MSG* msg) override;

 protected:
  // Null instance: the library's own module.
  explicit PropertyPage(const PageResources& resources, HINSTANCE instance = nullptr);

  void SetDirty(bool dirty);
  bool IsDirty() const { return dirty_; }
  IPropertyPageSite* PageSite() const { return site_.Get(); }
  std::span<const ComPtr<IUnknown>> Objects() const { return objects_; }
  // The size Activate was given.
  SIZE PageSize() const { return size_; }

  // The page's own messages, before the base's: TRUE when handled, with its result.
  virtual BOOL ProcessPageMessage(HWND /*hwnd*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                                  LRESULT& /*result*/) {
    return FALSE;
  }

 private:
  BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) final;

  const PageResources resources_;
  ComPtr<IPropertyPageSite> site_;
  std::vector<ComPtr<IUnknown>> objects_;
  SIZE size_{};
  bool dirty_ = false;
};

// The base a page derives from: T names its resources in `static constexpr PageResources kPage`.
template <class T>
class PropertyPageImpl : public PropertyPage {
 public:
  static constexpr auto Interfaces() { return InterfaceTable<T>().template Entry<IPropertyPage>(); }

 protected:
  PropertyPageImpl() : PropertyPage(T::kPage) {}
};

}  // namespace vantrel::comkit
