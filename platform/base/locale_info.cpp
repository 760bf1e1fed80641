#include "platform/base/locale_info.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/locale_values.h"
#include "platform/base/posix_owners.h"
#include "platform/base/utf8.h"

namespace vantrel {

namespace {

const char* EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The locale name POSIX gives the numeric category.
const char* NumericLocaleName(LCID locale) {
  const char* name = nullptr;
  if (locale == LOCALE_USER_DEFAULT) {
    name = EnvironmentValue("LC_ALL");
    if (name == nullptr) name = EnvironmentValue("LC_NUMERIC");
  }
  if (name == nullptr) name = EnvironmentValue("LANG");
  return name != nullptr ? name : "C";
}

// Restores the thread's locale when it goes.
class ThreadLocaleScope {
 public:
  explicit ThreadLocaleScope(locale_t locale) : previous_(::uselocale(locale)) {}
  ~ThreadLocaleScope() { ::uselocale(previous_); }
  ThreadLocaleScope(const ThreadLocaleScope&) = delete;
  ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;

 private:
  locale_t previous_;
};

// A separator in the thread locale's code set as UTF-16; nullopt when it does not decode.
std::optional<std::u16string> DecodeSeparator(const char* text) {
  std::u16string wide;
  std::mbstate_t state{};
  const char* end = text + std::strlen(text);
  while (text < end) {
    wchar_t c;
    const std::size_t used = std::mbrtowc(&c, text, static_cast<std::size_t>(end - text), &state);
    if (used == 0 || used > static_cast<std::size_t>(end - text)) return std::nullopt;
    const auto code = static_cast<char32_t>(c);
    if (code > 0x10FFFF || utf::IsHighSurrogate(code) || utf::IsLowSurrogate(code)) return std::nullopt;
    char16_t units[2];
    wide.append(units, utf::EncodeUtf16(code, units));
    text += used;
  }
  return wide;
}

// The C library's grouping bytes (each a group size from the decimal point leftwards; the last
// repeats unless CHAR_MAX ends the grouping) as the system writes them.
std::u16string GroupingText(const char* grouping) {
  std::vector<int> sizes;
  bool repeat = true;
  for (; *grouping != '\0'; ++grouping) {
    const int size = static_cast<unsigned char>(*grouping);
    if (size == CHAR_MAX || size > 0x7F) {
      repeat = false;
      break;
    }
    // A group of ten or more has no digit of its own in the system's form.
    sizes.push_back(size > 9 ? 9 : size);
  }
  if (sizes.empty()) return u"0";
  // Locales often spell a repeat out ({3,3}); the repeated last group says it once.
  while (repeat && sizes.size() > 1 && sizes.back() == sizes[sizes.size() - 2]) sizes.pop_back();
  std::u16string text;
  for (const int size : sizes) {
    if (!text.empty()) text += u';';
    text += static_cast<char16_t>(u'0' + size);
  }
  return repeat ? text + u";0" : text;
}

NumberLocale ClassicValues() { return NumberLocale{u".", u"", u"0"}; }

NumberLocale LoadNumberLocale(const char* name) {
  // LC_CTYPE too: it names the code set the numeric strings are written in.
  UniqueLocale loaded(::newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name, nullptr));
  if (!loaded) return ClassicValues();
  const ThreadLocaleScope scope(loaded.get());
  const std::lconv* conv = std::localeconv();
  NumberLocale values = ClassicValues();
  if (std::optional<std::u16string> decimal = DecodeSeparator(conv->decimal_point); decimal && !decimal->empty()) {
    values.decimal = std::move(*decimal);
  }
  if (std::optional<std::u16string> thousand = DecodeSeparator(conv->thousands_sep)) {
    values.thousand = std::move(*thousand);
  }
  values.grouping = GroupingText(conv->grouping);
  return values;
}

}  // namespace

int FailWith(DWORD error) {
  SetLastError(error);
  return 0;
}

int DeliverWithTerminator(std::u16string_view text, LPWSTR out, int size) {
  if (text.size() >= static_cast<std::size_t>(INT_MAX)) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  const int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  std::char_traits<char16_t>::copy(out, text.data(), text.size());
  out[text.size()] = u'\0';
  return needed;
}

bool IsKnownLocale(LCID locale) {
  return locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == LOCALE_INVARIANT;
}

NumberLocale ReadNumberLocale(LCID locale) {
  if (locale == LOCALE_INVARIANT) return NumberLocale{u".", u",", u"3;0"};
  return LoadNumberLocale(NumericLocaleName(locale));
}

UINT NumberGrouping(std::u16string_view groupingText) {
  std::u16string digits;
  bool lastIsZero = false;
  for (std::size_t i = 0; i < groupingText.size(); ++i) {
    const char16_t c = groupingText[i];
    if (c == u';') continue;
    if (c < u'0' || c > u'9') break;
    digits += c;
    lastIsZero = c == u'0';
  }
  // A closing 0 repeats the group before it; without one the last group is the last.
  if (lastIsZero) {
    digits.pop_back();
  } else if (!digits.empty()) {
    digits += u'0';
  }
  // More groups than a UINT can spell in decimal are never grouped in practice.
  if (digits.size() > 9) digits.resize(9);
  UINT value = 0;
  for (const char16_t d : digits) value = value * 10 + static_cast<UINT>(d - u'0');
  return value;
}

}  // namespace vantrel

extern "C" int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size) {
  using vantrel::FailWith;
  if (size < 0 || (data == nullptr && size > 0) || !vantrel::IsKnownLocale(locale)) {
    return FailWith(ERROR_INVALID_PARAMETER);
  }
  const LCTYPE value = type & ~(LOCALE_RETURN_NUMBER | LOCALE_USE_CP_ACP | LOCALE_NOUSEROVERRIDE);
  std::u16string text;
  std::optional<DWORD> number;
  switch (value) {
    case LOCALE_IDIGITS:
      number = 2;
      break;
    case LOCALE_ILZERO:
    case LOCALE_INEGNUMBER:
      number = 1;
      break;
    case LOCALE_SDECIMAL:
    case LOCALE_STHOUSAND:
    case LOCALE_SGROUPING: {
      vantrel::NumberLocale values = vantrel::ReadNumberLocale(locale);
      text = value == LOCALE_SDECIMAL    ? std::move(values.decimal)
             : value == LOCALE_STHOUSAND ? std::move(values.thousand)
                                         : std::move(values.grouping);
      break;
    }
    default:
      return FailWith(ERROR_INVALID_FLAGS);
  }
  if ((type & LOCALE_RETURN_NUMBER) != 0) {
    if (!number) return FailWith(ERROR_INVALID_FLAGS);
    constexpr int kUnits = sizeof(DWORD) / sizeof(WCHAR);
    if (size == 0) return kUnits;
    if (size < kUnits) return FailWith(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(data, &*number, sizeof(DWORD));
    return kUnits;
  }
  if (number) text = std::u16string(1, static_cast<char16_t>(u'0' + *number));
  return vantrel::DeliverWithTerminator(text, data, size);
}
