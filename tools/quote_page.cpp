// quote-page SYMBOL [FILE...]: parses quote pages as the fetcher would and prints what the
// parser made of each, one JSON line per page. Meant for whoever debugs a page that is misread.
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "platform/base/posix_owners.h"
#include "platform/base/wstring.h"
#include "plugin/quotes/quote_page_parser.h"
#include "plugin/quotes/watch_list.h"
#include "tools/entry_json.h"

namespace {

constexpr std::size_t kMaxPageBytes = 256u << 20;

// Reads the whole stream; false with errno set when it fails or grows past the limit.
bool ReadAll(std::FILE* in, std::string& bytes) {
  bytes.clear();
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    if (bytes.size() + got > kMaxPageBytes) {
      errno = EFBIG;
      return false;
    }
    bytes.append(chunk, got);
  }
  return std::ferror(in) == 0;
}

void ParseOne(vantrel::QuotePageParser& parser, vantrel::QuoteEntry& entry, std::string& bytes) {
  std::vector<std::u16string> slots;
  // A page without bytes reaches the parser as no text at all, as an empty download does.
  const bool ok = bytes.empty() ? parser.ParsePage(entry, nullptr, &slots) : parser.ParsePage(entry, bytes.data(), &slots);
  std::cout << '{' << vantrel::tools::EntryJsonFields(ok, entry, slots) << "}\n" << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fprintf(stderr,
                 "usage: quote-page SYMBOL [FILE...]\n"
                 "Parses each FILE (standard input when none) as a quote page of SYMBOL and prints\n"
                 "one JSON line per page: ok, name, naMask, slots and values.\n");
    return argc < 2 ? 2 : 0;
  }
  vantrel::WatchList list;
  list.Add(vantrel::Utf8ToWide(argv[1]));
  vantrel::QuoteEntry& entry = *list.begin();
  vantrel::QuotePageParser parser(list.Lock());

  int status = 0;
  std::string bytes;
  if (argc == 2) {
    if (!ReadAll(stdin, bytes)) {
      std::fprintf(stderr, "quote-page: cannot read standard input: %s\n", std::strerror(errno));
      return 2;
    }
    ParseOne(parser, entry, bytes);
    return 0;
  }
  for (int i = 2; i < argc; ++i) {
    const vantrel::UniqueFile file(std::fopen(argv[i], "rb"));
    const bool read = file && ReadAll(file.get(), bytes);
    const int error = errno;
    if (!read) {
      std::fprintf(stderr, "quote-page: cannot read %s: %s\n", argv[i], std::strerror(error));
      status = 2;
      continue;
    }
    ParseOne(parser, entry, bytes);
  }
  return status;
}
