// HttpQueryInfoA's answers, from the headers of a response.
#pragma once

#include "platform/inet/http_headers.h"

namespace vantrel::inet {

// Fills buffer as HttpQueryInfoA does; ERROR_SUCCESS or the error to report.
DWORD QueryInfo(const ResponseHeaders& headers, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index);

}  // namespace vantrel::inet
