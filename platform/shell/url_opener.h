// Starting the desktop's URL opener without a shell and without waiting for it.
#pragma once

#include <string>

namespace vantrel::shell::detail {

// Starts `xdg-open url` (found on PATH) with standard input from /dev/null, default signal
// handling and an empty signal mask. False when it cannot be started.
bool StartOpener(const std::string& url);

}  // namespace vantrel::shell::detail
