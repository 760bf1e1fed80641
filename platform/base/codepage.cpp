/*
 * Converts between UTF-16 and either Windows-1252 or UTF-8, through small helpers and the two
 * Win32-style calls built on them. Both calls check the code page, then the buffers, then the
 * flags, and convert the whole input into a temporary string. Deliver then answers a size query,
 * reports a short buffer or copies, so the output buffer is untouched unless the full result fits.
 * Failures return 0 with the reason in SetLastError.
 */
#include "platform/base/codepage.h"

#include <cstring>
#include <optional>

#include "platform/base/errors.h"
#include "platform/base/utf8.h"

namespace vantrel {

namespace {

// 0x80-0x9F of Windows-1252; the rest of the page is ASCII below and Latin-1 above.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

// Only 0x80 to 0x9F need the table: 0x80 becomes U+20AC, while 0xE9 is simply U+00E9.
char16_t Cp1252ToWide(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// On false, byte is left unset, so callers must test the result before reading it.
bool WideToCp1252(char16_t c, unsigned char& byte) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    byte = static_cast<unsigned char>(c);
    return true;
  }
  // Searches the table backwards. Bytes such as 0x81 stand for the control of the same value
  // there, so every byte survives a round trip; U+0080 is not in the table and fails.
  for (unsigned i = 0; i < 32; ++i) {
    if (kHighControls[i] == c) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

bool BestFitCp1252(char16_t c, unsigned char& byte) {
  // Exact matches come first, so only characters without a byte of their own are approximated.
  if (WideToCp1252(c, byte)) return true;
  // The space separators 1252 lacks, among them the figure and narrow no-break spaces that
  // locales group digits with.
  if (c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000) {
    // This is the no-break space, not 0x20, so even a breaking space such as U+2003 comes out
    // non-breaking.
    byte = 0xA0;
    return true;
  }
  return false;
}

std::u16string AnsiToWide(std::string_view ansi) {
  std::u16string wide(ansi.size(), u'\0');
  for (std::size_t i = 0; i < ansi.size(); ++i) wide[i] = Cp1252ToWide(static_cast<unsigned char>(ansi[i]));
  return wide;
}

// Uses the strict mapping: U+202F becomes '?' here, whereas WideCharToMultiByte turns it into 0xA0
// unless WC_NO_BEST_FIT_CHARS is given.
std::string WideToAnsi(std::u16string_view wide) {
  std::string ansi(wide.size(), '\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    unsigned char byte;
    ansi[i] = WideToCp1252(wide[i], byte) ? static_cast<char>(byte) : '?';
  }
  return ansi;
}

}  // namespace vantrel

namespace {

enum class Page { Cp1252, Utf8 };

// Every narrow code page the system can name is Windows-1252, except UTF-8.
std::optional<Page> Resolve(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case CP_1252:
      return Page::Cp1252;
    case CP_UTF8:
      return Page::Utf8;
    default:
      return std::nullopt;
  }
}

// These six flags pass or fail the checks below but do not change how text is converted.
constexpr DWORD MB_COMPOSITE = 0x02;
constexpr DWORD MB_USEGLYPHCHARS = 0x04;
constexpr DWORD WC_DISCARDNS = 0x10;
constexpr DWORD WC_SEPCHARS = 0x20;
constexpr DWORD WC_DEFAULTCHAR = 0x40;
constexpr DWORD WC_COMPOSITECHECK = 0x200;

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// The common tail of both directions: a size query, a buffer that is too small, or the copy.
template <class Out>
int Deliver(const std::basic_string<Out>& converted, Out* out, int outLength) {
  // Guards the narrowing to int; a size query fails here too, as the count could not be returned.
  if (converted.size() > static_cast<std::size_t>(INT32_MAX)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  const int needed = static_cast<int>(converted.size());
  // Must precede the size comparison, because out may be null when outLength is 0. No terminator
  // is ever added: the result has one only if the input did.
  if (outLength == 0) return needed;
  if (needed > outLength) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(out, converted.data(), converted.size() * sizeof(Out));
  return needed;
}

}  // namespace

extern "C" UINT GetACP() { return CP_1252; }

extern "C" int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                                   int wideLength) {
  const std::optional<Page> page = Resolve(codePage);
  if (!page) return Fail(ERROR_INVALID_PARAMETER);
  // A length of 0 is an error, not an empty result. Output may be null only for a size query, and
  // input and output may not start at the same address.
  if (multiByte == nullptr || multiByteLength == 0 || multiByteLength < -1 || wideLength < 0 ||
      (wide == nullptr && wideLength > 0) || static_cast<const void*>(multiByte) == static_cast<const void*>(wide)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // UTF-8 accepts only MB_ERR_INVALID_CHARS. The 1252 page accepts four flags, but not precomposed
  // and composite together.
  if (*page == Page::Utf8
          ? (flags & ~MB_ERR_INVALID_CHARS) != 0
          : ((flags & ~(MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS)) != 0 ||
             (flags & (MB_PRECOMPOSED | MB_COMPOSITE)) == (MB_PRECOMPOSED | MB_COMPOSITE))) {
    return Fail(ERROR_INVALID_FLAGS);
  }
  // -1 converts the terminating NUL too, so the count includes it.
  const std::string_view input(
      multiByte, multiByteLength == -1 ? std::strlen(multiByte) + 1 : static_cast<std::size_t>(multiByteLength));
  std::u16string converted;
  if (*page == Page::Cp1252) {
    // MB_ERR_INVALID_CHARS has nothing to catch here, since every byte has a mapping.
    converted = vantrel::AnsiToWide(input);
  } else {
    converted.reserve(input.size());
    char16_t units[2];
    for (std::size_t pos = 0; pos < input.size();) {
      char32_t code;
      // The decoder runs before the flag is looked at, since it must move pos and set code even
      // for bad input. Without the flag its false result is ignored and the code it left is
      // encoded.
      if (!vantrel::utf::DecodeUtf8(input, pos, code) && (flags & MB_ERR_INVALID_CHARS) != 0) {
        return Fail(ERROR_NO_UNICODE_TRANSLATION);
      }
      converted.append(units, vantrel::utf::EncodeUtf16(code, units));
    }
  }
  return Deliver(converted, wide, wideLength);
}

extern "C" int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                                   int multiByteLength, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  const std::optional<Page> page = Resolve(codePage);
  if (!page) return Fail(ERROR_INVALID_PARAMETER);
  if (wide == nullptr || wideLength == 0 || wideLength < -1 || multiByteLength < 0 ||
      (multiByte == nullptr && multiByteLength > 0) ||
      static_cast<const void*>(multiByte) == static_cast<const void*>(wide)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (*page == Page::Utf8) {
    // UTF-8 can encode everything, so a default character makes no sense for it.
    if (defaultChar != nullptr || usedDefaultChar != nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if ((flags & ~WC_ERR_INVALID_CHARS) != 0) return Fail(ERROR_INVALID_FLAGS);
  } else if ((flags & ~(WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS)) != 0) {
    return Fail(ERROR_INVALID_FLAGS);
  }
  const std::u16string_view input(
      wide, wideLength == -1 ? std::char_traits<char16_t>::length(wide) + 1 : static_cast<std::size_t>(wideLength));
  std::string converted;
  converted.reserve(input.size());
  if (*page == Page::Cp1252) {
    // Only the first byte of defaultChar is used, which keeps one byte per unit.
    const char fallback = defaultChar != nullptr ? defaultChar[0] : '?';
    bool usedDefault = false;
    const bool bestFit = (flags & WC_NO_BEST_FIT_CHARS) == 0;
    // Unit by unit, so a surrogate pair becomes two default characters and the byte count
    // always equals the unit count.
    for (const char16_t c : input) {
      unsigned char byte;
      // A best-fit substitute counts as converted, so it does not set usedDefault.
      if (bestFit ? vantrel::BestFitCp1252(c, byte) : vantrel::WideToCp1252(c, byte)) {
        converted.push_back(static_cast<char>(byte));
      } else {
        converted.push_back(fallback);
        usedDefault = true;
      }
    }
    // Set before Deliver runs, so the caller gets the answer on a size query and even when the
    // buffer proves too small.
    if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  } else {
    char bytes[4];
    for (std::size_t pos = 0; pos < input.size();) {
      char32_t code;
      // Same contract as the UTF-8 decoder above: pos must advance on an unpaired surrogate, or
      // the loop would not end.
      if (!vantrel::utf::DecodeUtf16(input, pos, code) && (flags & WC_ERR_INVALID_CHARS) != 0) {
        return Fail(ERROR_NO_UNICODE_TRANSLATION);
      }
      converted.append(bytes, vantrel::utf::EncodeUtf8(code, bytes));
    }
  }
  // For U+00E9 with length -1 and UTF-8, converted holds C3 A9 00 and the call returns 3.
  return Deliver(converted, multiByte, multiByteLength);
}
