// The options page driven by fed clicks and keys: composing and finding rows, the buttons'
// states, moving and removing rows, and Apply writing the list back to the plug-in.
#include <string>
#include <vector>

#include "tests/setup/page_fixture.h"

namespace setup_test {
namespace {

using Strings = std::vector<std::u16string>;
constexpr int kIndexKey = 10;  // "IND", the last source key

// Add appends at the bottom, empties the edit box and thereby disables itself again. Neither the
// plug-in nor the page's dirty state changes until Apply.
TEST_F(OptionsPageTest, TypingATickerAndPressingAddAppendsItWithTheKeyUpperCased) {
  Open(u"SPX:IND");
  EXPECT_EQ(plugin_->reads, 1);
  EXPECT_FALSE(Enabled(IDC_ADD)) << "nothing typed yet";
  Type(u"ibm");
  EXPECT_TRUE(Enabled(IDC_ADD));
  Click(IDC_ADD);
  EXPECT_EQ(Rows(), (Strings{u"SPX:IND", u"IBM:US"}));
  EXPECT_TRUE(Selected().empty()) << "the new row is not selected";
  EXPECT_EQ(GetWindowTextLengthW(Item(IDC_SYMBOL_EDIT)), 0);
  EXPECT_FALSE(Enabled(IDC_ADD));
  EXPECT_TRUE(plugin_->writes.empty()) << "only Apply writes";
  EXPECT_EQ(Page()->IsPageDirty(), S_FALSE) << "edits leave the page clean";
}

TEST_F(OptionsPageTest, AddingARowThatIsThereSelectsItInsteadAlongsideTheSelection) {
  Open(u"IBM:US,MSFT:US,X:LN");
  ClickRow(0);
  Type(u"ibm");
  Click(IDC_ADD);
  // The string is shown in reverse, so IBM:US stands in row 2. The typed "ibm" composes to IBM:US
  // and is found there, and row 0, clicked before, keeps its selection.
  EXPECT_EQ(Rows(), (Strings{u"X:LN", u"MSFT:US", u"IBM:US"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
  EXPECT_FALSE(Enabled(IDC_ADD));
  EXPECT_EQ(GetWindowTextLengthW(Item(IDC_SYMBOL_EDIT)), 0);
  EXPECT_TRUE(Enabled(IDC_REMOVE));
  EXPECT_FALSE(Enabled(IDC_MOVE_UP)) << "two rows are selected";
}

// One run of Add: the plug-in's starting string, the text typed, the source key's index, and the
// rows and selection that must result. PrintTo makes a failure show the case's name instead of raw
// bytes.
struct ComposeCase {
  const char* name;
  std::u16string rows;  // the plug-in's string
  std::u16string typed;
  int key;
  Strings after;
  std::vector<int> selected;
  friend void PrintTo(const ComposeCase& c, std::ostream* os) { *os << c.name; }
};

class OptionsPageCompose : public OptionsPageTest, public ::testing::WithParamInterface<ComposeCase> {};

TEST_P(OptionsPageCompose, AddComposesOrFindsTheRow) {
  const ComposeCase& c = GetParam();
  Open(c.rows);
  // Key 0 is the one selected when the page opens, so those cases leave the drop-down list alone.
  if (c.key != 0) ChooseKey(c.key);
  Type(c.typed);
  Click(IDC_ADD);
  EXPECT_EQ(Rows(), c.after);
  EXPECT_EQ(Selected(), c.selected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsPageCompose,
    ::testing::Values(
        ComposeCase{"BlanksStay", u"", u" ibm ", 0, {u" IBM :US"}, {}},
        ComposeCase{"OnlyAToZAreUpperCased", u"", u"b\u00e9t\u00e4-1.x", 0, {u"B\u00e9T\u00e4-1.X:US"}, {}},
        ComposeCase{"ACommaMakesOneRow", u"", u"a,b", 0, {u"A,B:US"}, {}},
        ComposeCase{"ARowThatBeginsWithTheTextIsFound", u"A:USB:US", u"a", 0, {u"A:USB:US"}, {0}},
        ComposeCase{"TheSearchIgnoresCase", u"ibm:us", u"IBM", 0, {u"ibm:us"}, {0}},
        ComposeCase{"TheTopRowIsSearchedLast", u"IBM:US,IBM:USX", u"ibm", 0, {u"IBM:USX", u"IBM:US"}, {1}},
        ComposeCase{"TheIndexKeyComposesTickerColonInd", u"IBM:US", u"spx", kIndexKey, {u"IBM:US", u"SPX:IND"}, {}},
        ComposeCase{"AnotherKeyIsAnotherRow", u"IBM:US", u"ibm", 8, {u"IBM:US", u"IBM:LN"}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

// Opening reverses the string and Apply reverses the rows again, so an untouched list is written
// back exactly as it was read.
TEST_F(OptionsPageTest, TheListShowsTheStringReversedAndAnUnchangedApplyWritesItBack) {
  Open(u"IBM:US,SPX:IND");
  EXPECT_EQ(Rows(), (Strings{u"SPX:IND", u"IBM:US"}));
  EXPECT_EQ(Page()->Apply(), S_OK);
  EXPECT_EQ(plugin_->writes, (Strings{u"IBM:US,SPX:IND"}));
}

// Add treats "a,b" as one ticker and makes the single row A,B:US. The comma separates rows only in
// the plug-in's string, so the next Activate reads "A" and "B:US" and shows them in reverse, the
// first one without a source key.
TEST_F(OptionsPageTest, ACommaTypedSplitsIntoTwoRowsAfterApplyAndANewActivate) {
  Open(u"");
  Type(u"a,b");
  Click(IDC_ADD);
  EXPECT_EQ(Page()->Apply(), S_OK);
  EXPECT_EQ(plugin_->writes, (Strings{u"A,B:US"}));
  Close();
  Open(plugin_->symbols);
  EXPECT_EQ(plugin_->reads, 2);
  EXPECT_EQ(Rows(), (Strings{u"B:US", u"A"}));
}

TEST_F(OptionsPageTest, ANullStringShowsAnEmptyList) {
  // With this set the fake answers null whatever its string holds, so the text given to Open never
  // reaches the page.
  plugin_->nullString = true;
  Open(u"IGNORED:US");
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(Enabled(IDC_REMOVE));
  EXPECT_FALSE(Enabled(IDC_MOVE_UP));
  EXPECT_FALSE(Enabled(IDC_MOVE_DOWN));
}

TEST_F(OptionsPageTest, RemovingEveryRowWritesAnEmptyString) {
  Open(u"A:US,B:US,C:US");
  ClickRow(0);
  // Shift is held only for the second click, which extends the selection from row 0 to row 2. It
  // is let go before Remove is clicked.
  vantrel::user::FeedKey(frame_, VK_SHIFT, true);
  ClickRow(2);
  vantrel::user::FeedKey(frame_, VK_SHIFT, false);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
  Click(IDC_REMOVE);
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(Enabled(IDC_REMOVE));
  EXPECT_EQ(Page()->Apply(), S_OK);
  EXPECT_EQ(plugin_->writes, (Strings{u""}));
}

TEST_F(OptionsPageTest, TwoSelectedRowsEnableRemoveOnlyAndRemoveDeletesBoth) {
  Open(u"A:US,B:US,C:US,D:US");
  EXPECT_FALSE(Enabled(IDC_REMOVE));
  ClickRow(1);
  EXPECT_TRUE(Enabled(IDC_MOVE_UP));
  EXPECT_TRUE(Enabled(IDC_MOVE_DOWN));
  ClickRow(3, true);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
  EXPECT_TRUE(Enabled(IDC_REMOVE));
  EXPECT_FALSE(Enabled(IDC_MOVE_UP));
  EXPECT_FALSE(Enabled(IDC_MOVE_DOWN));
  Click(IDC_REMOVE);
  // The rows were D, C, B, A. Rows 1 and 3 are C and A, so D and B remain, and with nothing
  // selected Remove goes grey.
  EXPECT_EQ(Rows(), (Strings{u"D:US", u"B:US"}));
  EXPECT_TRUE(Selected().empty());
  EXPECT_FALSE(Enabled(IDC_REMOVE));
}

// Follows one row from the top to the bottom and one step back: C B A, then B C A, then B A C,
// then B C A. Apply writes from the bottom up, which gives A, C, B. Clicks on a disabled button
// must leave the rows as they are.
TEST_F(OptionsPageTest, TheMoveButtonsStopAtTheEnds) {
  Open(u"A:US,B:US,C:US");  // rows C, B, A
  ClickRow(0);
  EXPECT_FALSE(Enabled(IDC_MOVE_UP));
  EXPECT_TRUE(Enabled(IDC_MOVE_DOWN));
  Click(IDC_MOVE_UP);  // disabled: nothing happens
  EXPECT_EQ(Rows(), (Strings{u"C:US", u"B:US", u"A:US"}));

  Click(IDC_MOVE_DOWN);
  EXPECT_EQ(Rows(), (Strings{u"B:US", u"C:US", u"A:US"}));
  EXPECT_EQ(Selected(), std::vector<int>{1}) << "the row stays selected at its new place";
  Click(IDC_MOVE_DOWN);
  EXPECT_EQ(Rows(), (Strings{u"B:US", u"A:US", u"C:US"}));
  EXPECT_EQ(Selected(), std::vector<int>{2});
  EXPECT_FALSE(Enabled(IDC_MOVE_DOWN));
  EXPECT_TRUE(Enabled(IDC_MOVE_UP));
  Click(IDC_MOVE_DOWN);
  EXPECT_EQ(Rows(), (Strings{u"B:US", u"A:US", u"C:US"}));

  Click(IDC_MOVE_UP);
  EXPECT_EQ(Rows(), (Strings{u"B:US", u"C:US", u"A:US"}));
  EXPECT_EQ(Page()->Apply(), S_OK);
  EXPECT_EQ(plugin_->writes, (Strings{u"A:US,C:US,B:US"}));
}

// Here the dirty state comes from Apply, not from editing. Each Apply sets it and notifies the
// site once more, even when nothing changed in between, and Deactivate does not clear it.
TEST_F(OptionsPageTest, EveryApplyMarksThePageDirtyAndTellsTheSite) {
  Open(u"A:US");
  Type(u"b");
  Click(IDC_ADD);
  EXPECT_EQ(Page()->IsPageDirty(), S_FALSE);
  EXPECT_TRUE(site_->changes.empty());
  EXPECT_EQ(Page()->Apply(), S_OK);
  EXPECT_EQ(Page()->IsPageDirty(), S_OK);
  EXPECT_EQ(Page()->Apply(), S_OK);
  EXPECT_EQ(Page()->IsPageDirty(), S_OK);
  EXPECT_EQ(site_->changes, (std::vector<DWORD>{PROPPAGESTATUS_DIRTY, PROPPAGESTATUS_DIRTY}));
  EXPECT_EQ(plugin_->writes, (Strings{u"B:US,A:US", u"B:US,A:US"})) << "the bottom row first";
  Close();
  EXPECT_EQ(Page()->IsPageDirty(), S_OK) << "for the rest of the page's life";
}

TEST_F(OptionsPageTest, AnObjectThatIsNoPluginLeavesTheListEmptyAndApplyWritesNowhere) {
  auto other = comkit::MakeObject<CRecordingSite>();
  IUnknown* objects[] = {static_cast<IPropertyPageSite*>(other.Get())};
  // This replaces the plug-in that SetUp handed over. The site object does not offer
  // IVantrelPlugin, so the page has nothing to read from or write to, although Apply still
  // succeeds and reports a change.
  ASSERT_EQ(Page()->SetObjects(1, objects), S_OK);
  Open(u"A:US");
  EXPECT_EQ(plugin_->reads, 0);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(SendMessageW(SourceBox(), CB_GETCOUNT, 0, 0), 11) << "the keys are there all the same";
  EXPECT_EQ(Page()->Apply(), S_OK);
  EXPECT_TRUE(plugin_->writes.empty());
  EXPECT_EQ(Page()->IsPageDirty(), S_OK);
  EXPECT_EQ(site_->changes, std::vector<DWORD>{PROPPAGESTATUS_DIRTY});
}

// Open is never called, so there is no list to read. Apply still succeeds and writes an empty
// string to the plug-in.
TEST_F(OptionsPageTest, ApplyWithoutADialogWritesAnEmptyList) {
  EXPECT_EQ(Page()->Apply(), S_OK);
  EXPECT_EQ(plugin_->writes, (Strings{u""}));
}

TEST_F(OptionsPageTest, HelpAnswersOutOfMemoryAndOpensNothing) {
  Open(u"A:US");
  // The list of top-level windows is compared before and after, so any help window that opened
  // would show up as a difference.
  const auto before = vantrel::user::TopLevelWindows();
  EXPECT_EQ(Page()->Help(u"/help"), E_OUTOFMEMORY);
  EXPECT_EQ(Page()->Help(nullptr), E_OUTOFMEMORY);
  Pump();
  EXPECT_EQ(vantrel::user::TopLevelWindows(), before);
}

TEST_F(OptionsPageTest, KeysAndMouseMessagesReachThePageThroughTranslateAccelerator) {
  Open(u"A:US,B:US");
  // The typed text matters for the Tab below: it enables Add, and Tab passes over disabled
  // controls.
  Type(u"x");
  // Tab from the edit box: Add, then the list.
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), Item(IDC_ADD));
  Press(VK_SPACE);
  EXPECT_EQ(Rows(), (Strings{u"B:US", u"A:US", u"X:US"}));
  // The message is built by hand and given straight to the page. It is neither a key nor a mouse
  // message, so the page must decline it with S_FALSE and leave it to the frame.
  MSG command{Dialog(), WM_COMMAND, IDC_ADD, 0, 0, {}};
  EXPECT_EQ(Page()->TranslateAccelerator(&command), S_FALSE);
}

}  // namespace
}  // namespace setup_test
