// An object's advise connections as an IEnumSTATDATA (IOleObject::EnumAdvise), over a copy taken
// when the enumerator is made, so connections made or ended later do not move it.
#pragma once

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/ole/data_object.h"

namespace vantrel::comkit {

struct AdviseConnection {
  DWORD cookie;
  ComPtr<IAdviseSink> sink;
};

// Each item reports the connection's cookie and sink (a reference the caller releases), aspect
// DVASPECT_CONTENT, no format and no flags. E_POINTER for null, E_OUTOFMEMORY when the
// enumerator cannot be made.
HRESULT EnumerateAdvises(const std::vector<AdviseConnection>& connections, IEnumSTATDATA** out);

}  // namespace vantrel::comkit
