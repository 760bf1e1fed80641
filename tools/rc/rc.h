// vantrel-rc: the resource compiler, as a library (the command, the tests and the fuzzer share it).
//
// Replaces: the platform's resource compiler, for the part of the resource-script language our
// libraries use. It reads a UTF-8 .rc file with // and /* */ comments and a small preprocessor
// (#define of object-like macros, #undef, #include "file" searched beside the including file and
// then in the include directories, with only the directives of .h and .c files taken, as the
// platform's compiler does; #ifdef, #ifndef, #if, #elif, #else, #endif; #pragma ignored; #include
// <...> skipped, since the names of the platform headers are built in). Statements:
//   STRINGTABLE { id [,] "text" ... }      strings, stored in blocks of 16 under RT_STRING
//   name DIALOG x, y, cx, cy / name DIALOGEX x, y, cx, cy [, helpid]
//     with STYLE, EXSTYLE, CAPTION, FONT size, "face" [, weight, italic, charset] (the three
//     only for DIALOGEX), CLASS, MENU, and the controls CONTROL, LTEXT, RTEXT, CTEXT, EDITTEXT,
//     PUSHBUTTON, DEFPUSHBUTTON, LISTBOX, COMBOBOX, GROUPBOX with their implied classes and
//     default styles; styles are expressions of numbers and WS_, WS_EX_, DS_, SS_, BS_, ES_, LBS_
//     and CBS_ names joined by | and + , with NOT name clearing a bit of the default style
//   name BITMAP "file.bmp"                   the file without its BITMAPFILEHEADER
//   name ICON "file.ico"                     an RT_GROUP_ICON and one RT_ICON per image
//   name RCDATA "file" / name TYPE "file"    the file's bytes under RCDATA or a custom type
//   LANGUAGE, CHARACTERISTICS, VERSION and memory options are accepted and ignored.
// Names and types are numbers or expressions, #define'd names, or else text (upper-cased).
// Strings take "" for a quote and \n \t \r \\ \" \0 and \x with up to four hex digits. Data
// file paths are relative to the script that names them, then the include directories.
// Leaves out: MENU, ACCELERATORS, VERSIONINFO, CURSOR and other statements (reported as
// unsupported), inline data blocks (RCDATA and custom types come from files), control creation
// data, function-like macros, languages (one set of resources), UTF-16 script files.
// Fails: the first error ends the compile with its file, line and what was expected, and no
// resources; nothing is thrown. Every input is bounded (kMaxFileBytes per file, include depth,
// macro expansion, string and item counts), so any input ends in resources or an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::rc {

class FileSource;

struct Diagnostic {
  std::string file;
  int line = 0;
  std::string message;
  // "file:line: message", the form editors and build logs link to.
  std::string ToString() const;
};

// A resource type or name: an ordinal or upper-cased text.
struct ResName {
  bool isOrdinal = true;
  std::uint16_t ordinal = 0;
  std::u16string text;
  friend bool operator==(const ResName&, const ResName&) = default;
};

struct Resource {
  ResName type;
  ResName name;
  std::vector<std::uint8_t> data;
};

struct CompileOptions {
  std::vector<std::string> includeDirs;
  // "NAME" or "NAME=VALUE", as if #define'd before the script.
  std::vector<std::string> defines;
};

struct CompileResult {
  std::vector<Resource> resources;
  // Every file read, the script first: what a rebuild depends on.
  std::vector<std::string> inputs;
  std::optional<Diagnostic> error;
};

CompileResult Compile(const std::string& path, FileSource& files, const CompileOptions& options = {});

}  // namespace vantrel::rc
