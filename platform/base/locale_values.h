// The number values of a locale, shared by GetLocaleInfoW and GetNumberFormatW.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/locale_info.h"

namespace vantrel {

struct NumberLocale {
  std::u16string decimal;
  std::u16string thousand;
  std::u16string grouping;  // as LOCALE_SGROUPING writes it
};

bool IsKnownLocale(LCID locale);
// The locale's values as they are now (the environment is read again).
NumberLocale ReadNumberLocale(LCID locale);

// Sets the last error and answers 0.
int FailWith(DWORD error);
// Copies text and its terminator to out: the size needed when size is 0, else the characters
// written, or 0 with ERROR_INSUFFICIENT_BUFFER (nothing written) when size is too small.
int DeliverWithTerminator(std::u16string_view text, LPWSTR out, int size);

}  // namespace vantrel
