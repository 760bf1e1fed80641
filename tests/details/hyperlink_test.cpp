// Link labels in a dialog: the cursor, the click, the colours and font, sharing, the subclass
// made once, clean-up and the failure paths.
#include <string>
#include <vector>

#include "tests/details/link_dialog_test_support.h"

namespace vantrel::details::test {
namespace {

// Checks MakeHyperlink on a dialog by what shows from outside: answers to messages, pixels and
// draw calls, opened URLs, and the records hung on the windows as properties. The fixture supplies
// three labels, and a test turns some into links before it feeds mouse events or asks for colours.
// A label's record holds its URL and previous procedure, while the dialog's record holds the brush
// and font its links share. The font is made only once a colour request brings a DC, so tests that
// need it paint first.
TEST_F(LinkDialog, TheCursorIsTheHandOverALinkOnly) {
  MakeBothLinks();
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  for (const auto& [id, cursor] : {std::pair{kPlain, WORD{32512}}, {kChart, kHandCursor}, {kNews, kHandCursor}}) {
    // The arrow is put back each round, or the hand left by kChart would let kNews pass without
    // setting a cursor.
    SetCursor(arrow);
    Mouse(id, MouseEvent::Move);
    EXPECT_EQ(user::SystemCursorId(user::CurrentCursor()), cursor) << id;
  }
  // A plain label lets the mouse through to the dialog; a link takes it.
  EXPECT_EQ(SendMessageW(Label(kChart), WM_NCHITTEST, 0, 0), HTCLIENT);
  EXPECT_EQ(SendMessageW(Label(kPlain), WM_NCHITTEST, 0, 0), HTTRANSPARENT);
}

TEST_F(LinkDialog, ButtonDownOpensTheUrlWithTheDialogAsOwner) {
  MakeBothLinks();
  Mouse(kNews, MouseEvent::LeftDown);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].owner, dialog_);
  EXPECT_EQ(opened_[0].verb, u"open");
  EXPECT_EQ(opened_[0].argument, "http://quotes.test/apps/news?pid=conews&tkr=IBM:US");
  EXPECT_EQ(opened_[0].showCommand, SW_SHOWNORMAL);
  Mouse(kNews, MouseEvent::LeftUp);
  Mouse(kPlain, MouseEvent::LeftDown);
  Mouse(kPlain, MouseEvent::LeftUp);
  EXPECT_EQ(opened_.size(), 1u);  // nothing on button-up, nothing from the plain label
  Mouse(kChart, MouseEvent::LeftDown);
  EXPECT_EQ(OpenedUrls().back(), "http://quotes.test/apps/cbuilder?ticker1=IBM:US");
}

TEST_F(LinkDialog, ALinkMadeTwiceShowsTheNewTextOpensTheNewUrlAndIsSubclassedOnce) {
  const WNDPROC plainLabel = ProcOf(Label(kChart));
  const WNDPROC plainDialog = ProcOf(dialog_);
  MakeHyperlink(dialog_, kChart, "first", "http://quotes.test/first");
  const HGLOBAL record = GetPropA(Label(kChart), kLinkLabelProperty);
  const WNDPROC linkLabel = ProcOf(Label(kChart));
  const WNDPROC linkDialog = ProcOf(dialog_);
  EXPECT_NE(linkLabel, plainLabel);
  EXPECT_NE(linkDialog, plainDialog);
  MakeHyperlink(dialog_, kChart, "second", "http://quotes.test/second");
  EXPECT_EQ(ProcOf(Label(kChart)), linkLabel);
  EXPECT_EQ(ProcOf(dialog_), linkDialog);
  // The one record stays, still handing on to the static control's own procedure.
  ASSERT_EQ(GetPropA(Label(kChart), kLinkLabelProperty), record);
  // Had the second call saved the current procedure again, previousProc would be the link's own
  // and messages would go round in a circle.
  EXPECT_EQ(LockedRecord(record)->previousProc, plainLabel);

  char text[32] = {};
  GetWindowTextA(Label(kChart), text, sizeof text);
  EXPECT_STREQ(text, "second");
  Mouse(kChart, MouseEvent::LeftDown);
  EXPECT_EQ(OpenedUrls(), std::vector<std::string>{"http://quotes.test/second"});
}

TEST_F(LinkDialog, LinksArePaintedBlueUnderlinedOnWhiteAndThePlainLabelInTheDialogsColours) {
  MakeBothLinks();
  for (const int id : {kChart, kNews}) {
    const DrawCall link = Painted(id);
    EXPECT_EQ(link.textColor, kBlue) << id;
    EXPECT_EQ(link.bkMode, TRANSPARENT) << id;
    EXPECT_TRUE(link.fontUnderline) << id;
    EXPECT_EQ(link.fontFace, u"Arial") << id;
    EXPECT_GT(link.fontHeight, 0) << id;  // a cell height, as the dialog font's metrics give it
    EXPECT_EQ(FillOf(id), kWhite) << id;
    // FillOf has just repainted the label, so the counts read fresh pixels. The limits are loose
    // enough not to hang on exact glyph shapes.
    EXPECT_GT(Count(id, kBlue), 10) << id;
    EXPECT_GT(Count(id, kWhite), 100) << id;
  }
  const DrawCall plain = Painted(kPlain);
  EXPECT_EQ(plain.textColor, kDialogInk);
  EXPECT_FALSE(plain.fontUnderline);
  EXPECT_EQ(plain.fontFace, u"Arial");
  EXPECT_EQ(FillOf(kPlain), kDialogPaper);
  EXPECT_EQ(Count(kPlain, kBlue), 0);
  EXPECT_GT(CountOther(kPlain, kDialogPaper), 10);  // its text, in the dialog's ink
}

TEST_F(LinkDialog, TheLinkFontIsTheDialogFontUnderlined) {
  MakeBothLinks();
  // This paint makes the font; before it linkFont is null.
  Painted(kChart);
  const HFONT linkFont = DialogRecord().linkFont;
  ASSERT_NE(linkFont, nullptr);
  LOGFONTA link{};
  ASSERT_EQ(GetObjectA(linkFont, sizeof link, &link), static_cast<int>(sizeof link));

  const UniqueWindowDc dc(dialog_);
  // Selected so that GetTextMetricsA measures the dialog's font and not the DC's default one.
  // Declared after dc, it is destroyed before the DC is.
  const ObjectSelection dialogFont(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(dialog_, WM_GETFONT, 0, 0)));
  ASSERT_TRUE(dialogFont);
  TEXTMETRICA metrics{};
  ASSERT_TRUE(GetTextMetricsA(dc.get(), &metrics));
  // A positive lfHeight asks for a cell height, which is what tmHeight measures, so the two can be
  // equal.
  EXPECT_EQ(link.lfHeight, metrics.tmHeight);
  EXPECT_EQ(link.lfWeight, metrics.tmWeight);
  EXPECT_EQ(link.lfItalic, metrics.tmItalic);
  EXPECT_EQ(link.lfUnderline, 1);
  EXPECT_EQ(link.lfStrikeOut, metrics.tmStruckOut);
  EXPECT_EQ(link.lfCharSet, metrics.tmCharSet);
  EXPECT_EQ(link.lfPitchAndFamily, metrics.tmPitchAndFamily);
  EXPECT_STREQ(link.lfFaceName, "Arial");
}

TEST_F(LinkDialog, TwoLinksShareOneDialogSubclassBrushAndFont) {
  MakeHyperlink(dialog_, kChart, "chart", "http://quotes.test/c");
  const WNDPROC dialogProc = ProcOf(dialog_);
  const HGLOBAL dialogBlock = GetPropA(dialog_, kLinkDialogProperty);
  MakeHyperlink(dialog_, kNews, "news", "http://quotes.test/n");
  EXPECT_EQ(ProcOf(dialog_), dialogProc);
  EXPECT_EQ(GetPropA(dialog_, kLinkDialogProperty), dialogBlock);

  // The request for chart makes the font; the one for news must find it and not make a second.
  const Colours chart = AskColours(kChart);
  const Colours news = AskColours(kNews);
  EXPECT_NE(chart.brush, nullptr);
  EXPECT_EQ(chart.brush, news.brush);
  EXPECT_EQ(chart.font, news.font);
  EXPECT_EQ(chart.font, DialogRecord().linkFont);
  EXPECT_EQ(chart.brush, DialogRecord().backgroundBrush);
  LOGBRUSH brush{};
  ASSERT_NE(GetObjectW(chart.brush, sizeof brush, &brush), 0);
  EXPECT_EQ(brush.lbColor, kWhite);
  // The plain label's answer is the dialog's own.
  EXPECT_EQ(AskColours(kPlain).brush, paper_.get());
}

TEST_F(LinkDialog, RecordsAreMovableBlocksLeftUnlockedBetweenMessages) {
  MakeBothLinks();
  // A paint and a click come first, so that the code using the records has had its chance to leave
  // one locked.
  Painted(kChart);
  Mouse(kChart, MouseEvent::LeftDown);
  for (const HGLOBAL block : {GetPropA(Label(kChart), kLinkLabelProperty), GetPropA(Label(kNews), kLinkLabelProperty),
                              GetPropA(dialog_, kLinkDialogProperty)}) {
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(GlobalSize(block), sizeof(LinkRecord));
    const LockedRecord record(block);
    EXPECT_NE(static_cast<void*>(&*record), block);  // a movable block's handle is not its address
  }
  const LockedRecord chart(GetPropA(Label(kChart), kLinkLabelProperty));
  EXPECT_STREQ(chart->url, "http://quotes.test/apps/cbuilder?ticker1=IBM:US");
  // The brush and font stay null in a label's record, since the dialog's record holds the one
  // shared pair.
  EXPECT_EQ(chart->linkFont, nullptr);
  EXPECT_EQ(chart->backgroundBrush, nullptr);
  EXPECT_EQ(DialogRecord().url, nullptr);
}

TEST_F(LinkDialog, DestroyingTheDialogFreesTheRecordsBrushAndFontAndPassesTheMessageOn) {
  const HWND chartLabel = Label(kChart);
  const WNDPROC plainLabel = ProcOf(chartLabel);
  MakeBothLinks();
  Painted(kChart);
  // A copy, because the block is freed with the dialog while the brush and font handles are still
  // needed for the checks below.
  const LinkRecord dialog = DialogRecord();
  ASSERT_NE(dialog.linkFont, nullptr);
  const HGLOBAL blocks[] = {GetPropA(chartLabel, kLinkLabelProperty), GetPropA(Label(kNews), kLinkLabelProperty),
                            GetPropA(dialog_, kLinkDialogProperty)};

  // Seen from the label's own procedure at WM_DESTROY: the dialog, destroyed first, has let go,
  // and the link has taken its record and its subclass off.
  struct Seen {
    // Each flag starts at its failing value, so a probe that isn't reached fails the test.
    bool dialogProperty = true;
    bool labelProperty = true;
    bool labelRestored = false;
  } seen;
  // A lambda converts to a plain WNDPROC only without captures, so the probe reaches the test's
  // locals through statics.
  static Seen* current = nullptr;
  static WNDPROC staticProc = nullptr;
  current = &seen;
  staticProc = plainLabel;
  // A probe in front of the link subclass would be a second subclass; instead the probe stands
  // behind it, as the procedure the link passes WM_DESTROY to.
  {
    // The scope ends the lock before DestroyWindow, when the block has to be freed.
    const LockedRecord record(blocks[0]);
    record->previousProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == WM_DESTROY) {
        current->dialogProperty = GetPropA(GetParent(hwnd), kLinkDialogProperty) != nullptr;
        current->labelProperty = GetPropA(hwnd, kLinkLabelProperty) != nullptr;
        // Compared with the link's procedure and not with plainLabel, because previousProc now
        // names this probe.
        current->labelRestored = GetWindowLongPtrA(hwnd, GWL_WNDPROC) != reinterpret_cast<LONG_PTR>(&LinkLabelProc);
      }
      return CallWindowProcW(staticProc, hwnd, message, wParam, lParam);
    };
  }

  // Clearing first means that a WM_DESTROY found in the log came from the call below.
  user::test::DialogLog().clear();
  ASSERT_TRUE(DestroyWindow(dialog_));
  EXPECT_FALSE(seen.dialogProperty);
  EXPECT_FALSE(seen.labelProperty);
  EXPECT_TRUE(seen.labelRestored);
  for (const HGLOBAL block : blocks) EXPECT_EQ(GlobalFlags(block), GMEM_INVALID_HANDLE);
  EXPECT_EQ(GetObjectType(dialog.backgroundBrush), 0u);
  EXPECT_EQ(GetObjectType(dialog.linkFont), 0u);
  bool dialogGotDestroy = false;
  for (const user::test::Received& r : user::test::DialogLog()) dialogGotDestroy |= r.message == WM_DESTROY;
  EXPECT_TRUE(dialogGotDestroy);
  // seen ends with this test, so the static must not go on pointing at it.
  current = nullptr;
}

TEST_F(LinkDialog, AMissingLabelIdStillPreparesTheDialog) {
  const WNDPROC plainDialog = ProcOf(dialog_);
  MakeHyperlink(dialog_, 999, "nowhere", "http://quotes.test/none");
  EXPECT_NE(ProcOf(dialog_), plainDialog);
  EXPECT_NE(GetPropA(dialog_, kLinkDialogProperty), nullptr);
  EXPECT_EQ(AskColours(kChart).brush, paper_.get());  // no label became a link
  EXPECT_EQ(Painted(kPlain).textColor, kDialogInk);

  // The dialog is already subclassed here, and a call with an existing label must still make a
  // working link on it.
  MakeHyperlink(dialog_, kChart, "chart", "http://quotes.test/c");
  EXPECT_EQ(Painted(kChart).textColor, kBlue);
  Mouse(kChart, MouseEvent::LeftDown);
  EXPECT_EQ(OpenedUrls(), std::vector<std::string>{"http://quotes.test/c"});
}

TEST_F(LinkDialog, NoDialogDoesNothing) {
  MakeHyperlink(nullptr, kChart, "chart", "http://quotes.test/c");
  EXPECT_EQ(GetPropA(Label(kChart), kLinkLabelProperty), nullptr);
  EXPECT_EQ(GetPropA(dialog_, kLinkDialogProperty), nullptr);
}

TEST_F(LinkDialog, AColourRequestWithoutADcGivesTheBrushAndWaitsToMakeTheFont) {
  MakeBothLinks();
  // Zero stands where the DC would be. The brush needs none, but the font is built from the
  // metrics of the dialog's font, which take a DC to measure.
  const auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(dialog_, WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(Label(kChart))));
  EXPECT_EQ(brush, DialogRecord().backgroundBrush);
  EXPECT_EQ(DialogRecord().linkFont, nullptr);
  EXPECT_TRUE(Painted(kChart).fontUnderline);
  // A request about no control at all is the dialog's own.
  EXPECT_EQ(SendMessageW(dialog_, WM_CTLCOLORSTATIC, 0, 0), reinterpret_cast<LRESULT>(paper_.get()));
}

TEST_F(LinkDialog, AFailedOpenShowsNothing) {
  // Returning false reports a failed open. This replaces the fixture's sink, and TearDown puts
  // back the one from before both.
  shell::SetShellExecuteSink([this](const ShellExecuteCall& call) {
    opened_.push_back(call);
    return false;
  });
  int boxes = 0;
  const user::MessageBoxSink previousBox = user::SetMessageBoxSink([&](HWND, std::u16string_view, std::u16string_view, UINT) {
    ++boxes;
    return IDOK;
  });
  MakeBothLinks();
  Mouse(kChart, MouseEvent::LeftDown);
  Mouse(kChart, MouseEvent::LeftUp);
  // Taken off before the checks, since the lambda refers to boxes, which ends with this test.
  user::SetMessageBoxSink(previousBox);
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_EQ(boxes, 0);
  EXPECT_EQ(Painted(kChart).textColor, kBlue);  // still a link
}

TEST_F(LinkDialog, LinkMadeWhileTheDialogInitialisesWorks) {
  // The fixture's dialog is past its initialisation, so it makes way for a new one. surface_ keeps
  // the old surface alive for TearDown.
  DestroyWindow(dialog_);
  user::test::CurrentDialogHandler() = [](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
    // The controls already exist at WM_INITDIALOG, so the label can be found by its id this early.
    if (message == WM_INITDIALOG) MakeHyperlink(hwnd, kNews, "news", "http://quotes.test/n");
    return std::nullopt;
  };
  user::test::TemplateBuilder builder(WS_POPUP | WS_VISIBLE, 0, 0, 160, 60);
  builder.Item({.style = WS_CHILD | WS_VISIBLE | SS_LEFT, .x = 5, .y = 20, .cx = 100, .cy = 10,
                .id = kNews, .cls = u"", .classOrdinal = 0x0082, .title = u"x"});
  // Stored in dialog_ so that Label, Mouse and TearDown act on the new dialog.
  dialog_ = Create(builder);
  ASSERT_NE(dialog_, nullptr);
  Pump();
  char text[16] = {};
  GetWindowTextA(Label(kNews), text, sizeof text);
  EXPECT_STREQ(text, "news");
  Mouse(kNews, MouseEvent::LeftDown);
  EXPECT_EQ(OpenedUrls(), std::vector<std::string>{"http://quotes.test/n"});
}

}  // namespace
}  // namespace vantrel::details::test
