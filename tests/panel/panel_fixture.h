// Test support: a plug-in object on the test's thread, with the fake host classes registered,
// its debugger output captured and its message queue pumped on demand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/debugout.h"
#include "plugin/panel/quote_item.h"
#include "plugin/panel/vantrel_plugin.h"
#include "tests/panel/fake_host.h"

namespace panel_test {

using vantrel::panel::CVantrelPlugin;
using Plugin = ComPtr<comkit::ComObject<CVantrelPlugin>>;

// One row as the host holds it: the item's lines and its call-backs.
struct Row {
  ComPtr<sb::IPanelItemHandler> handler;
  FakePanelItem* item = nullptr;
};

std::vector<std::uint8_t> StreamBytes(IStream* stream);
ComPtr<IStream> StreamOf(const std::vector<std::uint8_t>& bytes);
// The settings stream for these values: version, invert flag, N and the UTF-16 string.
std::vector<std::uint8_t> SettingsBytes(std::uint32_t version, std::uint16_t invert, std::u16string_view symbols);

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A plug-in whose panel service the host has asked for, as the host does before it needs
  // title or rows; `asService` false leaves it without one.
  Plugin MakePlugin(bool withService = true);
  // Delivers the queued messages of this thread (the set-up message among them).
  static void Pump();
  void Tick(const Plugin& plugin, UINT_PTR timer);
  // Sets the symbol string through Currencies and waits until the fetcher reached the site.
  void Watch(const Plugin& plugin, std::u16string_view symbols);
  static bool WaitConnected(const Plugin& plugin);
  // Stores a quote into the symbol's entry as a parse would.
  static void SetQuote(const Plugin& plugin, std::u16string_view symbol, double price, double change,
                       double percent = 0.0, std::u16string name = u"", DWORD naMask = 0);
  static std::vector<Row> Rows();
  // The Currencies value, as the options page reads it.
  static std::u16string Currencies(const Plugin& plugin);

  std::optional<vantrel::DebugOutputCapture> debug_;

 private:
  std::optional<FakeHostClasses> classes_;
};

}  // namespace panel_test
