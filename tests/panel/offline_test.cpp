// Rows and title while the quote site cannot be reached: the fetcher never connects.
#include <chrono>
#include <thread>

#include "plugin/quotes/quote_fetcher.h"
#include "tests/panel/panel_fixture.h"

namespace panel_test {
namespace {

class OfflineTest : public PanelTest {
 protected:
  // Waits until the worker has tried (and failed) to connect at least once.
  void WaitForAFailedConnect() {
    for (int i = 0; i < 500 && debug_->Count("InternetConnectA failed") == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(debug_->Count("InternetConnectA failed"), 0u);
  }
};

TEST_F(OfflineTest, RowsSayConnectingAndTheTitleWaits) {
  Plugin plugin = MakePlugin();
  vantrel::UniqueBstr symbols(std::u16string_view(u"IBM:US"));
  plugin->put_Currencies(symbols.get());
  WaitForAFailedConnect();
  SetQuote(plugin, u"IBM:US", 84.12, 0.35);  // a price from earlier does not make the row quoted
  Tick(plugin, 1);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Utf8(rows[0].item->title), "IBM:US connecting...");

  auto site = comkit::MakeObject<FakeSite>();
  site->displayState = sb::kStateTitleOnly;
  plugin->SetSite(static_cast<sb::IPanelSite*>(site.Get()));
  Tick(plugin, 2);
  EXPECT_EQ(Calls().Last("PutTitle"), "PutTitle(IBM:US ...)");
}

}  // namespace
}  // namespace panel_test
