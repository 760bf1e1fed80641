// Reading scripts into their tree, from memory and without a registry.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/wstring.h"
#include "platform/comkit/registrar/registrar.h"
#include "tests/registrar/class_scripts.h"

namespace vantrel::testing {
namespace {

using comkit::KeyMark;
using comkit::RegistryScript;
using comkit::Replacements;
using comkit::ScriptEntry;
using comkit::ScriptError;
using comkit::ScriptValue;

// Renders a value so that its type and exact bytes show in a comparison. Text must carry its
// closing NUL in the data, or "(no NUL)" appears instead. Other types are shown as hex in stored
// order, so d 7 reads d:07000000, low byte first.
std::string Show(const ScriptValue& value) {
  if (value.type == REG_SZ) {
    std::u16string text(value.data.size() / 2, u'\0');
    std::memcpy(text.data(), value.data.data(), text.size() * 2);
    return text.back() == u'\0' ? "'" + WideToUtf8(text.substr(0, text.size() - 1)) + "'" : "(no NUL)";
  }
  std::string bytes = value.type == REG_DWORD ? "d:" : value.type == REG_BINARY ? "b:" : "?:";
  for (BYTE b : value.data) {
    // Two hex digits and the NUL that snprintf adds.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", b);
    bytes += pair;
  }
  return bytes;
}

// Writes each entry before its children and goes two spaces deeper per level, so nesting in the
// script shows as indentation.
void Outline(const std::vector<ScriptEntry>& entries, const std::string& indent, std::string& out) {
  // Indexed by the numeric value of KeyMark, so the order here must follow that enum.
  static const char* const kMarks[] = {"", "NoRemove ", "ForceRemove ", "Delete "};
  for (const ScriptEntry& e : entries) {
    out += indent + std::to_string(e.line) + " ";
    // A value entry shows "val" in place of a mark, so a mark set on one would not appear in the
    // outline.
    out += e.kind == ScriptEntry::Kind::Value ? "val " : kMarks[static_cast<int>(e.mark)];
    out += "[" + WideToUtf8(e.name) + "]";
    if (e.value) out += " = " + Show(*e.value);
    out += "\n";
    Outline(e.children, indent + "  ", out);
  }
}

// The tree as indented lines: "<line> [mark] [name] = value".
std::string Outline(const RegistryScript& script) {
  std::string out;
  for (const auto& root : script.roots) {
    // Any hive other than HKEY_CLASSES_ROOT prints as HKCU.
    out += std::to_string(root.line) + (root.hive == HKEY_CLASSES_ROOT ? " HKCR\n" : " HKCU\n");
    Outline(root.children, "  ", out);
  }
  return out;
}

// Gives the outline or, when parsing fails, the error text. One string comparison thus covers
// both, and an unexpected error shows its message in the test output.
std::string ParsedOutline(std::string_view script, const Replacements& replacements = {}) {
  RegistryScript tree;
  ScriptError error;
  if (!comkit::ParseRegistryScript(script, replacements, tree, error)) return "error: " + error.ToString();
  return Outline(tree);
}

TEST(ScriptParser, ReadsAClassScriptIntoItsTree) {
  // The leading numbers are the script's own lines, counted from 1 at HKCR. Lines that hold only a
  // brace or nothing make no entry, hence the gaps.
  EXPECT_EQ(ParsedOutline(kPluginScript, {{u"MODULE", u"/lib/x.so"}, {u"APPID", u""}}), R"(1 HKCR
  3 [HalvernVantrel.Plugin.1] = 'HalvernVantrel'
    5 [CLSID] = '{020E665D-53D9-428f-8735-B4B6CC72DC43}'
  7 [HalvernVantrel.Plugin] = 'HalvernVantrel'
    9 [CLSID] = '{020E665D-53D9-428f-8735-B4B6CC72DC43}'
    10 [CurVer] = 'HalvernVantrel.Plugin.1'
  12 NoRemove [CLSID]
    14 ForceRemove [{020E665D-53D9-428f-8735-B4B6CC72DC43}] = 'Tarvane Rovad Vadudaz'
      16 [ProgID] = 'HalvernVantrel.Plugin.1'
      17 [VersionIndependentProgID] = 'HalvernVantrel.Plugin'
      18 ForceRemove [Programmable]
      19 [InprocServer32] = '/lib/x.so'
        21 val [ThreadingModel] = 'Apartment'
      23 val [AppID] = ''
      24 [TypeLib] = '{95715082-CE3A-4fd1-ABA2-1D0D235643C9}'
      25 [Description] = 'Retrieve international stock and index information from Tarvane'
)");
}

// The outline field is the exact text ParsedOutline must give for the script, parsed without
// replacements.
struct SpellingCase {
  const char* name;
  const char* script;
  const char* outline;
};

// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const SpellingCase& c, std::ostream* out) { *out << c.name; }

class Spelling : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(Spelling, ReadsAsWritten) { EXPECT_EQ(ParsedOutline(GetParam().script), GetParam().outline); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Spelling,
    ::testing::Values(
        SpellingCase{"KeywordsInAnyCase", "hkcr { noremove A { FORCEREMOVE B delete C VAL d = S x } }",
                     "1 HKCR\n  1 NoRemove [A]\n    1 ForceRemove [B]\n    1 Delete [C]\n    1 val [d] = 'x'\n"},
        SpellingCase{"QuotedNamesSpeltLikeKeywords", "HKCR { 'val' = s 'Delete' 'NoRemove' { 'HKCR' } }",
                     "1 HKCR\n  1 [val] = 'Delete'\n  1 [NoRemove]\n    1 [HKCR]\n"},
        SpellingCase{"QuotesBlanksAndBracesInQuotedText", "HKCR { 'it''s {a} key' = s 'say ''hi''' val '' = s '' }",
                     "1 HKCR\n  1 [it's {a} key] = 'say 'hi''\n  1 val [] = ''\n"},
        SpellingCase{"BareWordsEndAtBracesAndEquals", "HKCR{A.B-1=s x{val c=d 7}}",
                     "1 HKCR\n  1 [A.B-1] = 'x'\n    1 val [c] = d:07000000\n"},
        SpellingCase{"NumbersAndBytes", "HKCR { A { val a = d '0' val b = d 0XfFfFfFfF val c = d '0x0000000010' "
                                        "val d = b '' val e = B '0aFF' } }",
                     "1 HKCR\n  1 [A]\n    1 val [a] = d:00000000\n    1 val [b] = d:ffffffff\n"
                     "    1 val [c] = d:10000000\n    1 val [d] = b:\n    1 val [e] = b:0aff\n"},
        SpellingCase{"SeveralRootsByEitherName", "HKEY_CLASSES_ROOT { }\r\nHKEY_CURRENT_USER {\r\n A }\r\nHKCU { }",
                     "1 HKCR\n2 HKCU\n  3 [A]\n4 HKCU\n"},
        SpellingCase{"QuotedTextSpansLines", "HKCR {\n A = s 'one\ntwo'\n B }",
                     "1 HKCR\n  2 [A] = 'one\ntwo'\n  4 [B]\n"}),
    [](const ::testing::TestParamInfo<SpellingCase>& test) { return test.param.name; });

// One script with a single root and a single key, whose default value is compared unit by unit
// instead of through an outline.
struct TextCase {
  const char* name;
  // A std::string and not a char pointer, because the EndsAtNul script has a NUL in the middle.
  std::string script;
  Replacements replacements;
  std::u16string value;  // the default value of the one key
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ScriptText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ScriptText, BecomesTheValueWritten) {
  RegistryScript tree;
  ScriptError error;
  ASSERT_TRUE(comkit::ParseRegistryScript(GetParam().script, GetParam().replacements, tree, error))
      << error.ToString();
  // These stop the test before the indexing below if the tree has another shape. Each case must
  // also give its key a default value, since the optional is dereferenced unchecked.
  ASSERT_EQ(tree.roots.size(), 1u);
  ASSERT_EQ(tree.roots[0].children.size(), 1u);
  const ScriptValue& value = *tree.roots[0].children[0].value;
  ASSERT_EQ(value.type, REG_SZ);
  std::u16string expected = GetParam().value;
  // The parser stores the closing NUL as part of the data, so the expected text needs one as well.
  expected += u'\0';
  EXPECT_EQ(value.data.size(), expected.size() * 2);
  EXPECT_EQ(std::memcmp(value.data.data(), expected.data(), value.data.size()), 0);
}

// In Windows1252WhenNotUtf8 the lone byte E9 is not valid UTF-8, so the whole script is read as
// Windows-1252, where 80 is the euro sign. EndsAtNul has an unclosed HKLM block after the NUL,
// which must not be read. ReplacementsAnywhere takes even the type letter from %T%; in its text
// %APPID% gives nothing and the four percent signs left give two. A replaced text is not scanned
// again, so the %APPID% inside a module path stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptText,
    ::testing::Values(
        TextCase{"Utf8", "HKCR { A = s 'caf\xC3\xA9 \xE2\x82\xAC' }", {}, u"caf\u00E9 \u20AC"},
        TextCase{"Utf8AfterByteOrderMark", "\xEF\xBB\xBFHKCR { A = s '\xC3\xA9' }", {}, u"\u00E9"},
        TextCase{"Windows1252WhenNotUtf8", "HKCR { A = s 'caf\xE9 \x80' }", {}, u"caf\u00E9 \u20AC"},
        TextCase{"EndsAtNul", std::string("HKCR { A = s 'x' }") + '\0' + "HKLM {", {}, u"x"},
        TextCase{"ReplacementQuotesDoubled", "HKCR { A = s '%MODULE%' }", {{u"MODULE", u"/o'neil/''.so"}},
                 u"/o'neil/''.so"},
        TextCase{"ReplacementNameInAnyCase", "HKCR { A = s '%module%' }", {{u"MODULE", u"/x.so"}}, u"/x.so"},
        TextCase{"ReplacementNotReplacedAgain", "HKCR { A = s '%MODULE%' }",
                 {{u"MODULE", u"/%APPID%/x.so"}, {u"APPID", u"no"}}, u"/%APPID%/x.so"},
        TextCase{"ReplacementsAnywhere", "HKCR { A = %T% '%APPID%%%%%' }", {{u"T", u"s"}, {u"APPID", u""}},
                 u"%%"},
        TextCase{"EmptyReplacement", "HKCR { A = s 'x%APPID%y' }", {{u"APPID", u""}}, u"xy"}),
    [](const ::testing::TestParamInfo<TextCase>& test) { return test.param.name; });

TEST(ScriptParser, LeavesTheTreeEmptyOnError) {
  RegistryScript tree;
  ScriptError error;
  // The HKCR block is complete before the error in HKCU, yet it must not stay in the tree either.
  EXPECT_FALSE(comkit::ParseRegistryScript("HKCR { A } HKCU { B = }", {}, tree, error));
  EXPECT_TRUE(tree.roots.empty());
  EXPECT_EQ(error.ToString(), "line 1: expected a value type s, d or b, found '}'");
}

}  // namespace
}  // namespace vantrel::testing
