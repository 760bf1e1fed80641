/*
 * Turns a Windows face name, weight and slant into a font file on disk. The name is swapped for a
 * substitute family where the table has one; that family, with the weight reduced to bold or
 * regular, keys a process-wide cache. On a miss fontconfig is asked for its best match, and the
 * answer is kept even when nothing was found. One mutex covers the cache, the initialisation and
 * the query itself, so concurrent lookups wait for each other.
 */
#include "platform/gdi/font_lookup.h"

#include <map>
#include <mutex>
#include <tuple>

#include "platform/base/wstring.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/ft_owners.h"

namespace vantrel::gdi::detail {
namespace {

struct Substitute {
  const char* windowsName;  // lower case
  const char* family;
};

// The dialogs' and rows' face, the default (empty) name, and the faces of the stock fonts.
constexpr Substitute kSubstitutes[] = {
    {"", "Liberation Sans"},
    {"arial", "Liberation Sans"},
    {"ms shell dlg", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"system", "Liberation Sans"},
    {"courier", "Liberation Mono"},
    {"terminal", "Liberation Mono"},
    {"fixedsys", "Liberation Mono"},
};

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

struct Lookups {
  std::mutex mutex;
  bool initialised = false;
  std::map<std::tuple<std::string, bool, bool>, std::optional<FaceFile>> cache;
};

// Allocated once and not destroyed, so lookups made while the process exits still find a live
// mutex and map.
Lookups& TheLookups() {
  static Lookups* lookups = new Lookups;
  return *lookups;
}

std::optional<FaceFile> Match(const std::string& family, bool bold, bool italic) {
  UniqueFcPattern pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // Configuration rules and then defaults have to be applied before FcFontMatch, which expects a
  // completed pattern.
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return std::nullopt;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  UniqueFcPattern match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) return std::nullopt;

  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return std::nullopt;
  FaceFile face;
  // The string belongs to the match pattern, which is freed on return, so it is copied.
  face.path = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &face.index);
  FcChar8* found = nullptr;
  if (FcPatternGetString(match.get(), FC_FAMILY, 0, &found) == FcResultMatch && found != nullptr) {
    face.family = reinterpret_cast<const char*>(found);
  }
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
  // Read from the matched file, not the request: asking for bold may still yield a regular face.
  face.bold = weight >= FC_WEIGHT_DEMIBOLD;
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
  face.italic = slant != FC_SLANT_ROMAN;
  return face;
}

}  // namespace

std::string SubstituteFamily(std::u16string_view faceName) {
  std::string name = Lower(WideToUtf8(faceName));
  for (const Substitute& s : kSubstitutes) {
    if (name == s.windowsName) return s.family;
  }
  return WideToUtf8(faceName);
}

std::optional<FaceFile> LookupFace(std::u16string_view faceName, LONG weight, bool italic) {
  std::string family = SubstituteFamily(faceName);
  bool bold = weight >= FW_SEMIBOLD;
  Lookups& lookups = TheLookups();
  std::lock_guard lock(lookups.mutex);
  // Keyed on the substituted family, so "Arial" and "MS Shell Dlg" at the same weight and slant
  // share one entry.
  auto key = std::make_tuple(Lower(family), bold, italic);
  auto cached = lookups.cache.find(key);
  if (cached != lookups.cache.end()) return cached->second;
  if (!lookups.initialised) {
    // A failed start is not cached, so the next lookup tries again.
    if (!FcInit()) return std::nullopt;
    lookups.initialised = true;
  }
  std::optional<FaceFile> face = Match(family, bold, italic);
  lookups.cache.emplace(key, face);
  return face;
}

}  // namespace vantrel::gdi::detail
