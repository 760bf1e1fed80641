// A script that is malformed, or fails part-way, names its line and leaves the registry as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/comerrors.h"
#include "platform/comkit/registrar/registrar.h"
#include "tests/registrar/class_scripts.h"
#include "tests/registrar/private_registry.h"

namespace vantrel::testing {
namespace {

using comkit::Replacements;
using comkit::RunRegistryScript;

// The module path holds a line break, so a line number after it shows which lines are counted.
const Replacements kReplacements = {{u"MODULE", u"/opt/odd\nfolder/o'neil.so"},
                                    {u"APPID", u""},
                                    {u"HUGE", std::u16string(comkit::kMaxExpandedChars / 2, u'x')}};

std::string Nested(int keys) {
  std::string script = "HKCR {\n";
  for (int i = 0; i < keys; ++i) script += "K" + std::to_string(i) + " {\n";
  return script + std::string(static_cast<std::size_t>(keys) + 1, '}');
}

// One bad script with the line its error must name and a piece of the message. The name becomes
// part of the test's name, so it must be unique and made of letters and digits.
struct MalformedCase {
  const char* name;
  std::string script;
  int line;  // 0: the error concerns the whole text
  const char* says;
};

std::vector<MalformedCase> MalformedCases() {
  return {
      {"Empty", "", 1, "expected a root key (HKCR or HKCU), found the end of the script"},
      {"HiveNotHeld", "HKCR { }\n\nHKLM { Software }", 3, "HKLM is a hive this registry does not hold"},
      {"QuotedRoot", "'HKCR' { }", 1, "expected a root key"},
      {"RootWithoutBraces", "HKCR\nFoo = s 'x'", 2, "expected '{' after the root key, found 'Foo'"},
      {"ExtraCloseBrace", "HKCR\n{\n}\n}", 4, "expected a root key (HKCR or HKCU), found '}'"},
      {"UnclosedBrace", "HKCR\n{\n  Foo\n  {\n    Bar\n}\n", 2, "expected a '}' for the '{' on this line"},
      {"UnclosedQuote", "HKCR\n{\n  Foo = s 'never\n  closed\n}\n", 3, "expected a closing '"},
      {"UnclosedQuoteAfterRoot", "HKCR { }\n'", 2, "expected a closing '"},
      {"UnknownType", "HKCR\n{\n  Foo = m 'a'\n}", 3, "expected a value type s, d or b, found 'm'"},
      {"MissingText", "HKCR\n{\n  Foo = s\n}", 4, "expected the value's text after its type, found '}'"},
      {"ValWithoutEquals", "HKCR\n{\n  Foo\n  {\n    val Bar s 'x'\n  }\n}", 5, "expected '=' and the value"},
      {"ValWithoutName", "HKCR\n{\n  val = s 'x'\n}", 3, "expected a value name after val, found '='"},
      {"NumberTooLarge", "HKCR\n{\n  Foo\n  {\n    val N = d '4294967296'\n  }\n}", 5, "32-bit number"},
      {"NumberNotHex", "HKCR { Foo {\n val N = d '0x1G' } }", 2, "found '0x1G'"},
      {"NumberNegative", "HKCR { Foo {\n val N = d '-1' } }", 2, "32-bit number"},
      {"BytesOdd", "HKCR { Foo {\n\n val B = b 'abc' } }", 3, "pairs of hexadecimal digits"},
      {"TwoMarks", "HKCR\n{\n  NoRemove ForceRemove Foo\n}", 3, "found the keyword ForceRemove"},
      {"DeleteWithBlock", "HKCR\n{\n  Delete Foo\n  {\n  }\n}", 4, "a Delete key takes no value and no subkeys"},
      {"DeleteWithValue", "HKCR\n{\n  Delete Foo = s 'x'\n}", 3, "a Delete key takes no value"},
      {"BackslashInKeyName", "HKCR\n{\n  'CLSID\\{x}' = s 'y'\n}", 3, "holds a backslash"},
      {"EmptyKeyName", "HKCR\n{\n  NoRemove CLSID\n  {\n    '' = s 'y'\n  }\n}", 5, "may not be empty"},
      {"EqualsInsteadOfKey", "HKCR\n{\n  = s 'x'\n}", 3, "expected a key name, val or '}', found '='"},
      {"UnknownReplacement", "HKCR\n{\n\n  Foo = s '%NOPE%'\n}", 4, "unknown replacement %NOPE%"},
      {"LonePercent", "HKCR\n{\n  Foo = s '50% off'\n}", 3, "expected a closing %"},
      {"LinesCountedAsWritten", "HKCR\n{\n  Foo = s '%MODULE%'\n  Bar = x ''\n}", 4, "value type"},
      {"TooDeep", Nested(comkit::kMaxNesting), comkit::kMaxNesting + 1, "nested deeper than 64 levels"},
      {"GrowsTooLarge", "HKCR\n{\n  A = s '%HUGE%'\n  B = s '%HUGE%'\n}", 4, "grows past"},
      {"TooLong", std::string(comkit::kMaxScriptBytes + 1, ' '), 0, "longer than"},
  };
}

// GoogleTest finds this by argument-dependent lookup and prints the short name; otherwise a
// failure would dump the raw bytes of the struct.
void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

// PrivateRegistry already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class MalformedScript : public PrivateRegistry, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedScript, NamesItsLineAndChangesNothing) {
  const MalformedCase& c = GetParam();
  // Fills both hives first, so that a change made before the error was found would show as a
  // difference between the dumps.
  ASSERT_EQ(RunRegistryScript(kPluginScript, true, kReplacements), S_OK);
  CreateKey(HKEY_CURRENT_USER, u"Software\\Vantrel", u"settings");
  const std::string before = DumpRegistry();
  // Removal has to reject the same scripts with the same errors as registration, and must not
  // delete the plug-in's keys on the way.
  for (const bool registering : {true, false}) {
    std::string error;
    EXPECT_EQ(RunRegistryScript(c.script, registering, kReplacements, &error), DISP_E_EXCEPTION);
    const std::string where = c.line > 0 ? "line " + std::to_string(c.line) + ": " : "";
    EXPECT_EQ(error.substr(0, where.size()), where) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    if (c.line == 0) {
      EXPECT_NE(error.substr(0, 5), "line ") << error;
    }
    EXPECT_EQ(DumpRegistry(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedScript, ::testing::ValuesIn(MalformedCases()),
                         [](const ::testing::TestParamInfo<MalformedCase>& test) { return test.param.name; });

// A script that reads well but that the registry refuses part-way: everything before the refusal
// is rolled back.
class FailingRun : public PrivateRegistry, public ::testing::WithParamInterface<bool> {};

// Here the script parses, so the failure comes from a registry call in the middle of the run. The
// HRESULT therefore carries the registry's own error rather than DISP_E_EXCEPTION.
TEST_P(FailingRun, RollsBackWhatItChangedBefore) {
  const bool registering = GetParam();
  ASSERT_EQ(RunRegistryScript(kPluginScript, true, kReplacements), S_OK);
  CreateKey(HKEY_CURRENT_USER, u"Software");
  const std::string before = DumpRegistry();
  // By the refused value name, registration has rewritten the plug-in's keys and removal has
  // deleted them.
  const std::string tooLong(vantrel::kMaxValueNameChars + 1, 'v');
  const std::string script = std::string(kPluginScript) + "HKCU\n{\n  NoRemove Software\n  {\n    val " + tooLong +
                             " = s 'x'\n  }\n}\n";
  std::string error;
  // The module path differs from the one registered above. With the same path, a rewrite that was
  // not rolled back would leave an equal dump and go unnoticed.
  EXPECT_EQ(RunRegistryScript(script, registering, {{u"MODULE", u"/elsewhere.so"}, {u"APPID", u""}}, &error),
            HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(error.substr(0, 8), "line 33:") << error;
  EXPECT_EQ(DumpRegistry(), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, FailingRun, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& test) {
                           return test.param ? "Registering" : "Removing";
                         });

}  // namespace
}  // namespace vantrel::testing
