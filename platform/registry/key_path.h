// Key paths: the names between backslashes (for the registry and its tools; fuzzed).
//
// A path is a series of names joined by single backslashes, below the key it is given to; an
// empty path is that key itself and one trailing backslash is ignored. A name is 1 to
// kMaxKeyNameChars UTF-16 units without a backslash or an unpaired surrogate; a path has at most
// kMaxKeyDepth names. Names compare after FoldName (ASCII letters to upper case), so the store
// sorts them as Windows lists them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::registry {

constexpr std::size_t kMaxNameChars = 255;
constexpr std::size_t kMaxDepth = 512;

// False when the path is malformed; parts then holds nothing.
bool SplitKeyPath(std::u16string_view path, std::vector<std::u16string_view>& parts);

// True for a name of 0 to maxChars units without an unpaired surrogate (and, for key names,
// without a backslash and not empty).
bool IsValidValueName(std::u16string_view name, std::size_t maxChars);
bool IsValidKeyName(std::u16string_view name);

std::u16string FoldName(std::u16string_view name);

enum class Hive { ClassesRoot, CurrentUser };

// Splits "HKEY_CLASSES_ROOT\CLSID" (or HKCR, HKEY_CURRENT_USER, HKCU, in any case) into its hive
// and the path below it; false when the first name is no hive this registry holds.
bool SplitRootedPath(std::u16string_view full, Hive& hive, std::u16string_view& below);

std::u16string_view HiveName(Hive hive);

}  // namespace vantrel::registry
