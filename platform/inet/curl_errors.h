// What a libcurl result means to a caller of the internet API.
#pragma once

#include <curl/curl.h>

#include "platform/base/wintypes.h"

namespace vantrel::inet {

// ERROR_SUCCESS for CURLE_OK, otherwise the ERROR_INTERNET_* / ERROR_HTTP_* code that tells the
// same story; whatever has no counterpart is ERROR_INTERNET_INTERNAL_ERROR.
DWORD ErrorFromCurl(CURLcode code);

}  // namespace vantrel::inet
