#include "plugin/quotes/quote_page_parser.h"

#include <cassert>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "platform/base/codepage.h"
#include "plugin/quotes/byte_pack.h"
#include "platform/base/wstring.h"

namespace vantrel {

namespace {

constexpr PageLabel kStockLabels[] = {
    {"Price", kSlotPrice},   {"Change", kSlotChange},         {"% Change", kSlotChangePercent},
    {"Bid", kSlotBid},       {"Ask", kSlotAsk},               {"Open", kSlotOpen},
    {"Volume", kSlotVolume}, {"High", kSlotDayHigh},          {"Low", kSlotDayLow},
    {"52-Week", kSlotWeek52High}, {"52-Week", kSlotWeek52Low}, {"1-Yr Return", kSlotYearReturn},
};
constexpr PageLabel kIndexLabels[] = {
    {"Value", kSlotPrice}, {"Change", kSlotChange}, {"% Change", kSlotChangePercent},
    {"High", kSlotDayHigh}, {"Low", kSlotDayLow},   {"Open", kSlotOpen},
};
constexpr std::size_t kMaxLabels = std::size(kStockLabels);

constexpr std::u16string_view kNotAvailable = u"N.A.";

bool IsPageSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

constexpr bool IsValueChar(unsigned char c) {
  return (c >= '0' && c <= '9') || c == ' ' || (c >= 9 && c <= 13) || c == '+' || c == '-' || c == '/' || c == '.';
}

// The bytes a value text keeps: digits, white space, "+", "-", "/" and ".".
struct ValueCharTable {
  bool keep[256];
  constexpr ValueCharTable() : keep() {
    for (int c = 0; c < 256; ++c) keep[c] = IsValueChar(static_cast<unsigned char>(c));
  }
  constexpr bool test(unsigned char c) const { return keep[c]; }
};
constexpr ValueCharTable kValueChars;

#ifdef VANTREL_BYTE_PACK_SIMD
// The value bytes of 16: "-", ".", "/" and the digits are the one run 0x2D-0x39; then "+", the
// blank and the controls 9 to 13.
__attribute__((target("ssse3"))) inline unsigned ValueBytes16(__m128i v) {
  const __m128i run = _mm_cmpeq_epi8(_mm_min_epu8(_mm_sub_epi8(v, _mm_set1_epi8(0x2D)), _mm_set1_epi8(12)),
                                     _mm_sub_epi8(v, _mm_set1_epi8(0x2D)));
  const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(_mm_sub_epi8(v, _mm_set1_epi8(9)), _mm_set1_epi8(4)),
                                          _mm_sub_epi8(v, _mm_set1_epi8(9)));
  const __m128i singles = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('+')), _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(run, controls), singles)));
}

__attribute__((target("avx512f,avx512bw,avx512vbmi2"))) const char* FilterCompress(const char* from, const char* to,
                                                                                  char*& out) {
  for (; to - from >= 64; from += 64) {
    const __m512i v = _mm512_loadu_si512(from);
    const __mmask64 run = _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(0x2D)), _mm512_set1_epi8(12));
    const __mmask64 controls = _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(9)), _mm512_set1_epi8(4));
    const __mmask64 singles =
        _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('+')) | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' '));
    const std::uint64_t keep = run | controls | singles;
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, v));
    out += __builtin_popcountll(keep);
  }
  return from;
}

__attribute__((target("ssse3"))) const char* FilterBlocks(const char* from, const char* to, char*& out) {
  for (; to - from >= 16; from += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    out = detail::PackKept(v, ValueBytes16(v), out);
  }
  return from;
}
#endif

// Copies the value bytes of [from, to) to out (which has 64 bytes of room past to - from) and
// returns how many there were.
std::size_t FilterValueBytes(const char* from, const char* to, char* out) {
  char* const first = out;
#ifdef VANTREL_BYTE_PACK_SIMD
  switch (detail::ActiveBytePath()) {
    case detail::BytePath::kCompress: from = FilterCompress(from, to, out); break;
    case detail::BytePath::kShuffle: from = FilterBlocks(from, to, out); break;
    case detail::BytePath::kScalar: break;
  }
#endif
  for (; from < to; ++from) {
    const auto c = static_cast<unsigned char>(*from);
    *out = static_cast<char>(c);
    out += kValueChars.test(c) ? 1 : 0;
  }
  return static_cast<std::size_t>(out - first);
}

const char* FindBytes(const char* from, const char* pageEnd, std::string_view needle) {
  if (from >= pageEnd) return nullptr;
  return static_cast<const char*>(memmem(from, static_cast<std::size_t>(pageEnd - from), needle.data(), needle.size()));
}

void CleanUp(std::u16string& text) {
  TrimBlanks(text);
  CollapseBlanks(text);
}

}  // namespace

PageLayout StockLayout() { return kStockLabels; }
PageLayout IndexLayout() { return kIndexLabels; }

bool FindName(const char* page, std::string_view key, std::u16string& name) {
  const char* pageEnd = page + std::strlen(page);
  const char* at = FindBytes(page, pageEnd, key);
  if (at == nullptr) return false;
  at += key.size();
  while (at < pageEnd && IsPageSpace(static_cast<unsigned char>(*at))) ++at;
  if (at == pageEnd) return false;

  std::u16string found;
  for (; at < pageEnd && *at != '\n'; ++at) found += Cp1252ToWide(static_cast<unsigned char>(*at));
  if (found.empty()) return false;
  CleanUp(found);
  name = std::move(found);
  return true;
}

void ExtractLabelTexts(const char* page, PageLayout layout, DWORD& naMask, std::vector<std::u16string>& slotTexts) {
  naMask = 0;
  slotTexts.assign(layout.size(), std::u16string());
  const std::size_t length = std::strlen(page);
  const char* pageEnd = page + length;
  if (length == 0) {
    // An empty page has no last character to anchor on: every label is missing.
    for (std::size_t k = 0; k < layout.size(); ++k) {
      naMask |= SlotBit(layout[k].slot);
      slotTexts[k] = kNotAvailable;
    }
    return;
  }

  // Every position starts at the last character; a label that is found moves there, and the
  // next search starts one byte after it, or from the top again when the label is missing.
  assert(layout.size() <= kMaxLabels);
  const char* lastChar = pageEnd - 1;
  const char* positions[kMaxLabels + 1];
  const char* searchFrom = page;
  for (std::size_t k = 0; k <= layout.size(); ++k) positions[k] = lastChar;
  for (std::size_t k = 0; k < layout.size(); ++k) {
    if (const char* found = FindBytes(searchFrom, pageEnd, layout[k].text)) {
      positions[k] = found;
      searchFrom = found + 1;
    } else {
      searchFrom = page;
    }
  }

  std::string scratch;
  for (std::size_t k = 0; k < layout.size(); ++k) {
    const char* start = positions[k];
    const char* end = positions[k + 1];
    const DWORD bit = SlotBit(layout[k].slot);
    if (start >= end) {
      naMask |= bit;
      slotTexts[k] = kNotAvailable;
      continue;
    }
    // The white-space skip runs to the end of the page, past the next label if need be.
    start += layout[k].text.size();
    while (start < pageEnd && IsPageSpace(static_cast<unsigned char>(*start))) ++start;
    if (static_cast<std::size_t>(pageEnd - start) >= 4 && std::memcmp(start, "N.A.", 4) == 0) {
      naMask |= bit;
      slotTexts[k] = kNotAvailable;
      continue;
    }
    // The last label's text can run to the page's end, so the filter is block-wise too.
    const char* stop = end < pageEnd ? end : pageEnd;
    if (start < stop) {
      scratch.resize(static_cast<std::size_t>(stop - start) + 64);
      const std::size_t kept = FilterValueBytes(start, stop, scratch.data());
      slotTexts[k].assign(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(kept));
    }
    std::u16string& text = slotTexts[k];
    if (!text.empty()) CleanUp(text);
  }
}

void TrimBlanks(std::u16string& text) {
  std::size_t last = text.size();
  while (last > 0 && IsWideSpace(text[last - 1])) --last;
  std::size_t first = 0;
  while (first < last && IsWideSpace(text[first])) ++first;
  text.erase(last);
  text.erase(0, first);
}

void CollapseBlanks(std::u16string& text) {
  // In place: the write index never passes the read index, and the character before a run is
  // read from the input before anything overwrites it.
  std::size_t write = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (!IsWideSpace(text[i])) {
      text[write++] = text[i++];
      continue;
    }
    const char16_t before = i > 0 ? text[i - 1] : u'\0';
    while (i < text.size() && IsWideSpace(text[i])) ++i;
    if (before != u'/' && before != u'+' && before != u'-') text[write++] = u' ';
  }
  text.resize(write);
}

LONG SlotTextToInteger(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsWideSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  // Accumulate towards the sign so that the most negative value needs no special case.
  constexpr long long kMax = std::numeric_limits<LONG>::max();
  constexpr long long kMin = std::numeric_limits<LONG>::min();
  long long value = 0;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
    const int digit = text[i] - u'0';
    value = negative ? value * 10 - digit : value * 10 + digit;
    if (value > kMax) return static_cast<LONG>(kMax);
    if (value < kMin) return static_cast<LONG>(kMin);
  }
  return static_cast<LONG>(value);
}

double SlotTextToDouble(std::u16string_view text) {
  // atof reads blanks, a sign, digits and one point; only that prefix needs converting.
  std::size_t i = 0;
  while (i < text.size() && IsWideSpace(text[i])) ++i;
  std::string narrow;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!IsAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.') break;
    narrow += static_cast<char>(c);
  }
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(narrow.c_str(), nullptr, classic);
}

bool QuotePageParser::ParsePage(QuoteEntry& entry, char* page, std::vector<std::u16string>* slotTexts) {
  if (page == nullptr) return false;
  StripTags(page, inTag_);

  // Only this thread writes the name, so reading it here needs no lock.
  std::u16string foundName;
  bool nameFound = false;
  if (entry.name.empty()) {
    std::u16string keyText = entry.symbol + u'\n';
    nameFound = FindName(page, WideToAnsi(keyText), foundName);
  }

  const PageLayout layout = entry.isIndex ? IndexLayout() : StockLayout();
  DWORD naMask = 0;
  std::vector<std::u16string> texts;
  ExtractLabelTexts(page, layout, naMask, texts);

  double values[kSlotCount] = {};
  LONG volume = 0;
  for (std::size_t k = 0; k < layout.size(); ++k) {
    const int slot = layout[k].slot;
    if (naMask & SlotBit(slot)) continue;
    if (slot == kSlotVolume) {
      volume = SlotTextToInteger(texts[k]);
    } else {
      values[slot] = SlotTextToDouble(texts[k]);
    }
  }

  {
    CriticalSectionLock hold(watchListLock_);
    entry.naMask = naMask;
    for (const PageLabel& label : layout) {
      if (naMask & SlotBit(label.slot)) continue;
      if (label.slot == kSlotVolume) {
        entry.volume = volume;
      } else {
        *SlotField(entry, label.slot) = values[label.slot];
      }
    }
    if (nameFound) entry.name = std::move(foundName);
  }
  if (slotTexts != nullptr) *slotTexts = std::move(texts);
  return true;
}

}  // namespace vantrel
