// Scrapes the values of one quote page into its QuoteEntry.
//
// The page is HTML but is not parsed as such: everything between "<" and ">" is deleted, then
// fixed English labels are found in a fixed order and the text between one label and the next
// is the first label's value. The tag state carries over from one page to the next, so one
// parser belongs to one fetcher and runs on its worker thread only.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/sync.h"
#include "plugin/quotes/quote_entry.h"

namespace vantrel {

struct PageLabel {
  std::string_view text;
  int slot;
};

// The labels of one page layout in search order.
using PageLayout = std::span<const PageLabel>;

PageLayout StockLayout();
PageLayout IndexLayout();

// Deletes every tag from the NUL-terminated page in one in-place pass. `inTag` is the tag state
// carried from the previous page and left for the next one.
void StripTags(char* page, bool& inTag);

// Finds the long name on the line after `key` (the symbol and a line feed). Page bytes map to
// characters through Windows-1252.
bool FindName(const char* page, std::string_view key, std::u16string& name);

// One slot text per label of `layout`: "N.A." or the cleaned-up value text. `naMask` gets the
// bits of the slots that are missing or not available.
void ExtractLabelTexts(const char* page, PageLayout layout, DWORD& naMask, std::vector<std::u16string>& slotTexts);

// Removes white space at both ends.
void TrimBlanks(std::u16string& text);
// Replaces each inner run of white space by one blank, or drops it after "/", "+" or "-".
void CollapseBlanks(std::u16string& text);

// The run-time library's atoi, saturating at the 32-bit limits, and atof in the classic locale.
LONG SlotTextToInteger(std::u16string_view text);
double SlotTextToDouble(std::u16string_view text);

class QuotePageParser {
 public:
  // Results are stored under `watchListLock`, so readers never see half a parse.
  explicit QuotePageParser(CRITICAL_SECTION& watchListLock) : watchListLock_(watchListLock) {}

  // Parses `page` (changed in place) into `entry`. False, and nothing changed, without a page.
  // `slotTexts`, when given, receives the slot texts in layout order.
  bool ParsePage(QuoteEntry& entry, char* page, std::vector<std::u16string>* slotTexts = nullptr);

  bool InTag() const { return inTag_; }

 private:
  CRITICAL_SECTION& watchListLock_;
  bool inTag_ = false;
};

}  // namespace vantrel
