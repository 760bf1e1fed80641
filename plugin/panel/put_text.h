// A text handed to a COM property put: the BSTR is ours, made for the call and freed after it
// (the callee copies what it keeps).
#pragma once

#include <string_view>

#include "platform/com/bstr.h"

namespace vantrel::panel {

template <class Interface>
HRESULT PutText(Interface& target, HRESULT (STDMETHODCALLTYPE Interface::*put)(BSTR), std::u16string_view text) {
  UniqueBstr value(text);
  if (value.get() == nullptr) return E_OUTOFMEMORY;
  return (target.*put)(value.get());
}

}  // namespace vantrel::panel
