// The registrar: runs the registry scripts that COM servers keep as "REGISTRY" resources.
//
// Replaces: the class library's registrar, its script language and its running of a module's
// REGISTRY resource with %MODULE% filled in. A script is one or more root blocks, `HKCR { ... }`
// or `HKCU { ... }` (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER), holding keys:
//
//   [NoRemove | ForceRemove] name [= type text] [{ keys and values }]
//   Delete name
//   val name = type text
//
// type is s (REG_SZ), d (REG_DWORD: decimal, or hexadecimal after 0x) or b (REG_BINARY: pairs of
// hexadecimal digits). A name or text is a bare word or is quoted with single quotes, '' standing
// for a quote inside; braces, '=', quotes and blanks end a bare word. Keywords and type letters
// compare without regard to case; a key named like a keyword is quoted. %NAME% anywhere in the
// text is replaced before parsing by the caller's replacement of that name (compared without
// regard to case), with its single quotes doubled since it lands inside quoted text; %% is one %.
// Registering: keys are created or opened, values written in script order; ForceRemove first
// deletes the key with its subkeys, Delete only deletes it. Removing: every key the script names
// is deleted with its subkeys, except a NoRemove key and the keys on the way to one, whose named
// children are visited and removed in turn (their default values stay); named values the script
// gives are deleted; Delete does nothing; keys and values that are missing are no error.
// Script text is UTF-8 when it is valid UTF-8 (a leading byte-order mark is skipped), otherwise
// Windows-1252; it ends at the first NUL.
// Leaves out: the hives this registry does not hold (HKLM, HKU and the rest are refused as
// errors), the multi-string type m, key names with backslashes (nest the keys instead), scripts
// saved as UTF-16, and the registrar as a COM object of its own.
// Limits: kMaxScriptBytes of text, kMaxExpandedChars after replacement, kMaxNesting levels of
// braces; past them a script is malformed. Registry limits (name and value lengths) are the
// registry's own and fail the run.
// Fails: errors are values. A malformed script (its line and what was expected there) returns
// DISP_E_EXCEPTION and touches nothing; a registry call that fails returns its
// HRESULT_FROM_WIN32 and names the script line. The whole run is one RegistryTransaction (nested
// in the caller's when one is open), so a failure part-way through rolls every change back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/comkit/registrar/script_tree.h"

namespace vantrel::comkit {

constexpr std::size_t kMaxScriptBytes = 1u << 20;
constexpr std::size_t kMaxExpandedChars = 1u << 21;
constexpr int kMaxNesting = 64;

// Name without percent signs ("MODULE") and the text it stands for.
using Replacements = std::vector<std::pair<std::u16string, std::u16string>>;

// Reads a script into its tree without touching the registry. On failure error names the line
// and tree is left empty.
bool ParseRegistryScript(std::string_view script, const Replacements& replacements, RegistryScript& tree,
                         ScriptError& error);

// Writes (registering) or removes (otherwise) what a parsed script names, in one transaction.
// error, if given, receives what failed.
HRESULT RunRegistryScript(const RegistryScript& tree, bool registering, ScriptError* error = nullptr);

// Parses and runs a script as found in a REGISTRY resource. error, if given, receives
// "line N: what went wrong" on failure.
HRESULT RunRegistryScript(std::string_view script, bool registering, const Replacements& replacements,
                          std::string* error = nullptr);

// Runs the module's REGISTRY resource resourceId (null module: the executable) with %MODULE%
// replaced by the module file's absolute path, after the caller's own replacements (%APPID%, ...).
// A missing resource returns the lookup's HRESULT_FROM_WIN32 (ERROR_RESOURCE_NAME_NOT_FOUND, ...).
HRESULT UpdateRegistryFromResource(HINSTANCE module, UINT resourceId, bool registering,
                                   const Replacements& replacements = {}, std::string* error = nullptr);

}  // namespace vantrel::comkit
