/*
 * Passes what a plug-in asks of its site, and the panel's change notices, on to the SiteOwner.
 * After Detach the owner is null, so GetPanelWidth and ShowDetails answer E_UNEXPECTED. Redraw
 * requests and change notices share one owner call, and without an owner they succeed and do
 * nothing.
 */
#include "host/app/site.h"

namespace vantrel::sidebar {

STDMETHODIMP CInstanceSite::GetPanelWidth(long* width) {
  if (width == nullptr) return E_POINTER;
  if (owner_ == nullptr) return E_UNEXPECTED;
  *width = owner_->PanelWidth();
  return S_OK;
}

STDMETHODIMP CInstanceSite::RequestRedraw() {
  if (owner_ != nullptr) owner_->PanelChanged();
  return S_OK;
}

STDMETHODIMP CInstanceSite::ShowDetails(IPanelItemHandler* row) {
  if (row == nullptr) return E_POINTER;
  if (owner_ == nullptr) return E_UNEXPECTED;
  owner_->ShowDetails(row);
  return S_OK;
}

STDMETHODIMP CInstanceSite::QueryDisplayState(long* state) {
  if (state == nullptr) return E_POINTER;
  // Without an owner the caller's default stands.
  if (owner_ != nullptr) *state = owner_->DisplayState();
  return S_OK;
}

STDMETHODIMP CInstanceSite::PanelChanged() {
  if (owner_ != nullptr) owner_->PanelChanged();
  return S_OK;
}

}  // namespace vantrel::sidebar
