// PanelItem: a row's host side, aggregated by each row the plug-in makes. It keeps the texts,
// time, mode, style, tag and image the row puts, and gives the row its identity towards the
// panel (IPanelItemHandle) so the host can find it again among the rows.
#pragma once

#include "host/no_type_info.h"
#include "host/panel_host.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/comkit/comkit.h"

namespace vantrel::sidebar {

class CPanelItem : public comkit::ObjectRoot, public NoTypeInfo<IPanelItem>, public IPanelItemHandle {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CPanelItem>().Entry<IPanelItem>().Entry<IPanelItemHandle>();
  }

  CPanelItem();

  STDMETHODIMP PutTag(VARIANT tag) override;
  STDMETHODIMP GetTag(VARIANT* tag) override;
  STDMETHODIMP PutImage(IPicture* image) override;
  STDMETHODIMP GetImage(IPicture** image) override;
  STDMETHODIMP PutTime(DATE time) override;
  STDMETHODIMP GetTime(DATE* time) override;
  STDMETHODIMP PutTitleLine(BSTR text) override { return Put(titleLine_, text); }
  STDMETHODIMP GetTitleLine(BSTR* text) override { return Get(titleLine_, text); }
  STDMETHODIMP PutOrigin(BSTR text) override { return Put(origin_, text); }
  STDMETHODIMP GetOrigin(BSTR* text) override { return Get(origin_, text); }
  STDMETHODIMP PutValueLine(BSTR text) override { return Put(valueLine_, text); }
  STDMETHODIMP GetValueLine(BSTR* text) override { return Get(valueLine_, text); }
  STDMETHODIMP PutToolTip(BSTR text) override { return Put(toolTip_, text); }
  STDMETHODIMP GetToolTip(BSTR* text) override { return Get(toolTip_, text); }
  STDMETHODIMP PutMode(long mode) override;
  STDMETHODIMP GetMode(long* mode) override;
  STDMETHODIMP PutStyle(long style) override;
  STDMETHODIMP PutLongName(BSTR text) override { return Put(longName_, text); }
  STDMETHODIMP GetStyle(long* style) override;
  STDMETHODIMP GetLongName(BSTR* text) override { return Get(longName_, text); }

  STDMETHODIMP GetItemId(long* id) override;

 private:
  static HRESULT Put(UniqueBstr& field, BSTR text);
  static HRESULT Get(const UniqueBstr& field, BSTR* out);

  const long id_;
  UniqueVariant tag_;
  ComPtr<IUnknown> image_;
  DATE time_ = 0;
  UniqueBstr titleLine_{std::u16string_view()};
  UniqueBstr origin_{std::u16string_view()};
  UniqueBstr valueLine_{std::u16string_view()};
  UniqueBstr toolTip_{std::u16string_view()};
  UniqueBstr longName_{std::u16string_view()};
  long mode_ = 0;
  long style_ = 0;
};

}  // namespace vantrel::sidebar
