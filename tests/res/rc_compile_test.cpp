// The compiler from memory: string tables, strings, the preprocessor, names and file resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/res/icon_group.h"
#include "tests/res/rc_test_support.h"

namespace {

using rc_test::CompileText;
using rc_test::DataOf;
using rc_test::Named;
using rc_test::Ordinal;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kBitmap = 2, kIcon = 3, kString = 6, kRcData = 10, kGroupIcon = 14;

// String `id`'s text as the compiled block holds it.
std::optional<std::u16string> StringOf(const vantrel::rc::CompileResult& result, unsigned id) {
  // Block n covers the sixteen ids from 16 * (n - 1), so id 18 is in block 2 and id 65535 in block
  // 4096. A missing block gives nullopt, which keeps it apart from a string that is present but
  // empty.
  const std::optional<Bytes> block = DataOf(result, Ordinal(kString), Ordinal(static_cast<std::uint16_t>(id / 16 + 1)));
  if (!block) return std::nullopt;
  std::size_t at = 0;
  // A block has no offsets, so the strings before this one are walked: each takes two length bytes
  // and two per UTF-16 unit. With "A" at 16 and nothing at 17, string 18 starts at 4 + 2 = 6. No
  // index is checked, so the block must hold all sixteen entries.
  for (unsigned i = 0; i < id % 16; ++i) at += 2 + 2 * ((*block)[at] | (*block)[at + 1] << 8);
  const std::size_t length = (*block)[at] | (*block)[at + 1] << 8;
  std::u16string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char16_t>((*block)[at + 2 + 2 * i] | (*block)[at + 3 + 2 * i] << 8));
  return text;
}

TEST(RcStringTable, BlocksOfSixteenHoldEachStringAsLengthAndUnits) {
  // The comma after an id is optional: 16 goes without, 18 has one.
  const auto result = CompileText("STRINGTABLE\nBEGIN\n  16 \"A\"\n  18, \"BC\"\nEND\n");
  ASSERT_FALSE(result.error) << result.error->ToString();
  ASSERT_EQ(result.resources.size(), 1u);
  // Id 17 is not in the script but keeps its slot, a bare zero length between "A" and "BC".
  Bytes expected = {1, 0, 'A', 0, 0, 0, 2, 0, 'B', 0, 'C', 0};
  // Ids 19 to 31 are unused as well; their 13 zero lengths take the block from 12 bytes to 38.
  expected.resize(expected.size() + 13 * 2, 0);
  EXPECT_EQ(DataOf(result, Ordinal(kString), Ordinal(2)), expected);
}

TEST(RcStringTable, TablesMergeAndBlocksFollowTheIds) {
  const auto result = CompileText(
      "STRINGTABLE { 0 \"zero\" 15 \"fifteen\" }\n"
      "STRINGTABLE { 16 \"sixteen\" 65535 \"last\" }\n");
  ASSERT_FALSE(result.error) << result.error->ToString();
  // Ids 0 and 15 share block 1, 16 opens block 2 and 65535 is in block 4096. The blocks between
  // them hold no strings and yield no resource.
  EXPECT_EQ(result.resources.size(), 3u);
  EXPECT_EQ(StringOf(result, 0), u"zero");
  EXPECT_EQ(StringOf(result, 15), u"fifteen");
  EXPECT_EQ(StringOf(result, 16), u"sixteen");
  EXPECT_EQ(StringOf(result, 65535), u"last");
  EXPECT_EQ(StringOf(result, 1), u"");
}

TEST(RcStrings, EscapesAndEncodings) {
  const struct {
    // Raw literals hand the backslashes to the script compiler untouched. The UTF-8 row is an
    // ordinary literal instead, so that C++ turns its escapes into the bytes themselves.
    const char* literal;
    // Compared in UTF-16 units, so U+1F600 counts as the two surrogates D83D DE00.
    std::u16string text;
  } cases[] = {
      {R"("a""b")", u"a\"b"},
      {R"("quote \" inside")", u"quote \" inside"},
      {R"("\n\t\r")", u"\n\t\r"},
      {R"("back\\slash")", u"back\\slash"},
      {R"("\x41\x20AC!")", u"A\u20AC!"},
      {R"("caf\xe9")", u"caf\u00e9"},
      {"\"\xCE\xA9 \xF0\x9F\x98\x80\"", u"\u03A9 \U0001F600"},  // UTF-8 in the script
      {R"(L"wide")", u"wide"},
      {R"("tab	kept")", u"tab\tkept"},
  };
  for (const auto& c : cases) {
    const auto result = CompileText(std::string("STRINGTABLE { 1 ") + c.literal + " }");
    ASSERT_FALSE(result.error) << c.literal << ": " << result.error->ToString();
    EXPECT_EQ(StringOf(result, 1), c.text) << c.literal;
  }
}

TEST(RcPreprocessor, NamesComeFromDefinesHeadersAndConditions) {
  // ID must come out as 1 in every row. Where a wrong branch would make it 2, block 1 still exists
  // but its string 1 is empty, so the comparison below fails.
  const char* kTable = "STRINGTABLE { ID \"one\" }\n";
  const struct {
    const char* name;
    // A define is resolved where it is used, so ID may name ONE before ONE is defined. In a
    // skipped block the nested #if still has to be counted, or its #endif would close the outer
    // one, while stray quotes and #error there have no effect.
    std::string script;
    // Keyed by full path. The script is compiled as dir/test.rc, so "dir/ids.h" lies beside it,
    // and an include inside dir/sub/a.h is looked up in dir/sub.
    std::map<std::string, std::string> files;
    // The first list holds include directories, the second NAME=value defines.
    vantrel::rc::CompileOptions options;
  } cases[] = {
      {"define in the script", std::string("#define ID 1\n") + kTable, {}, {}},
      {"define continued", std::string("#define ID \\\n  (0 + 1)\n") + kTable, {}, {}},
      {"define of a define", std::string("#define ID ONE\n#define ONE 1\n") + kTable, {}, {}},
      {"header beside the script, C code in it ignored",
       std::string("#include \"ids.h\"\n") + kTable,
       {{"dir/ids.h", "#pragma once\nint NotAResource(void);\n#define ID 1 /* the one */\nstruct { int a; } b;\n"}},
       {}},
      {"header in an include directory", std::string("#include \"ids.h\"\n") + kTable, {{"inc/ids.h", "#define ID 1\n"}},
       {{"inc"}, {}}},
      {"header including its neighbour", std::string("#include \"sub/a.h\"\n") + kTable,
       {{"dir/sub/a.h", "#include \"b.h\"\n"}, {"dir/sub/b.h", "#define ID 1\n"}}, {}},
      {"backslash path", std::string("#include \"sub\\ids.h\"\n") + kTable, {{"dir/sub/ids.h", "#define ID 1\n"}}, {}},
      {"platform headers skipped", std::string("#include <windows.h>\n#include \"winres.h\"\n#define ID 1\n") + kTable,
       {}, {}},
      {"command line", kTable, {}, {{}, {"ID=1"}}},
      {"ifdef and else", std::string("#define A\n#ifdef A\n#define ID 1\n#else\n#define ID 2\n#endif\n") + kTable, {}, {}},
      {"ifndef", std::string("#ifndef A\n#define ID 1\n#endif\n") + kTable, {}, {}},
      {"if and elif", std::string("#if 2 - 2\n#define ID 3\n#elif !defined(B)\n#define ID 1\n#endif\n") + kTable, {}, {}},
      {"nested skipped block with junk", std::string("#if 0\n#if 1\n\"unterminated ' x\n#error no\n#endif\n#else\n#define ID 1\n#endif\n") + kTable,
       {}, {}},
      {"undef", std::string("#define ID 2\n#undef ID\n#define ID 1\n") + kTable, {}, {}},
      {"comment hides a directive", std::string("/*\n#define ID 2\n*/\n#define ID 1\n") + kTable, {}, {}},
  };
  for (const auto& c : cases) {
    const auto result = CompileText(c.script, c.files, c.options);
    ASSERT_FALSE(result.error) << c.name << ": " << result.error->ToString();
    EXPECT_EQ(StringOf(result, 1), u"one") << c.name;
  }
}

TEST(RcNames, NumbersExpressionsAndUpperCasedText) {
  const struct {
    // A word that no macro defines becomes a name in upper case, whereas an expression becomes an
    // ordinal. PRELOAD and DISCARDABLE are accepted before the file name and leave the data as it
    // is.
    const char* statement;
    vantrel::rc::ResName type;
    vantrel::rc::ResName name;
  } cases[] = {
      {"Settings RCDATA \"data.bin\"", Ordinal(kRcData), Named(u"SETTINGS")},
      {"\"Mixed Case\" RCDATA \"data.bin\"", Ordinal(kRcData), Named(u"MIXED CASE")},
      {"(100 + 3) RCDATA \"data.bin\"", Ordinal(kRcData), Ordinal(103)},
      {"5 TYPELIB \"data.bin\"", Named(u"TYPELIB"), Ordinal(5)},
      {"5 \"gif\" \"data.bin\"", Named(u"GIF"), Ordinal(5)},
      {"5 300 PRELOAD DISCARDABLE \"data.bin\"", Ordinal(300), Ordinal(5)},
      {"IDR_UNDEFINED registry \"data.bin\"", Named(u"REGISTRY"), Named(u"IDR_UNDEFINED")},
  };
  for (const auto& c : cases) {
    const auto result = CompileText(c.statement, {{"dir/data.bin", "bytes"}});
    ASSERT_FALSE(result.error) << c.statement << ": " << result.error->ToString();
    // DataOf gives nullopt unless type and name both match, so this one comparison checks the two
    // of them and the bytes.
    EXPECT_EQ(DataOf(result, c.type, c.name), (Bytes{'b', 'y', 't', 'e', 's'})) << c.statement;
  }
}

TEST(RcFiles, BitmapDropsItsFileHeaderAndOtherFilesStayWhole) {
  const std::string bitmap = rc_test::ReadFile(RES_TEST_DATA "/flag.bmp");
  const std::string gif = rc_test::ReadFile(RES_TEST_DATA "/arrow.gif");
  const auto result = CompileText("1 BITMAP \"flag.bmp\"\n2 GIF \"arrow.gif\"\n3 RCDATA \"arrow.gif\"\n",
                                  {{"dir/flag.bmp", bitmap}, {"dir/arrow.gif", gif}});
  ASSERT_FALSE(result.error) << result.error->ToString();
  // A .bmp file starts with a 14-byte BITMAPFILEHEADER, which a bitmap resource does not carry.
  EXPECT_EQ(DataOf(result, Ordinal(kBitmap), Ordinal(1)), Bytes(bitmap.begin() + 14, bitmap.end()));
  EXPECT_EQ(DataOf(result, Named(u"GIF"), Ordinal(2)), Bytes(gif.begin(), gif.end()));
  EXPECT_EQ(DataOf(result, Ordinal(kRcData), Ordinal(3)), Bytes(gif.begin(), gif.end()));
  // The script comes first, then files in order of first use; arrow.gif is named twice but listed
  // once.
  EXPECT_EQ(result.inputs, (std::vector<std::string>{"dir/test.rc", "dir/flag.bmp", "dir/arrow.gif"}));
}

TEST(RcFiles, IconBecomesAGroupThatNamesOneIconResourcePerImage) {
  const std::string ico = rc_test::ReadFile(RES_TEST_DATA "/two.ico");
  const auto result = CompileText("10 ICON \"two.ico\"\nAPP ICON \"two.ico\"\n", {{"dir/two.ico", ico}});
  ASSERT_FALSE(result.error) << result.error->ToString();
  // The images as the file holds them: 1 x 1 at offset 38, 2 x 2 after it.
  const Bytes small(ico.begin() + 38, ico.begin() + 38 + 48), large(ico.begin() + 86, ico.end());
  const struct {
    vantrel::rc::ResName name;
    // Icon ids run on through the whole script: the first group's two images take 1 and 2, so the
    // second starts at 3 even though it reads the same file.
    std::uint16_t firstId;
  } groups[] = {{Ordinal(10), 1}, {Named(u"APP"), 3}};
  for (const auto& g : groups) {
    const std::optional<Bytes> group = DataOf(result, Ordinal(kGroupIcon), g.name);
    ASSERT_TRUE(group);
    const auto entries = vantrel::res::ParseIconGroup(group->data(), group->size());
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].width, 1);
    EXPECT_EQ((*entries)[1].width, 2);
    EXPECT_EQ((*entries)[1].bitCount, 32);
    EXPECT_EQ((*entries)[1].bytesInRes, large.size());
    // A group entry holds an icon resource's id where the .ico file has an offset. Following the
    // ids to the image bytes shows that group and icons agree.
    EXPECT_EQ((*entries)[0].id, g.firstId);
    EXPECT_EQ(DataOf(result, Ordinal(kIcon), Ordinal((*entries)[0].id)), small);
    EXPECT_EQ(DataOf(result, Ordinal(kIcon), Ordinal((*entries)[1].id)), large);
  }
}

}  // namespace
