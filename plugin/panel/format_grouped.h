// The volume in the user's number format, as the details view shows it.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::panel {

// The number text ("-1234567.5": an optional '-', digits, an optional '.' and digits) with the
// user's decimal and thousands separators, grouping, leading zero and negative form, rounded to
// `decimals` places. The user's locale is read again on every call. A text the number formatter
// refuses (or a negative `decimals`) comes back unchanged.
std::u16string FormatGrouped(std::u16string_view text, int decimals);

}  // namespace vantrel::panel
