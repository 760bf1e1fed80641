// The control's stored values and what the panel makes of them: the defaults, the range bounds
// filling their placeholders, the flags, the ANSI conversion and its limit, the index rule, the
// links and the arrow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/quote_site.h"
#include "details/control/panel_content.h"
#include "details/control/tessaly_values.h"
#include "details/res/resource_ids.h"

namespace details_test {
namespace {

using vantrel::UniqueBstr;
using vantrel::details::FlagField;
using vantrel::details::PanelLabels;
using vantrel::details::PanelLinks;
using vantrel::details::RangeBound;
using vantrel::details::TessalyValues;
using vantrel::details::TextField;

// The temporary BSTR lives until the end of the full expression, so it is valid for the whole call
// and is freed afterwards. PutText has to keep its own copy of the text.
HRESULT Put(TessalyValues& values, TextField field, std::u16string_view text) {
  return values.PutText(field, UniqueBstr(text).get());
}
// The type of the enum picks the overload: a RangeBound goes to PutBound, which fills a
// placeholder in a range where PutText replaces a whole value.
HRESULT Put(TessalyValues& values, RangeBound bound, std::u16string_view text) {
  return values.PutBound(bound, UniqueBstr(text).get());
}

// The label texts by id, in the order the panel sets them.
std::vector<std::pair<int, std::string>> Labels(const TessalyValues& values) {
  // Each text is copied into its own string, so a list taken before a put can still be compared
  // with one taken after it.
  std::vector<std::pair<int, std::string>> labels;
  for (const auto& label : PanelLabels(values)) labels.emplace_back(label.id, std::string(label.text));
  return labels;
}

// Covers the state before any put. The ranges start as templates and not as "N.A.", because later
// puts work by replacing {LOW} and {HIGH} in them.
TEST(TessalyValues, StartWithTheNotAvailableTextsAndBothRangeTemplates) {
  const TessalyValues values;
  EXPECT_EQ(Labels(values), (std::vector<std::pair<int, std::string>>{{IDC_CURPRICE, "N.A."},
                                                                       {IDC_PRICECHG, "N.A.(N.A)"},
                                                                       {IDC_VOLUME, "N.A."},
                                                                       {IDC_OPENPRICE, "N.A."},
                                                                       {IDC_BIDPRICE, "N.A."},
                                                                       {IDC_ASKPRICE, "N.A."},
                                                                       {IDC_DAYRANGE, "{LOW} - {HIGH}"},
                                                                       {IDC_WK52RANGE, "{LOW} - {HIGH}"}}));
  EXPECT_EQ(values.Text(TextField::Symbol), "");
  EXPECT_EQ(values.Text(TextField::YearReturn), "N.A.");
  EXPECT_EQ(values.FlagValue(FlagField::PriceUp), 1);
  EXPECT_EQ(values.FlagValue(FlagField::IsIndex), 0);
  // PriceUp starts at 1, so a fresh control shows the up arrow. The braces give the resource id
  // the same type as the function's result.
  EXPECT_EQ(vantrel::details::ArrowResourceId(values), UINT{IDR_ARROW_UP});
  const auto links = PanelLinks(values);
  EXPECT_EQ(links[0].text, "Chart Builder for ");
  // Only the end of the address is checked here, as the site in front comes from elsewhere. The
  // symbol is still empty, so the address stops right after the equals sign.
  EXPECT_TRUE(links[0].url.ends_with("/apps/cbuilder?ticker1=")) << links[0].url;
  EXPECT_EQ(links[1].text, "Recent news for ");
  EXPECT_TRUE(links[1].url.ends_with("/apps/news?pid=conews&tkr=")) << links[1].url;
}

// The puts are applied in the order given. Each case states both ranges, so a bound that lands in
// the wrong one fails even if the right one looks correct.
struct RangeCase {
  const char* name;
  std::vector<std::pair<RangeBound, std::u16string>> puts;
  std::string dayRange;
  std::string wk52Range;
};

class RangePuts : public ::testing::TestWithParam<RangeCase> {};

// The first case runs "{LOW} - {HIGH}" to "10.5 - {HIGH}" and then to "10.5 - 12". The second low,
// 9, finds no {LOW} left and changes nothing, yet the put still returns S_OK.
TEST_P(RangePuts, FillTheirPlaceholdersOnce) {
  TessalyValues values;
  for (const auto& [bound, text] : GetParam().puts) ASSERT_EQ(Put(values, bound, text), S_OK);
  EXPECT_EQ(values.DayRange(), GetParam().dayRange);
  EXPECT_EQ(values.Wk52Range(), GetParam().wk52Range);
}

using enum RangeBound;
// In the case with the other placeholder, the low "{HIGH}x" gives "{HIGH}x - {HIGH}", and the high
// 7 then replaces both to give "7x - 7". The lambda at the end names each test after its case, so
// the names must be unique and made of characters that are valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangePuts,
    ::testing::Values(
        RangeCase{"BothBoundsThenASecondLow", {{LowPrice, u"10.5"}, {HighPrice, u"12"}, {LowPrice, u"9"}},
                  "10.5 - 12", "{LOW} - {HIGH}"},
        RangeCase{"OnlyTheLow", {{LowPrice, u"10.5"}}, "10.5 - {HIGH}", "{LOW} - {HIGH}"},
        RangeCase{"TheWeekRangeApart", {{Wk52High, u"80"}, {Wk52Low, u"40"}}, "{LOW} - {HIGH}", "40 - 80"},
        // Every occurrence, and the other bound's placeholder inside a value is filled later.
        RangeCase{"AValueCarryingTheOtherPlaceholder", {{LowPrice, u"{HIGH}x"}, {HighPrice, u"7"}}, "7x - 7",
                  "{LOW} - {HIGH}"},
        // Scanning resumes after the inserted value, so its own placeholder stays for a later put.
        RangeCase{"AValueCarryingItsOwnPlaceholder", {{Wk52Low, u"a{LOW}"}}, "{LOW} - {HIGH}", "a{LOW} - {HIGH}"},
        RangeCase{"AnEmptyValueRemovesThePlaceholder", {{HighPrice, u""}, {HighPrice, u"5"}}, "{LOW} - ",
                  "{LOW} - {HIGH}"}),
    [](const ::testing::TestParamInfo<RangeCase>& param) { return std::string(param.param.name); });

// By COM convention a null BSTR means an empty string, so these puts succeed. For a bound this
// uses up the placeholder: "{LOW} - {HIGH}" becomes " - {HIGH}", and a later low would have
// nowhere to go.
TEST(TessalyValues, NullBstrsStoreEmptyTexts) {
  TessalyValues values;
  ASSERT_EQ(values.PutText(TextField::CurPrice, nullptr), S_OK);
  ASSERT_EQ(values.PutBound(LowPrice, nullptr), S_OK);
  EXPECT_EQ(values.Text(TextField::CurPrice), "");
  EXPECT_EQ(values.DayRange(), " - {HIGH}");
}

TEST(TessalyValues, TextsGoToTheAnsiCodePageWithTheSpacesItLacksBestFit) {
  TessalyValues values;
  // A French grouping: narrow no-break spaces become 1252's no-break space; a CJK character, '?'.
  ASSERT_EQ(Put(values, TextField::Volume, u"1\u202F234\u202F567"), S_OK);
  // The literal is split because a hex escape takes in every hex digit after it: "\xA0234" would
  // be read as one oversized character. Each narrow space has become the single byte A0.
  EXPECT_EQ(values.Text(TextField::Volume), "1\xA0" "234\xA0" "567");
  ASSERT_EQ(Put(values, TextField::Symbol, u"\u00C9T\u4E2D"), S_OK);
  // É exists in code page 1252 as the byte C9, and the CJK character becomes '?'. No split is
  // needed here, since T isn't a hex digit.
  EXPECT_EQ(values.Text(TextField::Symbol), "\xC9T?");
}

TEST(TessalyValues, RefuseTextsPastTheLimitAndKeepTheValue) {
  TessalyValues values;
  ASSERT_EQ(Put(values, TextField::OpenPrice, u"3.5"), S_OK);
  // A nine takes one byte in the ANSI code page, so the length in characters equals the length in
  // bytes and this text sits exactly on the limit.
  const std::u16string longest(vantrel::details::kMaxPutBytes, u'9');
  EXPECT_EQ(Put(values, TextField::OpenPrice, longest + u"9"), E_OUTOFMEMORY);
  EXPECT_EQ(values.Text(TextField::OpenPrice), "3.5");
  // A refused bound must leave its placeholder in place, so that a shorter value can still fill it
  // later.
  EXPECT_EQ(Put(values, HighPrice, longest + u"9"), E_OUTOFMEMORY);
  EXPECT_EQ(values.DayRange(), "{LOW} - {HIGH}");
  EXPECT_EQ(Put(values, TextField::OpenPrice, longest), S_OK);
  EXPECT_EQ(values.Text(TextField::OpenPrice).size(), vantrel::details::kMaxPutBytes);
}

// The put limit covers the incoming text, but a short value can still grow the range a great deal
// when it replaces many placeholders. This test reaches that second limit with a value of only 100
// characters.
TEST(TessalyValues, RefuseAFillThatWouldGrowTheRangePastItsLimit) {
  TessalyValues values;
  std::u16string manyHighs;
  while (manyHighs.size() + 6 <= vantrel::details::kMaxPutBytes) manyHighs += u"{HIGH}";
  // The range now holds the whole run of placeholders plus " - {HIGH}", which is already longer
  // than kMaxPutBytes. That it is accepted shows that a range's limit is larger than that of a
  // single put.
  ASSERT_EQ(Put(values, LowPrice, manyHighs), S_OK);
  const std::string before = values.DayRange();
  // Each six-character {HIGH} would become 100 characters, a growth of 94 for each occurrence.
  EXPECT_EQ(Put(values, HighPrice, std::u16string(100, u'1')), E_OUTOFMEMORY);
  // The fill is all or nothing: the refused put hasn't replaced even the first placeholder.
  EXPECT_EQ(values.DayRange(), before);
  // A one-character value makes the range shorter, so the same put now succeeds and every {HIGH}
  // is gone.
  EXPECT_EQ(Put(values, HighPrice, u"1"), S_OK);
  EXPECT_EQ(values.DayRange().find("{HIGH}"), std::string::npos);
}

TEST(TessalyValues, GetsReturnNewCopies) {
  TessalyValues values;
  ASSERT_EQ(Put(values, TextField::Symbol, u"IBM:US"), S_OK);
  // ½ is in code page 1252, so it survives the way into the ANSI store and back to UTF-16
  // unchanged.
  ASSERT_EQ(Put(values, LowPrice, u"1\u00BD"), S_OK);
  UniqueBstr symbol;
  UniqueBstr low;
  UniqueBstr high;
  ASSERT_EQ(values.GetText(TextField::Symbol, symbol.put()), S_OK);
  EXPECT_EQ(symbol.view(), u"IBM:US");
  // A bound is not kept: its get reads the range it went into.
  ASSERT_EQ(values.GetBound(LowPrice, low.put()), S_OK);
  ASSERT_EQ(values.GetBound(HighPrice, high.put()), S_OK);
  // The high has not been put yet, so both gets return the range with its {HIGH} still open.
  EXPECT_EQ(low.view(), u"1\u00BD - {HIGH}");
  EXPECT_EQ(high.view(), low.view());
  // Equal text but different pointers: each get allocates a new BSTR that belongs to its caller.
  // Handing out a shared one would make the two owners here free it twice.
  EXPECT_NE(high.get(), low.get());
  EXPECT_EQ(values.GetText(TextField::CurPrice, nullptr), E_POINTER);
}

// One flag value with what it leads to: the stored number, the arrow and the colour of the price
// change. The same value is put into both flags.
struct FlagCase {
  const char* name;
  VARIANT_BOOL put;
  LONG stored;
  UINT arrow;
  COLORREF changeColour;
};

class FlagPuts : public ::testing::TestWithParam<FlagCase> {};

// VARIANT_BOOL is a signed 16-bit type, so VARIANT_TRUE is -1 and must be stored as the LONG -1,
// not as 65535. Code that compares a stored flag with 1 would miss it, so the test is for
// non-zero.
TEST_P(FlagPuts, AreSignExtendedAndTrueWhenNotZero) {
  TessalyValues values;
  ASSERT_EQ(values.PutFlag(FlagField::PriceUp, GetParam().put), S_OK);
  ASSERT_EQ(values.PutFlag(FlagField::IsIndex, GetParam().put), S_OK);
  EXPECT_EQ(values.FlagValue(FlagField::PriceUp), GetParam().stored);
  EXPECT_EQ(values.FlagValue(FlagField::IsIndex), GetParam().stored);
  EXPECT_EQ(vantrel::details::ArrowResourceId(values), GetParam().arrow);
  EXPECT_EQ(vantrel::details::PriceChangeColour(values), GetParam().changeColour);
}

// 1 and -1 lead to the same up arrow and green. Only zero gives the down arrow and red.
INSTANTIATE_TEST_SUITE_P(Values, FlagPuts,
                         ::testing::Values(FlagCase{"One", 1, 1, IDR_ARROW_UP, RGB(0, 128, 0)},
                                           FlagCase{"VariantTrue", VARIANT_TRUE, -1, IDR_ARROW_UP, RGB(0, 128, 0)},
                                           FlagCase{"Zero", 0, 0, IDR_ARROW_DOWN, RGB(200, 0, 0)}),
                         [](const ::testing::TestParamInfo<FlagCase>& param) { return std::string(param.param.name); });

class IndexRule : public ::testing::TestWithParam<VARIANT_BOOL> {};

// Fills each shown value first and sets the flag last, so the hiding has to happen when the labels
// are made and not when a text is put. The day's range stays visible for an index too.
TEST_P(IndexRule, HidesVolumeBidAskAndTheWeekRangeOfAnIndex) {
  TessalyValues values;
  // The first entry spells out std::pair and so fixes the element type, which the bare braces
  // after it then take on.
  for (const auto& [field, text] : {std::pair{TextField::CurPrice, u"101.25"}, {TextField::PriceChg, u"+1.25(+1.25%)"},
                                    {TextField::Volume, u"12,345"}, {TextField::OpenPrice, u"100.00"},
                                    {TextField::BidPrice, u"101.20"}, {TextField::AskPrice, u"101.30"}})
    ASSERT_EQ(Put(values, field, text), S_OK);
  for (const auto& [bound, text] : {std::pair{LowPrice, u"99.5"}, {HighPrice, u"102"}, {Wk52Low, u"80"}, {Wk52High, u"120"}})
    ASSERT_EQ(Put(values, bound, text), S_OK);
  ASSERT_EQ(values.PutFlag(FlagField::IsIndex, GetParam()), S_OK);
  // Uses the same non-zero rule as the control, so 1 and VARIANT_TRUE both expect the hidden
  // labels.
  const bool index = GetParam() != 0;
  EXPECT_EQ(Labels(values), (std::vector<std::pair<int, std::string>>{
                                {IDC_CURPRICE, "101.25"},
                                {IDC_PRICECHG, "+1.25(+1.25%)"},
                                {IDC_VOLUME, index ? "N.A." : "12,345"},
                                {IDC_OPENPRICE, "100.00"},
                                {IDC_BIDPRICE, index ? "N.A." : "101.20"},
                                {IDC_ASKPRICE, index ? "N.A." : "101.30"},
                                {IDC_DAYRANGE, "99.5 - 102"},
                                {IDC_WK52RANGE, index ? "N.A." : "80 - 120"}}));
}

INSTANTIATE_TEST_SUITE_P(Flags, IndexRule, ::testing::Values(VARIANT_BOOL{0}, VARIANT_BOOL{1}, VARIANT_TRUE));

// Takes the labels and links before the put and compares them afterwards. The value can be read
// back through Text, but it must not leak into anything the panel draws.
TEST(TessalyValues, YearReturnIsStoredAndShownNowhere) {
  TessalyValues values;
  const auto before = Labels(values);
  const auto linksBefore = PanelLinks(values);
  ASSERT_EQ(Put(values, TextField::YearReturn, u"+12.5%"), S_OK);
  EXPECT_EQ(values.Text(TextField::YearReturn), "+12.5%");
  EXPECT_EQ(Labels(values), before);
  EXPECT_EQ(PanelLinks(values)[0].url, linksBefore[0].url);
  EXPECT_EQ(PanelLinks(values)[1].text, linksBefore[1].text);
}

// Here shown is the symbol in ANSI bytes as the link text has it, and inUrl is the same symbol
// percent-encoded for the query.
struct LinkCase {
  const char* name;
  std::u16string symbol;
  std::string shown;
  std::string inUrl;
};

class PanelLinkTexts : public ::testing::TestWithParam<LinkCase> {};

// The expected addresses are built from QuoteSiteBaseUrl itself, so the test follows the
// configured site and checks only the path and the query added to it.
TEST_P(PanelLinkTexts, ShowTheSymbolAndCarryItEncodedOnTheQuoteSite) {
  TessalyValues values;
  ASSERT_EQ(Put(values, TextField::Symbol, GetParam().symbol), S_OK);
  const std::string site = vantrel::QuoteSiteBaseUrl();
  ASSERT_TRUE(site.starts_with("http://")) << site;
  const auto links = PanelLinks(values);
  EXPECT_EQ(links[0].id, IDC_CHART_LINK);
  EXPECT_EQ(links[0].text, "Chart Builder for " + GetParam().shown);
  EXPECT_EQ(links[0].url, site + "/apps/cbuilder?ticker1=" + GetParam().inUrl);
  EXPECT_EQ(links[1].id, IDC_NEWS_LINK);
  EXPECT_EQ(links[1].text, "Recent news for " + GetParam().shown);
  EXPECT_EQ(links[1].url, site + "/apps/news?pid=conews&tkr=" + GetParam().inUrl);
}

// Left as it is, "A&B#C" would end the ticker at A, start a second parameter and cut the rest off
// as a fragment, hence %26 and %23. The colon in IBM:US stays unencoded. É is encoded from its one
// ANSI byte as %C9, not from its two UTF-8 bytes as %C3%89.
INSTANTIATE_TEST_SUITE_P(Symbols, PanelLinkTexts,
                         ::testing::Values(LinkCase{"SourceKeyStays", u"IBM:US", "IBM:US", "IBM:US"},
                                           LinkCase{"NoSecondParameterOrFragment", u"A&B#C", "A&B#C", "A%26B%23C"},
                                           LinkCase{"CaretAndBlank", u"^DJI x", "^DJI x", "%5EDJI%20x"},
                                           LinkCase{"AnsiLetter", u"\u00C9T", "\xC9T", "%C9T"}),
                         [](const ::testing::TestParamInfo<LinkCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace details_test
