// The quote page, in the stock or the index layout, and the page for a symbol that has no quote.
//
// What the scraper sees once tags are gone decides the layout: the symbol alone on a line,
// then the long name on a line of its own; then each label followed by its value and nothing
// else that holds a digit, sign, "/" or "." until the next label, and "N.A." right after the
// label where there is no value. Labels come in the order the
// scraper searches for them, each before any other occurrence of itself after the label
// before it. The last value is followed by a line end, so the numbers after it stay apart.
#pragma once

#include <string>
#include <string_view>

#include "quotesite/html.h"
#include "quotesite/market.h"

namespace quotesite {

struct QuotePageExtras {
  std::size_t pad_to_bytes = 0;  // appends a trade log after the quote until the page is this big
};

std::string RenderQuotePage(const PageContext& ctx, const Instrument& inst, const Quote& quote,
                            const QuotePageExtras& extras = {});

// HTTP 200 with a plain "no quote" message and no values; `query` is echoed, escaped and
// shortened, in the search box only.
std::string RenderNoQuotePage(const PageContext& ctx, std::string_view query);

}  // namespace quotesite
