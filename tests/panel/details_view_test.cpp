// A row's details view: the control found through its ProgID, filled by slot with one parse of
// the row's entry, and handed over with the row's title; nothing written when it cannot be made.
#include <optional>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/comerrors.h"
#include "plugin/quotes/quote_fetcher.h"
#include "tests/base/locale_env.h"
#include "tests/panel/fake_details_control.h"
#include "tests/panel/panel_fixture.h"
#include "tests/registry/private_registry.h"

namespace panel_test {
namespace {

using Puts = std::vector<ControlPut>;

// Every value of a parse, none of them missing.
vantrel::QuoteValues Quoted() {
  vantrel::QuoteValues values;
  values.price = 84.12;
  values.change = 0.35;
  values.changePercent = 0.42;
  values.bid = 84.1;
  values.ask = 84.15;
  values.open = 83.5;
  values.dayHigh = 84.9;
  values.dayLow = 83.25;
  values.week52High = 101.5;
  values.week52Low = 61.2;
  values.yearReturn = -3.4;
  values.volume = 950;  // below a thousand: the same text whatever the user's grouping
  values.name = u"Northvale Technologies Inc";
  return values;
}

// What CreateDetailsView handed out.
struct Details {
  HRESULT hr = E_UNEXPECTED;
  vantrel::UniqueBstr title;
  long flags = -1;
  ComPtr<IUnknown> control;
  FakeDetailsControl* fake = nullptr;  // the control, when it is ours
};

class DetailsViewTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    registry_.emplace();
    controlClass_.emplace();
  }
  void TearDown() override {
    controlClass_.reset();
    registry_.reset();
    PanelTest::TearDown();
  }

  // A plug-in with one row for `symbol`, its entry holding `values` as a parse left them.
  Plugin Showing(std::u16string_view symbol, const vantrel::QuoteValues& values) {
    Plugin plugin = MakePlugin();
    Watch(plugin, symbol);
    vantrel::WatchList& list = plugin->Fetcher().List();
    vantrel::QuoteEntry* entry = nullptr;
    EXPECT_EQ(list.FindVisible(symbol, entry), 0);
    if (entry != nullptr) {
      vantrel::CriticalSectionLock hold(list.Lock());
      static_cast<vantrel::QuoteValues&>(*entry) = values;
    }
    Tick(plugin, 1);  // the rows again, with the quote's title line
    return plugin;
  }

  static Details Ask(sb::IPanelItemHandler& row) {
    Details details;
    details.hr = row.CreateDetailsView(details.title.put(), &details.flags, details.control.put(), 0);
    ComPtr<ITessalyCtrl> control;
    if (details.control && SUCCEEDED(details.control->QueryInterface(IID_ITessalyCtrl, control.put_void())))
      details.fake = static_cast<FakeDetailsControl*>(control.Get());
    return details;
  }

  // The puts on the details control of the only row.
  static Puts PutsFor(const Plugin&) {
    const auto rows = Rows();
    EXPECT_EQ(rows.size(), 1u);
    if (rows.empty()) return {};
    const Details details = Ask(*rows[0].handler);
    EXPECT_EQ(details.hr, S_OK);
    return details.fake != nullptr ? details.fake->puts : Puts{};
  }

  std::optional<vantrel::testing::PrivateRegistry> registry_;
  std::optional<FakeDetailsControlClass> controlClass_;
};

TEST_F(DetailsViewTest, AStockGetsItsFourteenPutsInOrderAndTheRowsTitleWithFlagsThirteen) {
  Plugin plugin = Showing(u"NRVL:US", Quoted());
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  const Details details = Ask(*rows[0].handler);
  ASSERT_EQ(details.hr, S_OK);
  ASSERT_NE(details.fake, nullptr) << "the control made through the ProgID";
  EXPECT_EQ(details.title.view(), u"NRVL:US - Northvale Technologies Inc");
  EXPECT_EQ(details.flags, 13);
  EXPECT_EQ(details.fake->puts, (Puts{{60, "NRVL:US"},
                                      {84, "0"},
                                      {62, "84.12"},
                                      {64, "0.35(0.42%)"},
                                      {83, "1"},
                                      {74, "84.10"},
                                      {76, "84.15"},
                                      {68, "83.50"},
                                      {66, "950"},
                                      {70, "84.90"},
                                      {72, "83.25"},
                                      {80, "101.50"},
                                      {78, "61.20"},
                                      {82, "-3.40"}}));
}

TEST_F(DetailsViewTest, AnIndexShowsBidAndAskAsNotAvailableAndLeavesWhatItLacksUnput) {
  vantrel::QuoteValues values = Quoted();
  values.naMask = vantrel::kIndexMissingSlots;  // 0xE58
  values.name = u"Northvale Composite 500 Index";
  Plugin plugin = Showing(u"NVC500:IND", values);
  EXPECT_EQ(PutsFor(plugin), (Puts{{60, "NVC500:IND"},
                                   {84, "1"},
                                   {62, "84.12"},
                                   {64, "0.35(0.42%)"},
                                   {83, "1"},
                                   {74, "N.A."},
                                   {76, "N.A."},
                                   {68, "83.50"},
                                   {70, "84.90"},
                                   {72, "83.25"}}));
}

TEST_F(DetailsViewTest, EveryMissingValueIsNotAvailableOrLeftToTheControl) {
  vantrel::QuoteValues values = Quoted();
  values.naMask = 0xFFF;
  Plugin plugin = Showing(u"NRVL:US", values);
  EXPECT_EQ(PutsFor(plugin), (Puts{{60, "NRVL:US"},
                                   {84, "0"},
                                   {62, "N.A."},
                                   {64, "N.A.(N.A.)"},
                                   {83, "1"},
                                   {74, "N.A."},
                                   {76, "N.A."}}));
}

struct ChangeCase {
  const char* what;
  double change, percent;
  DWORD naMask;
  const char* text;
  const char* up;
};

class DetailsChangeTest : public DetailsViewTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(DetailsChangeTest, ChangeTextAndDirection) {
  const ChangeCase& c = GetParam();
  vantrel::QuoteValues values = Quoted();
  values.change = c.change;
  values.changePercent = c.percent;
  values.naMask = c.naMask;
  Plugin plugin = Showing(u"NRVL:US", values);
  const Puts puts = PutsFor(plugin);
  ASSERT_GE(puts.size(), 5u);
  EXPECT_EQ(puts[3], (ControlPut{64, c.text}));
  EXPECT_EQ(puts[4], (ControlPut{83, c.up}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DetailsChangeTest,
    ::testing::Values(ChangeCase{"falling", -1.23, -0.45, 0, "-1.23(-0.45%)", "0"},
                      ChangeCase{"rising", 1.23, 0.45, 0, "1.23(0.45%)", "1"},
                      ChangeCase{"unchanged", 0.0, 0.0, 0, "0.00(0.00%)", "1"},
                      ChangeCase{"justBelowZero", -0.004, -0.001, 0, "-0.00(-0.00%)", "0"},
                      // The direction follows the stored change even when the page gave none.
                      ChangeCase{"changeMissing", -1.23, -0.45, 0x002, "N.A.(-0.45%)", "0"},
                      ChangeCase{"percentMissing", 1.23, 0.45, 0x004, "1.23(N.A.)", "1"}),
    [](const auto& test) { return std::string(test.param.what); });

TEST_F(DetailsViewTest, TheHostOwnsTheOneReferenceItWasHanded) {
  Plugin plugin = Showing(u"NRVL:US", Quoted());
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  BSTR title = nullptr;
  long flags = 0;
  IUnknown* control = nullptr;
  ASSERT_EQ(rows[0].handler->CreateDetailsView(&title, &flags, &control, 0), S_OK);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(FakeDetailsControl::Alive(), 1);
  ComPtr<ITessalyCtrl> asControl;
  ASSERT_EQ(control->QueryInterface(IID_ITessalyCtrl, asControl.put_void()), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(asControl.Get()), control) << "handed over as its ITessalyCtrl";
  asControl.Reset();
  EXPECT_EQ(control->Release(), 0u);
  EXPECT_EQ(FakeDetailsControl::Alive(), 0);
  SysFreeString(title);
}

TEST_F(DetailsViewTest, WithoutTheControlTheCreationsFailureComesBackAndNothingIsWritten) {
  controlClass_.reset();
  registry_.reset();
  registry_.emplace();  // a registry that has never heard of the control
  Plugin plugin = Showing(u"NRVL:US", Quoted());
  BSTR title = reinterpret_cast<BSTR>(0x1);
  long flags = 77;
  IUnknown* control = reinterpret_cast<IUnknown*>(0x2);
  EXPECT_EQ(Rows()[0].handler->CreateDetailsView(&title, &flags, &control, 0), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(title, reinterpret_cast<BSTR>(0x1));
  EXPECT_EQ(flags, 77);
  EXPECT_EQ(control, reinterpret_cast<IUnknown*>(0x2));
}

TEST_F(DetailsViewTest, ANullOutParameterIsRefusedBeforeAnyControlIsMade) {
  Plugin plugin = Showing(u"NRVL:US", Quoted());
  auto row = Rows()[0].handler;
  BSTR title = reinterpret_cast<BSTR>(0x1);
  long flags = 77;
  IUnknown* control = reinterpret_cast<IUnknown*>(0x2);
  EXPECT_EQ(row->CreateDetailsView(nullptr, &flags, &control, 0), E_POINTER);
  EXPECT_EQ(row->CreateDetailsView(&title, nullptr, &control, 0), E_POINTER);
  EXPECT_EQ(row->CreateDetailsView(&title, &flags, nullptr, 0), E_POINTER);
  EXPECT_EQ(FakeDetailsControl::Made(), 0);
  EXPECT_EQ(title, reinterpret_cast<BSTR>(0x1));
  EXPECT_EQ(flags, 77);
  EXPECT_EQ(control, reinterpret_cast<IUnknown*>(0x2));
}

TEST_F(DetailsViewTest, ARowWhoseListWasRebuiltMakesNoControl) {
  Plugin plugin = Showing(u"NRVL:US", Quoted());
  auto stale = Rows()[0].handler;
  vantrel::UniqueBstr other(std::u16string_view(u"KORB:LN"));
  ASSERT_EQ(plugin->put_Currencies(other.get()), S_OK);
  const Details details = Ask(*stale);
  EXPECT_EQ(details.hr, E_NOTIMPL);
  EXPECT_FALSE(details.control);
  EXPECT_EQ(FakeDetailsControl::Made(), 0);
}

// The user's number format, from LC_ALL as a user sets it: the volume grouped as the locale
// groups it, with a blank where the locale groups with one.
struct VolumeCase {
  const char* locale;
  LONG volume;
  const char* text;
};

class DetailsVolumeTest : public DetailsViewTest, public ::testing::WithParamInterface<VolumeCase> {
 protected:
  vantrel::test::SavedLocaleEnvironment environment_;
};

TEST_P(DetailsVolumeTest, TheVolumeIsGroupedInTheUsersNumberFormat) {
  const VolumeCase& c = GetParam();
  VANTREL_USE_LOCALE(c.locale);
  vantrel::QuoteValues values = Quoted();
  values.volume = c.volume;
  Plugin plugin = Showing(u"NRVL:US", values);
  const Puts puts = PutsFor(plugin);
  ASSERT_GE(puts.size(), 9u);
  EXPECT_EQ(puts[8], (ControlPut{66, c.text}));
}

INSTANTIATE_TEST_SUITE_P(Locales, DetailsVolumeTest,
                         ::testing::Values(VolumeCase{"en_US.UTF-8", 1234567, "1,234,567"},
                                           VolumeCase{"fr_FR.UTF-8", 1234567, "1\u202F234\u202F567"},
                                           VolumeCase{"en_US.UTF-8", 0, "0"}),
                         [](const auto& test) {
                           std::string name = std::string(test.param.locale).substr(0, 5) + "_";
                           return name + std::to_string(test.param.volume);
                         });

}  // namespace
}  // namespace panel_test
