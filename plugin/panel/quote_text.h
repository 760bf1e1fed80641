// The texts a row and the panel title are made of, from one entry's snapshot (QuoteValues).
#pragma once

#include <string>
#include <string_view>

#include "platform/base/wintypes.h"
#include "platform/com/variant.h"
#include "plugin/quotes/quote_entry.h"

namespace vantrel::panel {

// "%s connecting..." until the site was reached, then the symbol and the company's name once a
// price arrived, "%s retrieving data..." before.
std::u16string TitleLine(std::u16string_view symbol, std::u16string_view entrySymbol, const QuoteValues& values,
                         bool connected);
// The price, three blanks, the signed change and the signed percent change in parentheses, each
// of the last two "N.A." when the page did not carry it.
std::u16string ValueLine(const QuoteValues& values);
std::u16string RetrievingText(std::u16string_view symbol);

// The collapsed panel's title for one symbol: its price and change once the site was reached.
std::u16string RotatingTitle(std::u16string_view symbol, double price, double change, bool connected);

// The quote site as a URL authority: its host, with ":port" unless it is the HTTP default.
std::u16string QuoteSiteAuthority();
// The symbol's quote page on the quote site, the symbol percent-encoded as the fetcher sends it.
std::u16string QuotePageUrl(std::u16string_view symbol);

// A system time (FILETIME units, UTC) as an OLE date, whole seconds as the system's conversion
// keeps them.
DATE FileTimeToOleDate(ULONGLONG fileTime);

}  // namespace vantrel::panel
