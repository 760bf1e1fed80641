/*
 * Checks how registry paths are taken apart, and how names are folded for comparison. Tables of
 * paths run through SplitKeyPath, which cuts a path into key names, and SplitRootedPath, which
 * first takes the hive off the front and leaves the rest unsplit. Both report success by their
 * return value and write the parts through references, so the tests check the answer and the
 * output together.
 */
#include "platform/registry/key_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vantrel::registry::Hive;
using vantrel::registry::SplitKeyPath;
using vantrel::registry::SplitRootedPath;
using Parts = std::vector<std::u16string>;

// Copies the views into strings, so the parts can be compared with the expected lists and do not
// depend on the path's storage.
Parts Split(std::u16string_view path, bool& ok) {
  std::vector<std::u16string_view> views;
  ok = SplitKeyPath(path, views);
  return Parts(views.begin(), views.end());
}

TEST(KeyPath, SplitsOnSingleBackslashes) {
  struct Case {
    std::u16string_view path;
    Parts parts;
  };
  const Case cases[] = {
      {u"", {}},
      {u"\\", {}},
      {u"CLSID", {u"CLSID"}},
      {u"CLSID\\{X}\\InprocServer32", {u"CLSID", u"{X}", u"InprocServer32"}},
      {u"Trailing\\", {u"Trailing"}},
      {u"with space\\and.dots", {u"with space", u"and.dots"}},
      {u"pair\xD83D\xDCC8", {u"pair\xD83D\xDCC8"}},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(Split(c.path, ok), c.parts);
    EXPECT_TRUE(ok);
  }
}

TEST(KeyPath, RefusesMalformedPaths) {
  std::u16string deep;
  // The loop runs kMaxDepth + 1 times, one key more than allowed. The backslash at the end is not
  // what gets it refused, as a single trailing one is accepted.
  for (std::size_t i = 0; i <= vantrel::registry::kMaxDepth; ++i) deep += u"k\\";
  const std::u16string cases[] = {
      u"\\Leading",
      u"a\\\\b",
      u"a\\\\",
      std::u16string(256, u'n'),
      deep,
      u"lone\xDC00",
      u"cut\xD800",
  };
  for (const std::u16string& path : cases) {
    // Starts as true, so the test passes only if the split itself sets it to false.
    bool ok = true;
    EXPECT_TRUE(Split(path, ok).empty());
    EXPECT_FALSE(ok) << path.size();
  }
  // The longest name allowed has 255 units; the 256 in the table above is the first refused.
  bool ok = false;
  Split(std::u16string(255, u'n'), ok);
  EXPECT_TRUE(ok);
}

TEST(KeyPath, FoldsAsciiLettersOnly) {
  // The accented letter has a capital form but must come back unchanged.
  EXPECT_EQ(vantrel::registry::FoldName(u"Tessaly.Ctrl_1\u00E9"), u"TESSALY.CTRL_1\u00E9");
}

TEST(KeyPath, NamesItsHiveInEitherSpelling) {
  struct Case {
    std::u16string_view full;
    Hive hive;
    std::u16string_view below;
  };
  const Case cases[] = {
      {u"HKEY_CLASSES_ROOT\\CLSID", Hive::ClassesRoot, u"CLSID"},
      {u"hkcr", Hive::ClassesRoot, u""},
      {u"HKEY_CURRENT_USER\\Software\\Vantrel", Hive::CurrentUser, u"Software\\Vantrel"},
      {u"HKCU\\", Hive::CurrentUser, u""},
  };
  for (const Case& c : cases) {
    Hive hive{};
    std::u16string_view below;
    ASSERT_TRUE(SplitRootedPath(c.full, hive, below));
    EXPECT_EQ(hive, c.hive);
    EXPECT_EQ(below, c.below);
  }
  Hive hive{};
  std::u16string_view below;
  EXPECT_FALSE(SplitRootedPath(u"HKEY_LOCAL_MACHINE\\Software", hive, below));
  // A hive name has to end at a backslash or at the end of the path, so a longer word that begins
  // with one is refused.
  EXPECT_FALSE(SplitRootedPath(u"HKCRX", hive, below));
}

}  // namespace
