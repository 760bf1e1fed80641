// The ANSI code page and the conversions between it and UTF-16.
//
// Replaces: MultiByteToWideChar and WideCharToMultiByte for CP_ACP (here always Windows-1252,
// whatever the process locale; CP_OEMCP and CP_THREAD_ACP are the same page), CP_1252 and CP_UTF8,
// with the Windows calling rules: a length of -1 means NUL-terminated and counts the NUL; an
// output size of 0 asks for the size needed. Malformed UTF-8 and unpaired surrogates become
// U+FFFD unless MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS ask for failure.
// WideCharToMultiByte best-fits only the space separators 1252 lacks (U+1680, U+2000-U+200A,
// U+202F, U+205F, U+3000), to its no-break space 0xA0, so a number grouped with a narrow
// no-break space keeps its gaps; WC_NO_BEST_FIT_CHARS turns that off too.
// Leaves out: every other code page and every other best-fit mapping (any other UTF-16 unit
// that Windows-1252 lacks becomes the default character, so a surrogate pair becomes two);
// WideToAnsi does not best-fit. MB_PRECOMPOSED and the composite flags are accepted and ignored
// for Windows-1252; CP_UTF8 takes only the error flags, as on Windows.
// Fails: returns 0 and sets the last error to ERROR_INSUFFICIENT_BUFFER (nothing is written),
// ERROR_INVALID_PARAMETER (null or empty input, bad sizes, an unknown code page, a default
// character given for CP_UTF8), ERROR_INVALID_FLAGS or ERROR_NO_UNICODE_TRANSLATION. A UTF-16
// character that Windows-1252 lacks and does not best-fit becomes the default character ("?"
// unless given) and sets *lpUsedDefaultChar; a best-fit space does not.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_1252 = 1252;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_PRECOMPOSED = 0x01;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

extern "C" UINT GetACP();
extern "C" int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength,
                                   LPWSTR wide, int wideLength);
extern "C" int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                                   int multiByteLength, LPCSTR defaultChar, LPBOOL usedDefaultChar);

namespace vantrel {

// Windows-1252 byte to its UTF-16 character; the five bytes 1252 leaves undefined map to the C1
// control of the same value, as Windows does.
char16_t Cp1252ToWide(unsigned char byte);
// UTF-16 character to its Windows-1252 byte; false when 1252 has none.
bool WideToCp1252(char16_t c, unsigned char& byte);
// As WideToCp1252, and the space separators 1252 lacks become its no-break space 0xA0.
bool BestFitCp1252(char16_t c, unsigned char& byte);

std::u16string AnsiToWide(std::string_view ansi);
// Every unit Windows-1252 lacks becomes '?'.
std::string WideToAnsi(std::u16string_view wide);

}  // namespace vantrel
