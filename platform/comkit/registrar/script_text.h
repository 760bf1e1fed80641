// Script bytes to UTF-16 (internal to the registrar).
//
// REGISTRY resources hold the script file as it was saved: ASCII in practice, UTF-8 from newer
// editors, Windows-1252 from older ones. Valid UTF-8 cannot be told from 1252 otherwise, so it wins.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::comkit {

// UTF-8 when bytes are valid UTF-8 (a leading byte-order mark dropped), else Windows-1252; the
// text ends at the first NUL, as resources are often padded with them.
std::u16string DecodeScriptText(std::string_view bytes);

}  // namespace vantrel::comkit
