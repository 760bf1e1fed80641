// The plug-in object towards the host: set-up, Currencies, title rotation, the context menu,
// notifications, site and interfaces.
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/res/resources.h"
#include "platform/user/user.h"
#include "plugin/quotes/quote_fetcher.h"
#include "tests/panel/panel_fixture.h"

namespace panel_test {
namespace {

class PluginTest : public PanelTest {
 protected:
  // The state is set before SetSite, so the plug-in never sees the site without it. The returned
  // pointer lets a test change the state later; the title tick reads it from the site each time.
  ComPtr<comkit::ComObject<FakeSite>> GiveSite(const Plugin& plugin, long state) {
    auto site = comkit::MakeObject<FakeSite>();
    site->displayState = state;
    plugin->SetSite(static_cast<sb::IPanelSite*>(site.Get()));
    return site;
  }
};

// The exact count of six, checked before indexing, also rules out extra calls. Options go to (0,0)
// first and to (0,9) only after the about text, icons and title are in place; clearing the rows
// comes last.
TEST_F(PluginTest, InitNewSetsUpTheWholePanelInOrder) {
  Plugin plugin = MakePlugin();
  EXPECT_EQ(plugin->InitNew(), S_OK);
  ASSERT_EQ(Calls().calls.size(), 6u);
  EXPECT_EQ(Calls().calls[0], "PutOptions(0,0)");
  // With start position 0, rfind can match only at the beginning, so a result of 0 means the text
  // has this prefix.
  EXPECT_EQ(Calls().calls[1].rfind("PutAbout(Tarvane Rovad Vadudaz Plugin\nWatch worldwide", 0), 0u);
  // Reads the variable the fixture set at start-up, so the about text must name the site actually
  // in use and not a fixed one.
  EXPECT_NE(Calls().calls[1].find("retrieved directly from " + std::string(getenv("VANTREL_QUOTE_SITE")) +
                                  ", typically delayed"),
            std::string::npos);
  EXPECT_EQ(Calls().calls[2], "PutIcons(small,large)");
  EXPECT_EQ(Calls().calls[3], "PutTitle(Tarvane Rovad Vadudaz)");
  EXPECT_EQ(Calls().calls[4], "PutOptions(0,9)");
  EXPECT_EQ(Calls().calls[5], "ClearItems()");
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(plugin->IsDirty(), S_OK);
}

TEST_F(PluginTest, WithoutAPanelServiceSetUpFailsAndTheTicksDoNothing) {
  // No panel service is requested, so there is nothing to receive calls and both timers must cope
  // with that.
  Plugin plugin = MakePlugin(false);
  EXPECT_EQ(plugin->InitNew(), E_FAIL);
  Tick(plugin, 1);
  Tick(plugin, 2);
  EXPECT_TRUE(Calls().calls.empty());
}

TEST_F(PluginTest, NullCurrenciesEmptiesTheListAndThePanel) {
  Plugin plugin = MakePlugin();
  Watch(plugin, u"A:US,B:US");
  // No tick was sent: setting Currencies builds the rows itself.
  EXPECT_EQ(Rows().size(), 2u);
  ASSERT_EQ(plugin->put_Currencies(nullptr), S_OK);
  vantrel::UniqueBstr value;
  plugin->get_Currencies(value.put());
  // A null BSTR counts as an empty string on the way in, but the way out gives an allocated empty
  // string, never null.
  EXPECT_NE(value.get(), nullptr);
  EXPECT_EQ(SysStringLen(value.get()), 0u);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(plugin->get_Currencies(nullptr), E_POINTER);
}

// Each tick shows one symbol and moves on. Three symbols and four ticks prove the wrap back to the
// first, and 300.126 shows the rounding to two decimals.
TEST_F(PluginTest, CollapsedTitleRotatesThroughTheSymbolsAndStartsOverOnExpand) {
  Plugin plugin = MakePlugin();
  Watch(plugin, u"A:US,B:US,C:US");
  SetQuote(plugin, u"A:US", 1.5, 0.25);
  SetQuote(plugin, u"B:US", 20, -1);
  SetQuote(plugin, u"C:US", 300.126, 0);
  auto site = GiveSite(plugin, sb::kStateTitleOnly);
  std::vector<std::string> titles;
  for (int i = 0; i < 4; ++i) {
    Tick(plugin, 2);
    titles.push_back(Calls().Last("PutTitle"));
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"PutTitle(A:US 1.50 0.25)", "PutTitle(B:US 20.00 -1.00)",
                                               "PutTitle(C:US 300.13 0.00)", "PutTitle(A:US 1.50 0.25)"}));
  // After this tick the next symbol would be C, so seeing A further down proves that expanding
  // resets the rotation and that it did not merely wrap.
  Tick(plugin, 2);  // B
  site->displayState = sb::kStateExpanded;
  // The host reports a change both ways: the notification restores the panel title, while later
  // ticks ask the site, so the two must agree.
  plugin->NotifyDisplayState(sb::kStateExpanded);
  EXPECT_EQ(Calls().Last("PutTitle"), "PutTitle(Tarvane Rovad Vadudaz)");
  site->displayState = sb::kStateTitleOnly;
  Tick(plugin, 2);
  EXPECT_EQ(Calls().Last("PutTitle"), "PutTitle(A:US 1.50 0.25)");
}

TEST_F(PluginTest, TitleEdgesOfTheCollapsedState) {
  Plugin plugin = MakePlugin();
  auto site = GiveSite(plugin, sb::kStateTitleOnly);
  Tick(plugin, 2);
  EXPECT_EQ(Calls().Last("PutTitle"), "PutTitle(Tarvane Rovad Vadudaz)") << "an empty list keeps the title";

  Watch(plugin, u"A:US,B:US,C:US");
  Tick(plugin, 2);
  Tick(plugin, 2);
  Tick(plugin, 2);  // the index now points at C
  vantrel::UniqueBstr shorter(std::u16string_view(u"A:US"));
  // The list shrinks to one symbol while the index is still 2, so using the index unchecked would
  // read past the end.
  plugin->put_Currencies(shorter.get());
  Tick(plugin, 2);
  // The fetcher is connected but the site never answers, so price and change are still zero.
  EXPECT_EQ(Calls().Last("PutTitle"), "PutTitle(A:US 0.00 0.00)") << "an index past a shrunk list starts over";
}

TEST_F(PluginTest, FloatingStateTicksBackToThePanelTitle) {
  Plugin plugin = MakePlugin();
  Watch(plugin, u"A:US");
  auto site = GiveSite(plugin, sb::kStateFloating);
  Calls().calls.clear();
  Tick(plugin, 2);
  Tick(plugin, 2);
  EXPECT_EQ(Calls().Named("PutTitle"),
            (std::vector<std::string>{"PutTitle(Tarvane Rovad Vadudaz)", "PutTitle(Tarvane Rovad Vadudaz)"}));
  site->displayState = sb::kStateExpanded;
  Tick(plugin, 2);
  // The log was not cleared, so a count of 2 means this tick added no title to the two floating
  // ones.
  EXPECT_EQ(Calls().Named("PutTitle").size(), 2u) << "the expanded state leaves the title to others";
}

TEST_F(PluginTest, InvertTwiceRestoresTheCheckMarkAndRebuildsTwice) {
  Plugin plugin = MakePlugin();
  Watch(plugin, u"A:US");
  // Fills a fresh menu each time, because the check mark is set when the plug-in inserts its
  // entry. The first allowed ID is 40, so the entry gets 40 plus command offset 0.
  auto menuChecked = [&] {
    HMENU menu = CreatePopupMenu();
    EXPECT_EQ(plugin->QueryContextMenu(menu, 0, 40, 49, 0), S_OK);
    char16_t text[32] = {};
    GetMenuStringW(menu, 40, text, 32, MF_BYCOMMAND);
    // This also guards the state test below: GetMenuState returns all bits set for an unknown ID,
    // which would look like a check mark.
    EXPECT_EQ(std::u16string(text), u"&Invert");
    const bool checked = (GetMenuState(menu, 40, MF_BYCOMMAND) & MF_CHECKED) != 0;
    DestroyMenu(menu);
    return checked;
  };
  EXPECT_FALSE(menuChecked());
  // Cleared here so the counts below come from the two inversions alone; with one symbol listed,
  // each clears the panel, inserts one row and writes the title once.
  Calls().calls.clear();
  CMINVOKECOMMANDINFO info{};
  info.cbSize = sizeof(info);
  plugin->InvokeCommand(&info);
  EXPECT_TRUE(menuChecked());
  plugin->InvokeCommand(&info);
  EXPECT_FALSE(menuChecked());
  EXPECT_EQ(Calls().Named("ClearItems").size(), 2u);
  EXPECT_EQ(Calls().Named("InsertItem").size(), 2u);
  EXPECT_EQ(Calls().Named("PutTitle").size(), 2u);

  // Packs command offset 1 into the verb pointer; only offset 0 is the invert entry.
  info.lpVerb = MAKEINTRESOURCEA(1);
  plugin->InvokeCommand(&info);
  EXPECT_FALSE(menuChecked()) << "another verb changes nothing";
  EXPECT_EQ(plugin->GetCommandString(0, 0, nullptr, nullptr, 0), E_NOTIMPL);
}

// Testing the neighbours 0 and 2 shows that exactly command 1 is declined, not a range.
TEST_F(PluginTest, NotifyCommandLeavesOnlyCommandOneToTheHost) {
  Plugin plugin = MakePlugin();
  EXPECT_EQ(plugin->NotifyCommand(1), E_NOTIMPL);
  EXPECT_EQ(plugin->NotifyCommand(2), S_OK);
  EXPECT_EQ(plugin->NotifyCommand(0), S_OK);
}

TEST_F(PluginTest, ASymbolListedTwiceIsWatchedOnceAndShownTwice) {
  Plugin plugin = MakePlugin();
  ComPtr<IStream> stream = StreamOf(SettingsBytes(1808, 0, u"NRVL:US,NRVL:US"));
  ASSERT_EQ(plugin->Load(stream.Get()), S_OK);
  // Load leaves the set-up to a posted message, which has to be delivered before the panel is
  // ready.
  Pump();
  int entries = 0;
  for (auto& entry : plugin->Fetcher().List()) entries += entry.symbol == u"NRVL:US" ? 1 : 0;
  // The watch list merges equal symbols so each is fetched once, while the rows follow the string
  // and keep both.
  EXPECT_EQ(entries, 1);
  Tick(plugin, 1);
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(PluginTest, SiteIsHeldAndAnsweredThroughItsOwnQueryInterface) {
  Plugin plugin = MakePlugin();
  ComPtr<IUnknown> none;
  EXPECT_EQ(plugin->GetSite(IID_IUnknown, none.put_void()), E_FAIL);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(plugin->GetSite(IID_IUnknown, nullptr), E_POINTER);
  auto site = GiveSite(plugin, 1);
  ComPtr<sb::IPanelSite> back;
  EXPECT_EQ(plugin->GetSite(sb::IID_IPanelSite, back.put_void()), S_OK);
  EXPECT_EQ(back.Get(), static_cast<sb::IPanelSite*>(site.Get()));
  // The site's own QueryInterface answers, so an interface it does not have gives E_NOINTERFACE;
  // E_FAIL means there is no site at all.
  EXPECT_EQ(plugin->GetSite(sb::IID_IPanel, none.put_void()), E_NOINTERFACE);
  plugin->SetSite(nullptr);
  EXPECT_EQ(plugin->GetSite(IID_IUnknown, none.put_void()), E_FAIL);
}

TEST_F(PluginTest, AnswersItsInterfacesAndPassesOthersToThePanelService) {
  // Starts without the panel service, since otherwise the check that the plug-in's own interfaces
  // do not create it would prove nothing.
  Plugin plugin = MakePlugin(false);
  for (const IID& iid : {IID_IVantrelPlugin, IID_IDispatch, IID_IObjectWithSite, sb::IID_IPanelNotify,
                         IID_IPersistStreamInit, IID_ISpecifyPropertyPages, IID_IPersist, IID_IContextMenu}) {
    ComPtr<IUnknown> p;
    EXPECT_EQ(plugin->QueryInterface(iid, p.put_void()), S_OK);
  }
  EXPECT_EQ(LastPanelService(), nullptr) << "its own interfaces never make the panel service";
  ComPtr<sb::IPanel> panel;
  EXPECT_EQ(plugin->QueryInterface(sb::IID_IPanel, panel.put_void()), S_OK);
  EXPECT_NE(LastPanelService(), nullptr);
  ComPtr<IUnknown> outer;
  panel->QueryInterface(IID_IUnknown, outer.put_void());
  // COM identity is compared through IUnknown: the panel must lead back to the plug-in, so the
  // host sees one object.
  EXPECT_TRUE(vantrel::SameObject(outer.Get(), static_cast<IVantrelPlugin*>(plugin.Get())));
}

TEST_F(PluginTest, CurrenciesByNameThroughTheTypeLibrary) {
  Plugin plugin = MakePlugin();
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(plugin->QueryInterface(IID_IDispatch, dispatch.put_void()), S_OK);
  // Lower case on purpose: names in a type library are matched without regard to case.
  const char16_t* name = u"currencies";
  DISPID id = 0;
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(&name), 1, 0, &id), S_OK);
  EXPECT_EQ(id, 1);
  vantrel::UniqueVariant argument;
  argument->vt = VT_BSTR;
  // The variant takes over the string through release and frees it when it is destroyed; keeping
  // it in both would free it twice.
  argument->bstrVal = vantrel::UniqueBstr(std::u16string_view(u"X:US")).release();
  // A property put must pass its value as an argument named DISPID_PROPERTYPUT, hence one argument
  // and one named argument.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{argument.get(), &named, 1, 1};
  EXPECT_EQ(dispatch->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  vantrel::UniqueVariant result;
  DISPPARAMS none{};
  EXPECT_EQ(dispatch->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, result.get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(result->vt, VT_BSTR);
  EXPECT_EQ(vantrel::BstrView(result->bstrVal), u"X:US");
}

}  // namespace
}  // namespace panel_test
