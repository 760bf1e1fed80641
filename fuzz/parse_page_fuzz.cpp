// ParsePage on arbitrary bytes: the first byte picks the stock or index layout, the rest is the
// page as a NUL-terminated copy, parsed twice so the tag state carries from one page on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin/quotes/quote_page_parser.h"
#include "plugin/quotes/watch_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  vantrel::WatchList list;
  list.Add((data[0] & 1) != 0 ? u"FUZZ:IND" : u"FUZZ:US");
  vantrel::QuoteEntry& entry = *list.begin();
  vantrel::QuotePageParser parser(list.Lock());
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  for (int pass = 0; pass < 2; ++pass) {
    std::string page = bytes;  // the parser edits its copy in place
    parser.ParsePage(entry, page.data());
  }
  return 0;
}
