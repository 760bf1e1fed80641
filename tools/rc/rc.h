// vantrel-rc: the resource compiler, as a library (the command, the tests and the fuzzer share it).
//
// Replaces: the platform's resource compiler, for the part of the resource-script language that
// our libraries use. It reads a UTF-8 .rc file with // and /* */ comments through a small
// preprocessor: #define of object-like macros, #undef, #include "file" (beside the including
// file, then in the include directories; of .h and .c files only the directives count, as with
// the platform's compiler), #ifdef, #ifndef, #if and #elif over numbers, defined and ! - ~ + - *
// / & |, #else, #endif, #error; #pragma is ignored, and #include <file> and the platform's own
// headers are skipped when not found, since their names are built in (constants.h).
// Statements:
//   STRINGTABLE { id [,] "text" ... }         merged, and stored in blocks of 16 under RT_STRING
//   name DIALOG x, y, cx, cy                  a DLGTEMPLATE
//   name DIALOGEX x, y, cx, cy [, helpid]     a DLGTEMPLATEEX
//     options STYLE, EXSTYLE, CAPTION, FONT size, "face" [, weight, italic, charset] (the last
//     three only for DIALOGEX; left out: 0, 0, DEFAULT_CHARSET), CLASS, MENU; without STYLE the
//     style is WS_POPUP | WS_BORDER | WS_SYSMENU, CAPTION adds WS_CAPTION, FONT adds DS_SETFONT.
//     Controls CONTROL, LTEXT, RTEXT, CTEXT, EDITTEXT, PUSHBUTTON, DEFPUSHBUTTON, LISTBOX,
//     COMBOBOX, GROUPBOX, each WS_CHILD | WS_VISIBLE plus its implied class and default style
//     (parse_dialog.cpp); a style operand is ORed into the default and NOT name clears a bit.
//   name BITMAP "file.bmp"                    the file without its BITMAPFILEHEADER
//   name ICON "file.ico"                      an RT_GROUP_ICON and one RT_ICON per image
//   name RCDATA "file" / name TYPE "file"     the file's bytes under RT_RCDATA or a custom type
//   LANGUAGE, CHARACTERISTICS, VERSION and memory options are accepted and ignored.
// Names and types are numbers or expressions, or else text, upper-cased. Strings take "" for a
// quote and \n \t \r \\ \" \0 and \x with up to four hex digits. Data files are found beside
// the script that names them, then in the include directories.
// Leaves out: MENU, ACCELERATORS, VERSIONINFO, CURSOR and the other statements (reported as not
// supported), inline data blocks (RCDATA and custom types come from files), the check box and
// radio button statements, control creation data, function-like macros, && and || in #if,
// languages (a module has one set of resources), UTF-16 script files.
// Fails: the first error ends the compile with its file, line and what was expected, and no
// resources; nothing is thrown and nothing exits. Every input is bounded (kMaxFileBytes per file,
// kMaxResourceBytes of resources, the include depth, the size of a macro expansion, string
// lengths and item counts), so any input ends in resources or an error.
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
