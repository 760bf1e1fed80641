/*
 * Validates, splits and compares registry paths as plain UTF-16 text, without touching the store.
 * SplitKeyPath cuts a path into names and runs each through IsValidKeyName, which adds the
 * key-only rules to IsValidValueName. SplitRootedPath takes off the root name first and leaves the
 * rest unchecked, for SplitKeyPath to judge. The pieces returned are views into the caller's text,
 * which must outlive them.
 */
#include "platform/registry/key_path.h"

namespace vantrel::registry {

namespace {

// Letters outside a to z stay as they are, so names that differ only in the case of an accented
// letter are different keys.
constexpr char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool HasUnpairedSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return true;
      // Steps over the low half of a valid pair; otherwise the next round would take it for a
      // stray low surrogate.
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

bool SameFolded(std::u16string_view a, std::u16string_view b) {
  // Folding maps one unit to one unit, so names of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

}  // namespace

// An empty name is valid for a value; IsValidKeyName rejects it for a key.
bool IsValidValueName(std::u16string_view name, std::size_t maxChars) {
  return name.size() <= maxChars && !HasUnpairedSurrogate(name);
}

bool IsValidKeyName(std::u16string_view name) {
  return !name.empty() && name.find(u'\\') == std::u16string_view::npos && IsValidValueName(name, kMaxNameChars);
}

bool SplitKeyPath(std::u16string_view path, std::vector<std::u16string_view>& parts) {
  parts.clear();
  // Removes just one backslash: "A\" becomes "A", but "A\\" becomes "A\", whose empty second name
  // fails below. A lone "\" becomes the empty path, the key itself.
  if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  if (path.empty()) return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find(u'\\', start);
    const std::u16string_view name = path.substr(start, end == std::u16string_view::npos ? path.size() - start : end - start);
    // The depth is tested before the push, so 512 names are accepted and the 513th fails.
    if (!IsValidKeyName(name) || parts.size() >= kMaxDepth) {
      parts.clear();
      return false;
    }
    parts.push_back(name);
    if (end == std::u16string_view::npos) return true;
    start = end + 1;
  }
}

std::u16string FoldName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) c = Upper(c);
  return folded;
}

// Without a backslash, slash is npos: root is then the whole text and below is empty. below is set
// even when the result is false.
bool SplitRootedPath(std::u16string_view full, Hive& hive, std::u16string_view& below) {
  const std::size_t slash = full.find(u'\\');
  const std::u16string_view root = full.substr(0, slash);
  below = slash == std::u16string_view::npos ? std::u16string_view() : full.substr(slash + 1);
  if (SameFolded(root, u"HKEY_CLASSES_ROOT") || SameFolded(root, u"HKCR")) {
    hive = Hive::ClassesRoot;
    return true;
  }
  if (SameFolded(root, u"HKEY_CURRENT_USER") || SameFolded(root, u"HKCU")) {
    hive = Hive::CurrentUser;
    return true;
  }
  return false;
}

std::u16string_view HiveName(Hive hive) {
  return hive == Hive::ClassesRoot ? u"HKEY_CLASSES_ROOT" : u"HKEY_CURRENT_USER";
}

}  // namespace vantrel::registry
