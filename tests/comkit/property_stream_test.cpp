// Property-map persistence: the settings stream byte for byte through the widget's
// IPersistStreamInit, refused and damaged streams, short writes, and the other member types.
#include <gtest/gtest.h>

#include "tests/comkit/server_fixture.h"
#include "tests/comkit/stream_support.h"

namespace comkit_test {
namespace {

// Version, flag off, then an empty string. An empty string is stored as its terminator with a
// count of 2, which keeps it apart from a null string, stored as a count of 0 with nothing after
// it.
const Bytes kAfterInitNew = {0x10, 0x07, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00};

// Joins the parts in order, so expected streams can be written field by field.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const Bytes kVersion = {0x10, 0x07, 0x00, 0x00};
const Bytes kInvertOn = {0xFF, 0xFF};
// Has to stay below the constants it is built from, as they are initialised in the order they
// stand in the file.
const Bytes kInvertedSymbols = Concat({kVersion, kInvertOn, StoredText(u"NRVL:US,NVC500:IND")});

class PropertyStreamTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    widget_ = Create<IPersistStreamInit>(CLSID_TestWidget, IID_IPersistStreamInit);
    ASSERT_TRUE(widget_);
  }
  void TearDown() override {
    // The widget has to go before the base TearDown, which expects the server library to be
    // unloaded and would find it held by a live object.
    widget_.Reset();
    ServerTest::TearDown();
  }

  // Saving into a new stream is how these tests look at the widget's state, since the settings are
  // compared as stored bytes.
  Bytes Saved() {
    const auto stream = StreamOf({});
    EXPECT_EQ(widget_->Save(stream.Get(), TRUE), S_OK);
    return BytesOf(stream.Get());
  }
  ULONGLONG SizeMax() {
    ULARGE_INTEGER size{};
    EXPECT_EQ(widget_->GetSizeMax(&size), S_OK);
    return size.QuadPart;
  }
  HRESULT Load(const Bytes& bytes) { return widget_->Load(StreamOf(bytes).Get()); }
  void SetInvertedSymbols() {
    const auto settings = widget_.As<ITestSettings>();
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->SetInvert(VARIANT_TRUE), S_OK);
    const vantrel::UniqueBstr symbols(std::u16string_view(u"NRVL:US,NVC500:IND"));
    // The widget makes its own copy, so the local string may be freed on return.
    ASSERT_EQ(settings->SetSymbols(symbols.get()), S_OK);
  }

  ComPtr<IPersistStreamInit> widget_;
};

TEST_F(PropertyStreamTest, InitNewSavesTwelveBytes) {
  ASSERT_EQ(widget_->InitNew(), S_OK);
  EXPECT_EQ(Saved(), kAfterInitNew);
  EXPECT_EQ(SizeMax(), 12u);
}

TEST_F(PropertyStreamTest, InvertOnWithTwoSymbolsSavesFortyEightBytes) {
  ASSERT_EQ(widget_->InitNew(), S_OK);
  SetInvertedSymbols();
  // Written out by hand so that the format is checked without the StoredText helper. The count
  // 0x26 is 38 bytes: 18 characters and a terminator, two bytes each. The total is 4 + 2 + 4 + 38
  // = 48.
  const Bytes expected = {0x10, 0x07, 0x00, 0x00, 0xFF, 0xFF, 0x26, 0x00, 0x00, 0x00, 'N', 0, 'R', 0, 'V', 0, 'L', 0,
                          ':',  0,    'U',  0,    'S',  0,    ',',  0,    'N',  0,    'V', 0, 'C', 0, '5', 0, '0', 0,
                          '0',  0,    ':',  0,    'I',  0,    'N',  0,    'D',  0,    0,   0};
  EXPECT_EQ(Saved(), expected);
  EXPECT_EQ(SizeMax(), 48u);
}

TEST_F(PropertyStreamTest, LoadThenSaveGivesTheSameBytes) {
  struct Case {
    const char* what;
    Bytes in;
    Bytes out;
  };
  // Input and output differ where loading normalises. A count of 7 gives (7 - 2) / 2 = 2
  // characters and is saved again as 6; a count of 4 without a NUL gives one character; an older
  // version number comes back as the current one.
  const Case cases[] = {
      {"two symbols", kInvertedSymbols, kInvertedSymbols},
      {"an empty string", kAfterInitNew, kAfterInitNew},
      {"a null string", Concat({kVersion, {0, 0}, {0, 0, 0, 0}}), Concat({kVersion, {0, 0}, {0, 0, 0, 0}})},
      {"a flag is kept as stored", Concat({kVersion, {0x01, 0x00}, StoredText(u"A")}),
       Concat({kVersion, {0x01, 0x00}, StoredText(u"A")})},
      {"an odd count reads (count - 2) / 2 characters", Concat({kVersion, {0, 0}, {7, 0, 0, 0}, {'A', 0, 'B', 0, 0, 0, 9}}),
       Concat({kVersion, {0, 0}, StoredText(u"AB")})},
      {"a last character that is not NUL is left out", Concat({kVersion, {0, 0}, {4, 0, 0, 0}, {'A', 0, 'B', 0}}),
       Concat({kVersion, {0, 0}, StoredText(u"A")})},
      {"an older version", Concat({{0x01, 0x00, 0x00, 0x00}, kInvertOn, StoredText(u"B")}),
       Concat({kVersion, kInvertOn, StoredText(u"B")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one widget, so each Load has to replace whatever the row before it left,
    // including by a null string.
    ASSERT_EQ(Load(c.in), S_OK);
    EXPECT_EQ(Saved(), c.out);
    EXPECT_EQ(SizeMax(), c.out.size());
  }
}

TEST_F(PropertyStreamTest, RefusedStreamsLeaveTheSettingsAsTheyWere) {
  ASSERT_EQ(widget_->InitNew(), S_OK);
  SetInvertedSymbols();
  struct Case {
    std::string what;
    Bytes stream;
  };
  // These rows carry a cleared flag while the widget holds a set one. If Load stored the flag
  // before finding the string bad, the save below would show it.
  std::vector<Case> cases = {
      {"version 1809", Concat({{0x11, 0x07, 0x00, 0x00}, Bytes(kAfterInitNew.begin() + 4, kAfterInitNew.end())})},
      {"a count of one", Concat({kVersion, {0, 0}, {1, 0, 0, 0}, {0}})},
      {"a count past the end", Concat({kVersion, {0, 0}, {100, 0, 0, 0}, {'A', 0, 0, 0}})},
      {"an absurd count", Concat({kVersion, {0, 0}, {0xFE, 0xFF, 0xFF, 0x7F}, {'A', 0, 0, 0}})},
  };
  // Takes every proper prefix, from 0 to 47 bytes, so a stream may end at no point before its last
  // byte.
  for (std::size_t cut = 0; cut < kInvertedSymbols.size(); ++cut)
    cases.push_back({"cut after " + std::to_string(cut) + " bytes",
                     Bytes(kInvertedSymbols.begin(), kInvertedSymbols.begin() + static_cast<std::ptrdiff_t>(cut))});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Load(c.stream), E_FAIL);
    EXPECT_EQ(Saved(), kInvertedSymbols);
  }
}

TEST_F(PropertyStreamTest, SaveStopsAtTheFirstFailedWrite) {
  ASSERT_EQ(widget_->InitNew(), S_OK);
  SetInvertedSymbols();
  struct Case {
    ULONG capacity;
    HRESULT result;
  };
  // At a field's boundary the next write is refused outright; inside one it comes up short.
  for (const Case c : {Case{0, STG_E_CANTSAVE}, Case{4, STG_E_CANTSAVE}, Case{5, STG_E_MEDIUMFULL},
                       Case{10, STG_E_CANTSAVE}, Case{47, STG_E_MEDIUMFULL}}) {
    SCOPED_TRACE(c.capacity);
    Bytes written;
    EXPECT_EQ(widget_->Save(ShortStream(c.capacity, &written).Get(), FALSE), c.result);
    // What was written before the failure stays in the stream; Save does not take it back.
    EXPECT_EQ(written, Bytes(kInvertedSymbols.begin(), kInvertedSymbols.begin() + c.capacity));
  }
}

TEST_F(PropertyStreamTest, NullStreamsAreRefused) {
  EXPECT_EQ(widget_->Load(nullptr), E_POINTER);
  EXPECT_EQ(widget_->Save(nullptr, FALSE), E_POINTER);
}

}  // namespace
}  // namespace comkit_test
