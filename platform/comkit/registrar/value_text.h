// The text of a typed value to the bytes the registry stores (internal to the registrar).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/comkit/registrar/script_tree.h"

namespace vantrel::comkit {

// True for the type letters s, d and b, in either case.
bool IsValueTypeLetter(std::u16string_view letter);

// The value of type letter s, d or b (any case) with the given text; nullopt with why in
// problem when the letter is none of these or the text does not fit its type.
std::optional<ScriptValue> MakeScriptValue(std::u16string_view typeLetter, std::u16string_view text,
                                           std::string& problem);

}  // namespace vantrel::comkit
