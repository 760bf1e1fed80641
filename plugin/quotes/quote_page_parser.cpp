#include "plugin/quotes/quote_page_parser.h"

#include <cassert>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "platform/base/codepage.h"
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

bool IsValueChar(unsigned char c) {
  return (c >= '0' && c <= '9') || IsPageSpace(c) || c == '+' || c == '-' || c == '/' || c == '.';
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

void StripTags(char* page, bool& inTag) {
  // memchr jumps from one bracket to the next, and text between tags moves down in one piece.
  char* const end = page + std::strlen(page);
  char* read = page;
  char* write = page;
  while (read < end) {
    const auto rest = static_cast<std::size_t>(end - read);
    if (inTag) {
      auto* close = static_cast<char*>(std::memchr(read, '>', rest));
      if (close == nullptr) {
        read = end;
        break;
      }
      inTag = false;
      read = close + 1;
      continue;
    }
    auto* open = static_cast<char*>(std::memchr(read, '<', rest));
    char* stop = open != nullptr ? open : end;
    const auto count = static_cast<std::size_t>(stop - read);
    if (write != read) std::memmove(write, read, count);
    write += count;
    read = stop;
    if (open != nullptr) {
      inTag = true;
      ++read;
    }
  }
  *write = '\0';
}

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
    std::u16string& text = slotTexts[k];
    for (const char* at = start; at < end && at < pageEnd; ++at) {
      const auto c = static_cast<unsigned char>(*at);
      if (IsValueChar(c)) text += static_cast<char16_t>(c);
    }
    if (!text.empty()) CleanUp(text);
  }
}

void TrimBlanks(std::u16string& text) {
  std::size_t first = 0;
  while (first < text.size() && IsWideSpace(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && IsWideSpace(text[last - 1])) --last;
  text = text.substr(first, last - first);
}

void CollapseBlanks(std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (!IsWideSpace(text[i])) {
      out += text[i++];
      continue;
    }
    const char16_t before = i > 0 ? text[i - 1] : u'\0';
    while (i < text.size() && IsWideSpace(text[i])) ++i;
    if (before != u'/' && before != u'+' && before != u'-') out += u' ';
  }
  text = std::move(out);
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
  // The slot text holds only ASCII digits, blanks, signs, "/" and "."; anything else ends it.
  std::string narrow;
  narrow.reserve(text.size());
  for (char16_t c : text) {
    if (c == 0 || c > 0x7F) break;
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
