// The settings stream, byte for byte, and what a damaged one leaves behind.
#include "platform/com/bstr.h"
#include "platform/com/taskmem.h"
#include "tests/panel/panel_fixture.h"

namespace panel_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class PersistTest : public PanelTest {};

// An empty list still stores its NUL, so the length is 2 and the total 4 + 2 + 4 + 2 = 12 bytes.
// The version 1808 is 0x0710, which puts 0x10 first.
TEST_F(PersistTest, SaveAfterInitNewWritesTwelveBytes) {
  Plugin plugin = MakePlugin();
  plugin->InitNew();
  EXPECT_EQ(plugin->IsDirty(), S_OK);
  ComPtr<IStream> stream = StreamOf({});
  ASSERT_EQ(plugin->Save(stream.Get(), TRUE), S_OK);
  EXPECT_EQ(StreamBytes(stream.Get()), (Bytes{0x10, 0x07, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
  ULARGE_INTEGER size{};
  ASSERT_EQ(plugin->GetSizeMax(&size), S_OK);
  EXPECT_EQ(size.QuadPart, 12u);
  EXPECT_EQ(plugin->IsDirty(), S_OK) << "Save does not clear the dirty flag";
}

TEST_F(PersistTest, SaveWithInvertAndTwoSymbols) {
  Plugin plugin = MakePlugin();
  plugin->InitNew();
  // A zeroed structure carries verb 0, which is the invert command; the flag it switches on is
  // stored as 0xFFFF.
  CMINVOKECOMMANDINFO invert{};
  plugin->InvokeCommand(&invert);
  vantrel::UniqueBstr symbols(std::u16string_view(u"IBM:US,SPX:IND"));
  plugin->put_Currencies(symbols.get());
  ComPtr<IStream> stream = StreamOf({});
  ASSERT_EQ(plugin->Save(stream.Get(), FALSE), S_OK);
  const Bytes bytes = StreamBytes(stream.Get());
  EXPECT_EQ(bytes, SettingsBytes(1808, 0xFFFF, u"IBM:US,SPX:IND"));
  EXPECT_EQ(bytes.size(), 40u);
  // Checks the length field by its raw bytes, independently of SettingsBytes: 14 characters and
  // the NUL make 30 bytes, 0x1E.
  EXPECT_EQ(Bytes(bytes.begin() + 6, bytes.begin() + 10), (Bytes{0x1E, 0, 0, 0}));
}

TEST_F(PersistTest, LoadRestoresWhatSaveWroteAndCleansTheObject) {
  Plugin plugin = MakePlugin();
  ComPtr<IStream> stream = StreamOf(SettingsBytes(1808, 0xFFFF, u"A:US,B:US"));
  ASSERT_EQ(plugin->Load(stream.Get()), S_OK);
  EXPECT_EQ(plugin->IsDirty(), S_FALSE);
  EXPECT_EQ(Currencies(plugin), u"A:US,B:US");
  // Saving into a second stream and comparing all the bytes covers the invert flag too, which the
  // Currencies value does not show.
  ComPtr<IStream> again = StreamOf({});
  plugin->Save(again.Get(), TRUE);
  EXPECT_EQ(StreamBytes(again.Get()), SettingsBytes(1808, 0xFFFF, u"A:US,B:US"));
}

// The name in what becomes the suffix of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct DamagedCase {
  const char* what;
  Bytes bytes;
  HRESULT expected;
};

// Builds a stream with a valid version and the invert flag on, then writes n as given without
// comparing it to the tail. That lets a case announce more or fewer bytes than really follow.
Bytes WithLength(std::uint32_t n, Bytes tail = {}) {
  Bytes out{0x10, 0x07, 0, 0, 0xFF, 0xFF};
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

class DamagedStreamTest : public PersistTest, public ::testing::WithParamInterface<DamagedCase> {};

// Every damaged stream fails, leaves an empty list and still sets the panel up when the message
// arrives; the invert flag keeps what was read before the damage.
TEST_P(DamagedStreamTest, FailsWithAnEmptyListAndStillSetsUpThePanel) {
  Plugin plugin = MakePlugin();
  // A list is set first, so an empty result proves that Load cleared it and not that it was empty
  // all along.
  vantrel::UniqueBstr before(std::u16string_view(u"OLD:US"));
  plugin->put_Currencies(before.get());
  // Drops the calls made by put_Currencies, so the log holds only what Load and the pumped message
  // cause.
  Calls().calls.clear();
  ComPtr<IStream> stream = StreamOf(GetParam().bytes);
  EXPECT_EQ(plugin->Load(stream.Get()), GetParam().expected);
  EXPECT_EQ(Currencies(plugin), u"");
  Pump();
  // One pair of PutOptions calls encloses one set-up, as after InitNew, so the exact list also
  // shows that it ran once.
  EXPECT_EQ(Calls().Named("PutOptions"), (std::vector<std::string>{"PutOptions(0,0)", "PutOptions(0,9)"}))
      << "set-up ran on WM_APP + 1";
  EXPECT_TRUE(Calls().Named("InsertItem").empty());
}

// Each case breaks one thing. The version is one above the accepted 1808; the short header ends
// after one of the two flag bytes; length 1 cannot hold a NUL; length 200 is followed by only 4
// bytes. The last case really supplies its 1048578 bytes, so it fails on the size and not on a
// short read.
INSTANTIATE_TEST_SUITE_P(
    Streams, DamagedStreamTest,
    ::testing::Values(DamagedCase{"version1809", SettingsBytes(1809, 0, u"NRVL:US"), E_FAIL},
                      DamagedCase{"empty", {}, E_FAIL},
                      DamagedCase{"shortHeader", {0x10, 0x07, 0, 0, 0}, E_FAIL},
                      DamagedCase{"lengthOne", WithLength(1, {0}), E_FAIL},
                      DamagedCase{"lengthBeyondStream", WithLength(200, {'A', 0, 0, 0}), E_FAIL},
                      DamagedCase{"lengthBeyondOneMiB", WithLength((1u << 20) + 2, Bytes((1u << 20) + 2, 0)), E_FAIL}),
    [](const auto& test) { return std::string(test.param.what); });

// The string is the first (N - 2) / 2 characters of the N bytes stored, so a length that is odd
// or a last character that is not NUL still gives back the user's list; what follows the
// characters read is left out.
TEST_F(PersistTest, OddLengthsAndAMissingNulStillGiveTheList) {
  struct Case {
    const char* what;
    Bytes stream;
    std::u16string list;
  };
  // Gives the characters low byte first and adds no NUL; the extra bytes form whatever ending the
  // case needs.
  const auto text = [](std::u16string_view chars, Bytes extra) {
    Bytes out;
    for (char16_t c : chars) {
      out.push_back(static_cast<std::uint8_t>(c & 0xFF));
      out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
  };
  // The text has 15 characters, or 30 bytes. Length 33 gives (33 - 2) / 2 = 15 by integer
  // division, the whole list; lengths 31 and 30 both give 14, which cuts off the final N.
  const Case cases[] = {
      {"odd, one byte past the NUL", WithLength(33, text(u"NRVL:US,KORB:LN", {0, 0, 7})), u"NRVL:US,KORB:LN"},
      {"odd, half a NUL", WithLength(31, text(u"NRVL:US,KORB:LN", {0})), u"NRVL:US,KORB:L"},
      {"no NUL at the end", WithLength(30, text(u"NRVL:US,KORB:LN", {})), u"NRVL:US,KORB:L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case, so no list or dirty state carries over from the one before.
    Plugin plugin = MakePlugin();
    ComPtr<IStream> stream = StreamOf(c.stream);
    EXPECT_EQ(plugin->Load(stream.Get()), S_OK);
    EXPECT_EQ(Currencies(plugin), c.list);
    EXPECT_EQ(plugin->IsDirty(), S_FALSE);
  }
}

// Save writes the flag as it was stored; the menu entry turns any non-zero value off.
TEST_F(PersistTest, TheInvertFlagIsWrittenBackAsStored) {
  Plugin plugin = MakePlugin();
  // The value 1 is non-zero but differs from the 0xFFFF the menu stores, so a Save that normalised
  // the flag would be noticed.
  ComPtr<IStream> stream = StreamOf(SettingsBytes(1808, 0x0001, u"NRVL:US"));
  ASSERT_EQ(plugin->Load(stream.Get()), S_OK);
  ComPtr<IStream> saved = StreamOf({});
  plugin->Save(saved.Get(), TRUE);
  EXPECT_EQ(StreamBytes(saved.Get()), SettingsBytes(1808, 0x0001, u"NRVL:US"));
  CMINVOKECOMMANDINFO invert{};
  plugin->InvokeCommand(&invert);
  ComPtr<IStream> flipped = StreamOf({});
  plugin->Save(flipped.Get(), TRUE);
  // Inverting is logical, not bitwise: a complement of 0x0001 would have left 0xFFFE here.
  EXPECT_EQ(StreamBytes(flipped.Get()), SettingsBytes(1808, 0x0000, u"NRVL:US"));
}

TEST_F(PersistTest, DamageAfterTheFlagKeepsTheFlagThatWasRead) {
  Plugin plugin = MakePlugin();
  // The flag 0xFFFF is read before the length 1 is rejected, so it survives while the list ends up
  // empty.
  ComPtr<IStream> stream = StreamOf(WithLength(1, {0}));
  EXPECT_EQ(plugin->Load(stream.Get()), E_FAIL);
  ComPtr<IStream> saved = StreamOf({});
  plugin->Save(saved.Get(), TRUE);
  EXPECT_EQ(StreamBytes(saved.Get()), SettingsBytes(1808, 0xFFFF, u""));
  // The object was clean before Load. The Save in between does not touch the dirty state, so this
  // value reflects Load alone.
  EXPECT_EQ(plugin->IsDirty(), S_FALSE) << "a failed Load leaves the flag as it was";
}

// A list holding only its NUL is well formed, so Load succeeds, unlike the damaged streams; the
// sole sign is one debug line.
TEST_F(PersistTest, EmptyStoredListIsReportedAsStrange) {
  Plugin plugin = MakePlugin();
  ComPtr<IStream> stream = StreamOf(SettingsBytes(1808, 0, u""));
  EXPECT_EQ(plugin->Load(stream.Get()), S_OK);
  EXPECT_EQ(debug_->Count("CVantrelPlugin::Load: strange ..."), 1u);
}

TEST_F(PersistTest, NamesTheOptionsPageAndItsClass) {
  Plugin plugin = MakePlugin();
  CAUUID pages{};
  ASSERT_EQ(plugin->GetPages(&pages), S_OK);
  ASSERT_EQ(pages.cElems, 1u);
  EXPECT_EQ(pages.pElems[0], CLSID_VantrelPropertyPage);
  // GetPages allocates the array with the COM task allocator and the caller owns it, so it is
  // freed here after its last use.
  CoTaskMemFree(pages.pElems);
  CLSID clsid{};
  plugin->GetClassID(&clsid);
  EXPECT_EQ(clsid, vantrel::GuidLiteral("{020E665D-53D9-428F-8735-B4B6CC72DC43}"));
}

}  // namespace
}  // namespace panel_test
