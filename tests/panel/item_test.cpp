// The rows: their lines, their drawing and what they do when the user acts on them.
#include "platform/com/bstr.h"
#include "platform/com/classes.h"
#include "platform/com/comerrors.h"
#include "platform/gdi/draw_log.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/user/frontend.h"
#include "plugin/quotes/quote_fetcher.h"
#include "tests/panel/panel_fixture.h"

namespace panel_test {
namespace {

// Puts recorders in place of the shell and the message box, so acting on a row opens no page and
// waits for no click, and the test can read what would have happened.
class ItemTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The recorders capture this fixture, so they must be gone before it is destroyed; TearDown
    // puts the previous ones back.
    previousShell_ = vantrel::shell::SetShellExecuteSink([this](const vantrel::shell::ShellExecuteCall& call) {
      opened_.push_back(Utf8(call.file));
      return true;
    });
    previousBox_ = vantrel::user::SetMessageBoxSink([this](HWND, std::u16string_view text, std::u16string_view caption,
                                                            UINT type) {
      // Text, caption and type joined by "|": a box with no caption and type 0 ends in "||0".
      boxes_.push_back(Utf8(text) + "|" + Utf8(caption) + "|" + std::to_string(type));
      return IDOK;
    });
  }
  void TearDown() override {
    vantrel::shell::SetShellExecuteSink(previousShell_);
    vantrel::user::SetMessageBoxSink(previousBox_);
    PanelTest::TearDown();
  }

  // A plug-in showing these symbols, with quotes already stored, rows rebuilt.
  Plugin Showing(std::u16string_view symbols) {
    // Sets just the symbols. A test that needs a price calls SetQuote and then Tick, which makes
    // the rows pick it up.
    Plugin plugin = MakePlugin();
    Watch(plugin, symbols);
    return plugin;
  }

  std::vector<std::string> opened_;
  std::vector<std::string> boxes_;

 private:
  vantrel::shell::ShellExecuteSink previousShell_;
  vantrel::user::MessageBoxSink previousBox_;
};

// One quote and the two lines expected from it. The mask marks values as not available: 0x006
// turns both the change and the percentage into "N.A." and leaves the price at 84.12.
struct LinesCase {
  const char* what;
  double price, change, percent;
  DWORD naMask;
  const char* title;
  const char* value;
};

class ItemLinesTest : public ItemTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(ItemLinesTest, LinesWhileConnected) {
  const LinesCase& c = GetParam();
  Plugin plugin = Showing(u"NRVL:US");
  SetQuote(plugin, u"NRVL:US", c.price, c.change, c.percent, u"Northvale Technologies Inc", c.naMask);
  Calls().calls.clear();
  Tick(plugin, 1);
  // Read after Tick, because the refresh clears the host's rows and inserts them anew.
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Utf8(rows[0].item->title), c.title);
  EXPECT_EQ(Utf8(rows[0].item->value), c.value);
}

// The change and percentage carry a sign even at zero, as in "+0.00(+0.00%)". With all three
// numbers zero the title says that data is being retrieved, although a company name was supplied,
// while the value line is still written out.
INSTANTIATE_TEST_SUITE_P(
    Quotes, ItemLinesTest,
    ::testing::Values(
        LinesCase{"quoted", 84.12, 0.35, 0.42, 0, "NRVL:US - Northvale Technologies Inc", "84.12   +0.35(+0.42%)"},
        LinesCase{"falling", 84.12, -0.35, -0.42, 0, "NRVL:US - Northvale Technologies Inc", "84.12   -0.35(-0.42%)"},
        LinesCase{"notAvailable", 84.12, 0.35, 0.42, 0x006, "NRVL:US - Northvale Technologies Inc", "84.12   N.A.(N.A.)"},
        LinesCase{"noPriceYet", 0, 0, 0, 0, "NRVL:US retrieving data...", "0.00   +0.00(+0.00%)"}),
    [](const auto& test) { return std::string(test.param.what); });

TEST_F(ItemTest, PopulatesInTheHostsOrderWithSiteTimeStyleAndMode) {
  Plugin plugin = Showing(u"NRVL:US");
  SetQuote(plugin, u"NRVL:US", 84.12, 0.35, 0.42, u"Northvale Technologies Inc");
  Calls().calls.clear();
  // Unix seconds turned into a DATE: 86400 seconds make a day, and 25569 days lie between the DATE
  // epoch and the Unix one. Unix time 43200, half a day, becomes 25569.5.
  const DATE before = static_cast<DATE>(std::time(nullptr) / 1) / 86400.0 + 25569.0;
  Tick(plugin, 1);
  const std::string site = getenv("VANTREL_QUOTE_SITE");
  // The whole log is compared, so an extra, missing or reordered call fails the test. InsertItem
  // comes last: the host receives an item whose lines, style and mode are already filled in.
  EXPECT_EQ(Calls().calls,
            (std::vector<std::string>{"ClearItems()", "PutTitleLine(NRVL:US - Northvale Technologies Inc)",
                                      "PutLongName(Northvale Technologies Inc)", "PutOrigin(" + site + ")", "PutTime",
                                      "PutValueLine(84.12   +0.35(+0.42%))", "PutStyle(8)", "PutMode(0)",
                                      "InsertItem(9)"}));
  // The log holds no time value, so it is checked here, with two seconds of slack for the clock
  // moving on during the refresh.
  EXPECT_NEAR(Rows()[0].item->time, before, 2.0 / 86400);
}

TEST_F(ItemTest, EveryLiveRowHoldsTheLibrary) {
  // Measured first, so that the test counts just the locks added by its own objects, six for two
  // symbols.
  const LONG baseline = comkit::ThisModule().LockCount();
  {
    Plugin plugin = Showing(u"A:US,B:US");
    EXPECT_EQ(comkit::ThisModule().LockCount(), baseline + 1 + 1 + 2 + 2)
        << "the plug-in, its panel service, two rows and their two host items";
  }
  // Leaving the block releases the plug-in, and its service and rows should follow; a higher count
  // would mean an object was still alive.
  EXPECT_EQ(comkit::ThisModule().LockCount(), baseline);
}

// A row's right edge and the texts it should draw. In the rectangles just left and right are
// compared; their zero top and bottom are placeholders, and the test expects 0 and 20 for every
// text.
struct DrawCase {
  const char* what;
  LONG right;
  double change;
  std::vector<std::pair<std::string, RECT>> texts;
  UINT lastFlags;
  COLORREF lastColour;
};

class DrawTest : public ItemTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawTest, ColumnsByRowWidth) {
  const DrawCase& c = GetParam();
  Plugin plugin = Showing(u"NRVL:US");
  SetQuote(plugin, u"NRVL:US", 84.12, c.change);
  Tick(plugin, 1);
  const vantrel::UniqueDc owned(CreateCompatibleDC(nullptr));
  HDC dc = owned.get();
  const vantrel::UniqueGdi<HBITMAP> bitmap(CreateCompatibleBitmap(dc, 220, 20));
  // Declared after the bitmap and the context, so it is destroyed before either of them.
  const vantrel::ObjectSelection selected(dc, bitmap.get());
  // A colour that no column sets for itself. Finding it on a text shows that the host's colour was
  // used, and finding it afterwards shows that it was restored.
  SetTextColor(dc, RGB(1, 2, 3));
  auto log = vantrel::gdi::EnableDrawLog(dc);
  RECT row{0, 0, c.right, 20};
  ASSERT_EQ(Rows()[0].handler->DrawItem(0, dc, &row), S_OK);
  const auto calls = log->Calls(vantrel::gdi::DrawOp::DrawText);
  ASSERT_EQ(calls.size(), c.texts.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].TextUtf8(), c.texts[i].first);
    const RECT& want = c.texts[i].second;
    EXPECT_EQ(calls[i].rect.left, want.left) << i;
    EXPECT_EQ(calls[i].rect.right, want.right) << i;
    EXPECT_EQ(calls[i].rect.top, 0);
    EXPECT_EQ(calls[i].rect.bottom, 20);
    EXPECT_EQ(calls[i].bkMode, TRANSPARENT);
  }
  EXPECT_EQ(calls.front().flags, DT_END_ELLIPSIS);
  EXPECT_EQ(calls.front().textColor, RGB(1, 2, 3));
  // In the narrow case the first and last text are the same call, which is why its expected flags
  // lack DT_RIGHT.
  EXPECT_EQ(calls.back().flags, c.lastFlags);
  EXPECT_EQ(calls.back().textColor, c.lastColour);
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3)) << "the previous colour is back";
  EXPECT_EQ(GetBkMode(dc), OPAQUE) << "the host's context is as it was";
}

// At 200 there are three columns, at 100 the change is dropped, and at 60 the symbol stands alone.
// A fall is drawn in red, while an unchanged price counts as a rise and is green. In the middle
// case the last text is the price, so it keeps the host's colour.
INSTANTIATE_TEST_SUITE_P(
    Widths, DrawTest,
    ::testing::Values(DrawCase{"wide",
                               200,
                               -0.35,
                               {{"NRVL:US", {0, 0, 50, 0}}, {"84.12", {50, 0, 110, 0}}, {"-0.35", {110, 0, 181, 0}}},
                               DT_END_ELLIPSIS | DT_RIGHT,
                               RGB(155, 0, 0)},
                      DrawCase{"wideUnchanged",
                               200,
                               0.0,
                               {{"NRVL:US", {0, 0, 50, 0}}, {"84.12", {50, 0, 110, 0}}, {"+0.00", {110, 0, 181, 0}}},
                               DT_END_ELLIPSIS | DT_RIGHT,
                               RGB(0, 128, 0)},
                      DrawCase{"middle",
                               100,
                               1.0,
                               {{"NRVL:US", {0, 0, 50, 0}}, {"84.12", {50, 0, 91, 0}}},
                               DT_END_ELLIPSIS | DT_RIGHT,
                               RGB(1, 2, 3)},
                      DrawCase{"narrow", 60, 1.0, {{"NRVL:US", {0, 0, 61, 0}}}, DT_END_ELLIPSIS, RGB(1, 2, 3)}),
    [](const auto& test) { return std::string(test.param.what); });

TEST_F(ItemTest, NoPriceYetDrawsTheStatusOverTheWholeRow) {
  Plugin plugin = Showing(u"IBM:US");
  const vantrel::UniqueDc owned(CreateCompatibleDC(nullptr));
  HDC dc = owned.get();
  auto log = vantrel::gdi::EnableDrawLog(dc);
  // Starts away from the origin, so a status text drawn from 0 instead of the row's own left edge
  // would be noticed.
  RECT row{5, 3, 200, 23};
  ASSERT_EQ(Rows()[0].handler->DrawItem(0, dc, &row), S_OK);
  const auto calls = log->Calls(vantrel::gdi::DrawOp::DrawText);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].TextUtf8(), "IBM:US retrieving data...");
  EXPECT_EQ(calls[0].rect.left, 5);
  EXPECT_EQ(calls[0].rect.right, 200);
  EXPECT_EQ(calls[0].flags, DT_END_ELLIPSIS);
  EXPECT_EQ(GetBkMode(dc), OPAQUE) << "the early way out restores the context too";
}

TEST_F(ItemTest, OpenItemOpensTheQuotePageOnTheQuoteSite) {
  // The comma separates symbols, so the second one is "A B&C:US". In the address its space becomes
  // %20 and its ampersand %26, since a bare ampersand would begin another query parameter; the
  // colon stays.
  Plugin plugin = Showing(u"SPX:IND,A B&C:US");
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].handler->OpenItem(), S_OK);
  EXPECT_EQ(rows[1].handler->OpenItem(), S_OK);
  const std::string site = getenv("VANTREL_QUOTE_SITE");
  EXPECT_EQ(opened_, (std::vector<std::string>{"http://" + site + "/apps/quote?ticker=SPX:IND",
                                                "http://" + site + "/apps/quote?ticker=A%20B%26C:US"}));
}

TEST_F(ItemTest, ItemActionThreeShowsTheNoticeThenOpensThePage) {
  Plugin plugin = Showing(u"NVC500:IND");
  SetQuote(plugin, u"NVC500:IND", 5000, 1, 0.02, u"Northvale Composite 500 Index");
  Tick(plugin, 1);
  // The answer is E_NOTIMPL even though the notice and the page both appeared, so the return value
  // does not show whether anything was done.
  EXPECT_EQ(Rows()[0].handler->ItemAction(3), E_NOTIMPL);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Not interesting: NVC500:IND - Northvale Composite 500 Index||0"}));
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_NE(opened_[0].find("/apps/quote?ticker=NVC500:IND"), std::string::npos);
  EXPECT_EQ(Rows()[0].handler->ItemAction(0), E_NOTIMPL);
  // Still one box: action 0 shows no notice.
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(ItemTest, RemoveItemShortensTheListAndTheNextRefreshDropsTheRow) {
  Plugin plugin = Showing(u"A:US,B:US,C:US");
  // Removes the middle row, so that both the shortened symbol list and the later shift of the
  // third row can be seen. The text property changes at once, the host's rows not until Tick.
  EXPECT_EQ(Rows()[1].handler->RemoveItem(0), E_NOTIMPL);
  EXPECT_EQ(Currencies(plugin), u"A:US,C:US");
  bool removed = false;
  for (auto& entry : plugin->Fetcher().List()) removed |= entry.symbol == u"B:US" && entry.removed;
  EXPECT_TRUE(removed) << "B stays in the list, marked removed";
  EXPECT_EQ(Rows().size(), 3u) << "rows are rebuilt only at the next refresh";
  Tick(plugin, 1);
  ASSERT_EQ(Rows().size(), 2u);
  // The title starts with the symbol, so four characters are enough to show that C moved up into
  // the second place.
  EXPECT_EQ(Utf8(Rows()[1].item->title).substr(0, 4), "C:US");
}

// Covers two ways a row can lose its entry: the list is replaced while the plug-in lives (stale),
// or the plug-in itself goes (kept). Either way the row must answer E_NOTIMPL and not touch the
// entry it used to show.
TEST_F(ItemTest, RowsOutlivingTheirPluginOrTheirListAnswerAsRowsWithoutAnEntry) {
  ComPtr<sb::IPanelItemHandler> kept;
  ComPtr<sb::IPanelItemHandler> stale;
  {
    Plugin plugin = Showing(u"A:US");
    // This reference keeps the row object itself alive after the host has let go of it.
    stale = Rows()[0].handler;
    vantrel::UniqueBstr other(std::u16string_view(u"B:US"));
    plugin->put_Currencies(other.get());  // clears the list the first row pointed into
    const vantrel::UniqueDc dc(CreateCompatibleDC(nullptr));
    RECT row{0, 0, 200, 20};
    EXPECT_EQ(stale->DrawItem(0, dc.get(), &row), E_NOTIMPL);
    EXPECT_EQ(stale->OpenItem(), E_NOTIMPL);
    kept = Rows()[0].handler;
  }
  const vantrel::UniqueDc dc(CreateCompatibleDC(nullptr));
  RECT row{0, 0, 200, 20};
  EXPECT_EQ(kept->DrawItem(0, dc.get(), &row), E_NOTIMPL);
  EXPECT_EQ(kept->OpenItem(), E_NOTIMPL);
  EXPECT_EQ(kept->RemoveItem(0), E_NOTIMPL);
  EXPECT_EQ(kept->ItemAction(1), E_NOTIMPL);
  // The refused calls never reached the shell.
  EXPECT_TRUE(opened_.empty());
}

// These answer E_NOTIMPL although the plug-in and the row's entry are alive, unlike the orphaned
// rows in the test above.
TEST_F(ItemTest, UnusedSlotsLeaveTheirActionsToTheHost) {
  Plugin plugin = Showing(u"A:US");
  auto row = Rows()[0].handler;
  long height = 0;
  EXPECT_EQ(row->MeasureItem(0, &height), E_NOTIMPL);
  EXPECT_EQ(row->ShowItemTip(0, 0), E_NOTIMPL);
  EXPECT_EQ(row->DropOnItem(nullptr), E_NOTIMPL);
}

}  // namespace
}  // namespace panel_test
