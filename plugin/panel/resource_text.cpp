#include "plugin/panel/resource_text.h"

#include "platform/base/codepage.h"
#include "common/quote_site.h"
#include "platform/res/resources.h"
#include "plugin/panel/quote_text.h"
#include "plugin/res/resource_ids.h"

namespace vantrel::panel {

namespace {

// The text inside the resource, or null when the library has no such string.
const char16_t* Find(UINT id, int& length) {
  const char16_t* text = nullptr;
  length = LoadStringW(res::ThisModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? text : nullptr;
}

}  // namespace

std::u16string LoadResourceText(UINT id) {
  int length = 0;
  const char16_t* text = Find(id, length);
  return text != nullptr ? std::u16string(text, static_cast<std::size_t>(length)) : std::u16string();
}

bool HasResourceText(UINT id) {
  int length = 0;
  return Find(id, length) != nullptr;
}

std::u16string AboutText() {
  std::u16string text = LoadResourceText(IDS_ABOUT);
  // The script names the compiled default; a site set for this process takes its place.
  const std::u16string compiled = AnsiToWide(kDefaultQuoteSiteHost);
  const auto at = text.find(compiled);
  if (at != std::u16string::npos) text.replace(at, compiled.size(), QuoteSiteAuthority());
  return text;
}

}  // namespace vantrel::panel
