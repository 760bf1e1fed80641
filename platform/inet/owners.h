// Owners for the libcurl handles the module opens; file descriptors use vantrel::UniqueFd.
#pragma once

#include <curl/curl.h>

#include "platform/base/posix_owners.h"
#include "platform/base/unique_any.h"

namespace vantrel::inet {

using CurlEasy = UniqueAny<CURL*, curl_easy_cleanup>;
using CurlMulti = UniqueAny<CURLM*, curl_multi_cleanup>;
using CurlSlist = UniqueAny<curl_slist*, curl_slist_free_all>;
using CurlUrl = UniqueAny<CURLU*, curl_url_cleanup>;

// Appends line to list; false when out of memory (the list is kept as it was).
bool AppendLine(CurlSlist& list, const char* line);

// Initialises libcurl once per process: when the platform library is loaded, on the loading
// thread (see owners.cpp). Never undone: other threads may still hold handles when the process
// ends. False if libcurl refused.
bool EnsureCurlInitialised();

}  // namespace vantrel::inet
