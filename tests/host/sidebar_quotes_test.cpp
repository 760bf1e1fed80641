// The sidebar with the real quote plug-in and the real details control against the local quote
// site, as a user runs it: the rows carry the names and values the site served, the list survives
// a restart, a script opens a quote page, shows a row's notice, asks for its details and removes a
// row, a row's details panel shows the values the site served, and a symbol added on the options
// page is quoted and kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "platform/base/wstring.h"
#include "plugin/panel/format_grouped.h"
#include "plugin/quotes/quote_page_parser.h"
#include "plugin/quotes/watch_list.h"
#include "tests/host/host_fixture.h"
#include "tests/host/script_fixture.h"
#include "tests/quotesite/quotesite_process.h"
#include "tests/quotesite/raw_http.h"

namespace vantrel::sidebar::testing {
namespace {

// The last JSON line the sidebar printed.
std::string LastLine(const std::string& out) {
  const std::size_t end = out.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const std::size_t start = out.rfind('\n', end);
  return out.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
}

// The entry's values parsed from the page the site serves now (its clock is frozen), read with
// the project's parser.
QuoteValues ParsedValues(int port, const char* symbol) {
  quotesite::testing::RawResponse page = quotesite::testing::HttpGet(port, std::string("/apps/quote?ticker=") + symbol);
  WatchList list;
  std::string ascii(symbol);
  list.Add(std::u16string(ascii.begin(), ascii.end()));
  QuoteEntry& entry = *list.begin();
  QuotePageParser parser(list.Lock());
  parser.ParsePage(entry, page.body.data());
  return entry;
}

// The title and value lines a row should show for `symbol`.
std::pair<std::string, std::string> ExpectedLines(int port, const char* symbol, const char* name) {
  const QuoteValues entry = ParsedValues(port, symbol);
  char value[128];
  std::snprintf(value, sizeof value, "%.2f   %+.2f(%+.2f%%)", entry.price, entry.change, entry.changePercent);
  return {std::string(symbol) + " - " + name, value};
}

class SidebarQuotesTest : public SidebarTest {
 protected:
  // The sidebar and the quote plug-in installed, the site given to both.
  void InstallWithSite(int port) {
    setenv("VANTREL_QUOTE_SITE", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    ASSERT_EQ(Sidebar({"--install"}).exitCode, 0);
    const std::string registerCommand = std::string(HALVERN_REGISTER) + " " + HALVERN_VANTREL_LIBRARY + " >/dev/null";
    ASSERT_EQ(std::system(registerCommand.c_str()), 0);
    const std::string registerControl = std::string(REGSVR) + " " + TESSALY_LIBRARY + " >/dev/null";
    ASSERT_EQ(std::system(registerControl.c_str()), 0);
  }
  // The plug-in added with the symbols, then a JSON run of the script's lines. The script's wait
  // is a timer: the plug-in's worker and its 15 s rebuild go on while it runs.
  RunResult RunScript(const std::string& symbols, const std::string& lines) {
    const RunResult added = Sidebar({"--add", "HalvernVantrel.Plugin.1", "--set", "Currencies=" + symbols,
                                     "--duration", "0"});
    EXPECT_EQ(added.exitCode, 0) << added.err;
    const auto script = Folder() / "script.txt";
    std::ofstream(script) << lines;
    return Sidebar({"--json", "--duration", "60", "--input", script.string()});
  }
};

TEST_F(SidebarQuotesTest, RowsShowWhatTheSiteServedAndTheListSurvivesARestart) {
  quotesite::testing::QuotesiteProcess site({"--at", "2026-12-16T15:00:00Z"});
  InstallWithSite(site.port());

  // Timer 1 rebuilds the rows 15 s after the first pass has brought the quotes.
  const RunResult first = Sidebar({"--add", "HalvernVantrel.Plugin.1", "--set", "Currencies=NRVL:US,NVC500:IND",
                                   "--json", "--duration", "17"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string panel = LastLine(first.out);
  for (const auto& [symbol, name] : {std::pair{"NRVL:US", "Northvale Technologies Inc"},
                                     std::pair{"NVC500:IND", "Northvale Composite 500 Index"}}) {
    const auto [titleLine, valueLine] = ExpectedLines(site.port(), symbol, name);
    EXPECT_NE(panel.find("\"titleLine\": \"" + titleLine + "\""), std::string::npos) << panel;
    EXPECT_NE(panel.find("\"valueLine\": \"" + valueLine + "\""), std::string::npos) << valueLine << "\n" << panel;
    EXPECT_NE(panel.find("\"longName\": \"" + std::string(name) + "\""), std::string::npos);
  }

  const RunResult second = Sidebar({"--json", "--duration", "1"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const std::string restarted = LastLine(second.out);
  EXPECT_NE(restarted.find("NRVL:US"), std::string::npos) << restarted;
  EXPECT_NE(restarted.find("NVC500:IND"), std::string::npos) << restarted;
}

// The line of a JSON run that names the event.
std::string EventLine(const std::string& out, const std::string& event) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("{\"event\": \"" + event + "\"")) return line;
  return {};
}

TEST_F(SidebarQuotesTest, AScriptWaitsForTheQuotesThenOpensARowShowsItsNoticeAsksForItsDetailsAndRemovesIt) {
  quotesite::testing::QuotesiteProcess site({"--at", "2026-12-16T15:00:00Z"});
  InstallWithSite(site.port());
  const RunResult run = RunScript("NRVL:US,KORB:LN", "wait 17000\nopen\naction 2\ndetails\nremove\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const auto [titleLine, valueLine] = ExpectedLines(site.port(), "NRVL:US", "Northvale Technologies Inc");
  const std::string url = "http://127.0.0.1:" + std::to_string(site.port()) + "/apps/quote?ticker=NRVL:US";
  EXPECT_NE(EventLine(run.out, "open").find("\"result\": \"opened " + titleLine + "\", \"urls\": [\"" + url + "\"]"),
            std::string::npos)
      << run.out;
  // Its notice; the rest of the action is left to the host.
  EXPECT_NE(EventLine(run.out, "action 2")
                .find("\"hresult\": \"0x80004001 (E_NOTIMPL)\", \"result\": \"left to the host\", \"urls\": [], "
                      "\"messageBoxes\": [\"Not interesting: " + titleLine + "\"]"),
            std::string::npos)
      << run.out;
  // The details control is installed: the row's details show it.
  EXPECT_NE(EventLine(run.out, "details").find("\"result\": \"details of " + titleLine + ": shown"), std::string::npos)
      << run.out;
  EXPECT_NE(EventLine(run.out, "remove").find("\"result\": \"removed " + titleLine), std::string::npos) << run.out;
  EXPECT_EQ(OpenedUrls(1), std::vector<std::string>{url});

  const RunResult restarted = Sidebar({"--json", "--duration", "1"});
  ASSERT_EQ(restarted.exitCode, 0) << restarted.err;
  EXPECT_EQ(LastLine(restarted.out).find("NRVL:US"), std::string::npos) << restarted.out;
  EXPECT_NE(LastLine(restarted.out).find("KORB:LN"), std::string::npos) << restarted.out;
}

// A price as the details view puts it, or the control's own text when the page lacked it.
std::string Price(const QuoteValues& values, int slot, double value, const char* otherwise) {
  if ((values.naMask & SlotBit(slot)) != 0) return otherwise;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The texts of the panel's labels for the entry's values, by label id: the details view's
// formats as the control shows them.
std::map<int, std::string> ExpectedLabels(const QuoteValues& v, const std::string& symbol) {
  const auto missing = [&](int slot) { return (v.naMask & SlotBit(slot)) != 0; };
  const std::string percent = missing(kSlotChangePercent) ? "(N.A.)" : [&] {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f%%)", v.changePercent);
    return std::string(text);
  }();
  const std::string volume =
      missing(kSlotVolume) ? "N.A." : WideToUtf8(panel::FormatGrouped(Utf8ToWide(std::to_string(v.volume)), 0));
  return {{204, Price(v, kSlotPrice, v.price, "N.A.")},
          {205, Price(v, kSlotChange, v.change, "N.A.") + percent},
          {212, volume},
          {206, Price(v, kSlotOpen, v.open, "N.A.")},
          {207, Price(v, kSlotBid, v.bid, "N.A.")},
          {208, Price(v, kSlotAsk, v.ask, "N.A.")},
          {209, Price(v, kSlotDayLow, v.dayLow, "{LOW}") + " - " + Price(v, kSlotDayHigh, v.dayHigh, "{HIGH}")},
          {210, Price(v, kSlotWeek52Low, v.week52Low, "{LOW}") + " - " +
                    Price(v, kSlotWeek52High, v.week52High, "{HIGH}")},
          {201, "Chart Builder for " + symbol},
          {202, "Recent news for " + symbol},
          {203, ""}};  // the arrow's picture label
}

// The labels of the details element's windows with their texts, by id.
std::map<int, std::string> ShownLabels(const std::string& details) {
  static const std::regex label("\"id\": (2[0-9][0-9]), \"parent\": [0-9]+, \"text\": \"([^\"]*)\"");
  std::map<int, std::string> shown;
  for (auto it = std::sregex_iterator(details.begin(), details.end(), label); it != std::sregex_iterator(); ++it)
    shown[std::stoi((*it)[1].str())] = (*it)[2].str();
  return shown;
}

TEST_F(SidebarQuotesTest, ARowsDetailsPanelShowsTheValuesTheSiteServedForItsSymbol) {
  quotesite::testing::QuotesiteProcess site({"--at", "2026-12-16T15:00:00Z"});
  InstallWithSite(site.port());
  const RunResult run = RunScript("NRVL:US", "wait 17000\ndetails\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const auto [titleLine, valueLine] = ExpectedLines(site.port(), "NRVL:US", "Northvale Technologies Inc");
  EXPECT_NE(EventLine(run.out, "details").find("\"result\": \"details of " + titleLine + ": shown"), std::string::npos)
      << run.out;
  const std::string shown = PanelLineAfter(run.out, "details");
  const std::size_t at = shown.find("\"details\": ");
  ASSERT_NE(at, std::string::npos) << shown;
  const std::string details = shown.substr(at);
  EXPECT_TRUE(details.starts_with("\"details\": {\"title\": \"" + titleLine + "\"")) << details;
  EXPECT_EQ(ShownLabels(details), ExpectedLabels(ParsedValues(site.port(), "NRVL:US"), "NRVL:US")) << details;
}

TEST_F(SidebarQuotesTest, ASymbolAddedOnTheOptionsPageIsQuotedAndSurvivesARestart) {
  quotesite::testing::QuotesiteProcess site({"--at", "2026-12-16T15:00:00Z"});
  InstallWithSite(site.port());
  // The page's edit box has the focus; "US" is the key chosen. OK applies and closes.
  const RunResult run = RunScript("NRVL:US", "options\ntype cdrw\nclick control 204\nclick control 1\nwait 17000\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(EventLine(run.out, "options").find("\"result\": \"options of "), std::string::npos) << run.out;
  EXPECT_NE(EventLine(run.out, "options").find(": shown\""), std::string::npos) << run.out;
  const std::string added = PanelLineAfter(run.out, "click control 204");
  EXPECT_NE(added.find("\"text\": \"options: Tarvane Options\""), std::string::npos) << added;
  EXPECT_NE(added.find("\"CDRW:US\""), std::string::npos) << "the page's list shows the new row\n" << added;
  EXPECT_NE(EventLine(run.out, "click control 1").find("which closed"), std::string::npos) << run.out;

  // The plug-in's rebuild after the put has brought the new symbol's quote.
  const std::vector<std::string> panels = PanelLines(run.out);
  ASSERT_FALSE(panels.empty()) << run.out;
  const std::string& panel = panels.back();
  const auto [titleLine, valueLine] = ExpectedLines(site.port(), "CDRW:US", "Cedarwell Utilities Co");
  EXPECT_NE(panel.find("\"titleLine\": \"" + titleLine + "\""), std::string::npos) << panel;
  EXPECT_NE(panel.find("\"valueLine\": \"" + valueLine + "\""), std::string::npos) << valueLine << "\n" << panel;
  EXPECT_NE(panel.find("NRVL:US"), std::string::npos) << panel;

  const RunResult restarted = Sidebar({"--json", "--duration", "1"});
  ASSERT_EQ(restarted.exitCode, 0) << restarted.err;
  EXPECT_NE(LastLine(restarted.out).find("CDRW:US"), std::string::npos) << restarted.out;
  EXPECT_NE(LastLine(restarted.out).find("NRVL:US"), std::string::npos) << restarted.out;
}

}  // namespace
}  // namespace vantrel::sidebar::testing
