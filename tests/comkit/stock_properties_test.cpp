// The stock properties: each put read back by its get and by no other, texts and objects kept
// as documented, the window from its hook, and the persisted ones through a stream and a storage.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "tests/comkit/memory_storage.h"
#include "tests/comkit/plumbed_object.h"
#include "tests/comkit/stream_support.h"

namespace comkit_test {
namespace {

using comkit::StockProperties;
using vantrel::UniqueBstr;

// Type-erases one property so that properties of different value types can share the same loops.
// The put stores the row's fixed value, and dispid is what a notification for that put must carry.
struct StockCase {
  const char* name;
  DISPID dispid;
  std::function<HRESULT(StockProperties&)> put;
  std::function<bool(const StockProperties&)> holds;  // the get gives the put's value
};

// Binds one put, its get and one value into a row. Callers name V explicitly because a plain
// literal such as 1 deduces int, which conflicts with the LONG or SHORT in the accessor types.
template <class V>
StockCase Scalar(const char* name, DISPID dispid, HRESULT (StockProperties::*put)(V),
                 HRESULT (StockProperties::*get)(V*) const, V value) {
  return {name, dispid, [=](StockProperties& s) { return (s.*put)(value); },
          [=](const StockProperties& s) {
            // Starts from zero, so a get that returned S_OK without writing would fail the
            // comparison for a nonzero value.
            V got{};
            return (s.*get)(&got) == S_OK && got == value;
          }};
}

// The lambdas capture the view, not its characters, so value must refer to storage that outlives
// the table; the rows pass string literals.
StockCase Text(const char* name, DISPID dispid, HRESULT (StockProperties::*put)(BSTR),
               HRESULT (StockProperties::*get)(BSTR*) const, std::u16string_view value) {
  return {name, dispid,
          [=](StockProperties& s) {
            // The BSTR is freed when this lambda returns, so the later get succeeds only if the
            // property kept its own copy. An empty view still allocates a non-null BSTR of length
            // zero.
            UniqueBstr text(SysAllocStringLen(value.data(), static_cast<UINT>(value.size())));
            return (s.*put)(text.get());
          },
          [=](const StockProperties& s) {
            UniqueBstr got;
            // The null check separates an empty text from an unset one. The Caption row puts an
            // empty string, so a null Caption on a fresh object must not count as holding it.
            return (s.*get)(got.put()) == S_OK && got.get() &&
                   std::u16string_view(got.get(), SysStringLen(got.get())) == value;
          }};
}

// The persisted properties, each with a value no other holds by default.
const std::vector<StockCase>& PersistedCases() {
  using S = StockProperties;
  // Built once, so each row keeps its address and a test can skip a row by comparing pointers. The
  // values also check exactness: Enabled gets 1, which must not come back as VARIANT_TRUE,
  // DrawStyle and Appearance are negative, and BorderColor has its top bit set.
  static const std::vector<StockCase> cases = {
      Scalar<VARIANT_BOOL>("AutoSize", DISPID_AUTOSIZE, &S::PutAutoSize, &S::GetAutoSize, VARIANT_TRUE),
      Scalar<OLE_COLOR>("BackColor", DISPID_BACKCOLOR, &S::PutBackColor, &S::GetBackColor, 0x00102030),
      Scalar<LONG>("BackStyle", DISPID_BACKSTYLE, &S::PutBackStyle, &S::GetBackStyle, 1),
      Scalar<OLE_COLOR>("BorderColor", DISPID_BORDERCOLOR, &S::PutBorderColor, &S::GetBorderColor, 0x80000005),
      Scalar<LONG>("BorderStyle", DISPID_BORDERSTYLE, &S::PutBorderStyle, &S::GetBorderStyle, 2),
      Scalar<LONG>("BorderWidth", DISPID_BORDERWIDTH, &S::PutBorderWidth, &S::GetBorderWidth, 3),
      Scalar<LONG>("DrawMode", DISPID_DRAWMODE, &S::PutDrawMode, &S::GetDrawMode, 13),
      Scalar<LONG>("DrawStyle", DISPID_DRAWSTYLE, &S::PutDrawStyle, &S::GetDrawStyle, -4),
      Scalar<LONG>("DrawWidth", DISPID_DRAWWIDTH, &S::PutDrawWidth, &S::GetDrawWidth, 5),
      Scalar<OLE_COLOR>("FillColor", DISPID_FILLCOLOR, &S::PutFillColor, &S::GetFillColor, 0x00FF00FF),
      Scalar<LONG>("FillStyle", DISPID_FILLSTYLE, &S::PutFillStyle, &S::GetFillStyle, 7),
      Scalar<OLE_COLOR>("ForeColor", DISPID_FORECOLOR, &S::PutForeColor, &S::GetForeColor, 0x00ABCDEF),
      Scalar<VARIANT_BOOL>("Enabled", DISPID_ENABLED, &S::PutEnabled, &S::GetEnabled, 1),
      Scalar<VARIANT_BOOL>("TabStop", DISPID_TABSTOP, &S::PutTabStop, &S::GetTabStop, VARIANT_TRUE),
      Text("Text", DISPID_TEXT, &S::PutText, &S::GetText, u"IBM:US"),
      Text("Caption", DISPID_CAPTION, &S::PutCaption, &S::GetCaption, u""),
      Scalar<VARIANT_BOOL>("BorderVisible", DISPID_BORDERVISIBLE, &S::PutBorderVisible, &S::GetBorderVisible,
                           VARIANT_TRUE),
      Scalar<SHORT>("Appearance", DISPID_APPEARANCE, &S::PutAppearance, &S::GetAppearance, -2),
      Scalar<LONG>("MousePointer", DISPID_MOUSEPOINTER, &S::PutMousePointer, &S::GetMousePointer, 99),
      Scalar<VARIANT_BOOL>("Valid", DISPID_VALID, &S::PutValid, &S::GetValid, VARIANT_TRUE),
      Scalar<LONG>("ReadyState", DISPID_READYSTATE, &S::PutReadyState, &S::GetReadyState, 4),
  };
  return cases;
}

// A failed ASSERT returns from this helper only, so the calling test still runs on. The negative
// cy shows whether the sign survives being saved and loaded.
void PutAll(CPlumbed& object) {
  for (const auto& c : PersistedCases()) ASSERT_EQ(c.put(object), S_OK) << c.name;
  object.cx = 2646;
  object.cy = -1323;
}

// Uses EXPECT so that one run reports every property that did not survive, not just the first.
void ExpectAll(const CPlumbed& object) {
  for (const auto& c : PersistedCases()) EXPECT_TRUE(c.holds(object)) << c.name;
  EXPECT_EQ(object.cx, 2646);
  EXPECT_EQ(object.cy, -1323);
}

// CPlumbed has both persistence interfaces, and both declare IsDirty, Save and Load. Converting to
// one base first makes the test go through that interface, as a container would.
IPersistStreamInit* StreamSide(CPlumbed* object) { return object; }
IPersistStorage* StorageSide(CPlumbed* object) { return object; }

// Each row gets a fresh object, so no value from an earlier put can hide a get that reads the
// wrong field. Every other row is then checked not to hold its value, which catches two properties
// sharing storage.
TEST(StockProperties, EachPutIsReadBackByItsGetAloneAndNotified) {
  for (const auto& c : PersistedCases()) {
    auto object = comkit::MakeObject<CPlumbed>();
    auto sink = comkit::MakeObject<CNotifySink>();
    DWORD cookie = 0;
    ASSERT_EQ(object->PointOf(IID_IPropertyNotifySink)->Advise(sink.Get(), &cookie), S_OK);
    ASSERT_EQ(c.put(*object), S_OK) << c.name;
    EXPECT_TRUE(c.holds(*object)) << c.name;
    for (const auto& other : PersistedCases()) {
      // Rows are told apart by address, which works because PersistedCases returns the same vector
      // on each call.
      if (&other == &c) continue;
      EXPECT_FALSE(other.holds(*object)) << c.name << " set " << other.name;
    }
    // Comparing whole vectors proves exactly one entry with the right DISPID; a duplicate or a
    // stray notification fails as well.
    EXPECT_EQ(sink->asked, std::vector<DISPID>{c.dispid}) << c.name;
    EXPECT_EQ(sink->changed, std::vector<DISPID>{c.dispid}) << c.name;
    EXPECT_EQ(StreamSide(object.Get())->IsDirty(), S_OK) << c.name;
  }
}

TEST(StockProperties, ATextIsCopiedInAndOut) {
  StockProperties stock;
  UniqueBstr mine(SysAllocString(u"quote"));
  ASSERT_EQ(stock.PutText(mine.get()), S_OK);
  // Changes the caller's string after the put. If the property had kept the pointer, the gets
  // below would return "Quote".
  mine.get()[0] = u'Q';
  UniqueBstr first, second;
  ASSERT_EQ(stock.GetText(first.put()), S_OK);
  ASSERT_EQ(stock.GetText(second.put()), S_OK);
  EXPECT_EQ(std::u16string_view(first.get()), u"quote");
  // Each get must hand out its own allocation, because each caller frees what it receives.
  EXPECT_NE(first.get(), second.get());
  mine.reset();
  // A null put reads back as null and not as an empty string, a difference the Caption row relies
  // on.
  ASSERT_EQ(stock.PutText(nullptr), S_OK);
  ASSERT_EQ(stock.GetText(first.put()), S_OK);
  EXPECT_EQ(first.get(), nullptr);
}

// A font or picture object that says when it is gone.
template <class I>
class CFakeObject : public comkit::ObjectRoot, public I {
 public:
  // The object writes through gone when it dies, so the flag must outlive the last reference.
  explicit CFakeObject(bool* gone) : gone_(gone) {}
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CFakeObject>().template Entry<IDispatch, I>(IID_IDispatch);
  }
  // Runs when the last reference goes, which lets a test see whether a property still holds the
  // object.
  void FinalRelease() { *gone_ = true; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

 private:
  bool* gone_;
};

template <class I>
struct ObjectCase {
  const char* name;
  HRESULT (StockProperties::*putRef)(I*);
  HRESULT (StockProperties::*put)(I*);
  HRESULT (StockProperties::*get)(I**) const;
};

// Follows two objects through putref, put and a null put, and uses their flags to see when the
// property takes and drops its reference.
template <class I>
void ExpectObjectKept(const ObjectCase<I>& c) {
  SCOPED_TRACE(c.name);
  StockProperties stock;
  bool firstGone = false, secondGone = false;
  {
    // Both local references end with this block. After it, only the property can keep either
    // object alive.
    auto first = comkit::MakeObject<CFakeObject<I>>(&firstGone);
    auto second = comkit::MakeObject<CFakeObject<I>>(&secondGone);
    ASSERT_EQ((stock.*c.putRef)(first.Get()), S_OK);
    ComPtr<I> got;
    ASSERT_EQ((stock.*c.get)(got.put()), S_OK);
    EXPECT_EQ(got.Get(), static_cast<I*>(first.Get()));
    // Drops the reference the get returned; otherwise the test itself would hold the first object.
    got.Reset();
    ASSERT_EQ((stock.*c.put)(second.Get()), S_OK);
    ASSERT_EQ((stock.*c.get)(got.put()), S_OK);
    EXPECT_EQ(got.Get(), static_cast<I*>(second.Get())) << "put keeps the object given, as putref does";
  }
  // The first object is gone only if the put of the second released it.
  EXPECT_TRUE(firstGone);
  EXPECT_FALSE(secondGone) << "held by the property";
  ASSERT_EQ((stock.*c.put)(nullptr), S_OK);
  // Putting null must release the held object at once, not when the property set is destroyed.
  EXPECT_TRUE(secondGone);
  ComPtr<I> none;
  // An empty object property is no error: the get succeeds and gives null.
  EXPECT_EQ((stock.*c.get)(none.put()), S_OK);
  EXPECT_FALSE(none);
}

TEST(StockProperties, FontMouseIconAndPictureHoldTheirObject) {
  using S = StockProperties;
  ExpectObjectKept<IFontDisp>({"Font", &S::PutRefFont, &S::PutFont, &S::GetFont});
  ExpectObjectKept<IPictureDisp>({"MouseIcon", &S::PutRefMouseIcon, &S::PutMouseIcon, &S::GetMouseIcon});
  ExpectObjectKept<IPictureDisp>({"Picture", &S::PutRefPicture, &S::PutPicture, &S::GetPicture});
}

TEST(StockProperties, HwndIsTheWindowTheHookReports) {
  auto object = comkit::MakeObject<CPlumbed>();
  // Starts at -1 so that the zero expected below must have been written by the get.
  LONG window = -1;
  ASSERT_EQ(object->GetHWND(&window), S_OK);
  EXPECT_EQ(window, 0);
  object->window = reinterpret_cast<HWND>(LONG_PTR{0x5A5A});
  ASSERT_EQ(object->GetHWND(&window), S_OK);
  EXPECT_EQ(window, 0x5A5A);
  // A bare StockProperties, with no object around it to supply a window, also succeeds and reports
  // 0.
  EXPECT_EQ(StockProperties().GetHWND(&window), S_OK);
  EXPECT_EQ(window, 0);
}

// Takes one get of each kind: colour, short, text, object and window.
TEST(StockProperties, GetsRefuseANullOutParameter) {
  StockProperties stock;
  EXPECT_EQ(stock.GetBackColor(nullptr), E_POINTER);
  EXPECT_EQ(stock.GetAppearance(nullptr), E_POINTER);
  EXPECT_EQ(stock.GetText(nullptr), E_POINTER);
  EXPECT_EQ(stock.GetFont(nullptr), E_POINTER);
  EXPECT_EQ(stock.GetHWND(nullptr), E_POINTER);
}

class StockPersistTest : public ::testing::Test {
 protected:
  bool fontGone_ = false;  // outlives the objects, which may hold the font to the end
  ComPtr<comkit::ComObject<CPlumbed>> saved_ = comkit::MakeObject<CPlumbed>();
  ComPtr<comkit::ComObject<CPlumbed>> loaded_ = comkit::MakeObject<CPlumbed>();
};

TEST_F(StockPersistTest, TheExtentAndStockPropertiesRoundTripThroughAStream) {
  PutAll(*saved_);
  auto font = comkit::MakeObject<CFakeObject<IFontDisp>>(&fontGone_);
  // The font is set only to show that it is left out: the loaded object must have none.
  ASSERT_EQ(saved_->PutRefFont(font.Get()), S_OK);
  ComPtr<IStream> stream = StreamOf({});
  // TRUE asks the save to clear the dirty flag, which the next line checks.
  ASSERT_EQ(StreamSide(saved_.Get())->Save(stream.Get(), TRUE), S_OK);
  EXPECT_EQ(StreamSide(saved_.Get())->IsDirty(), S_FALSE);
  const Bytes bytes = BytesOf(stream.Get());
  ULARGE_INTEGER size{};
  ASSERT_EQ(StreamSide(saved_.Get())->GetSizeMax(&size), S_OK);
  // The size must match the saved bytes exactly, though the interface asks only for an upper
  // bound.
  EXPECT_EQ(size.QuadPart, bytes.size());
  // The version, then _cx and _cy before the stock properties.
  const Bytes head = {0x10, 0x07, 0, 0, 0x56, 0x0A, 0, 0, 0xD5, 0xFA, 0xFF, 0xFF};
  // Guards the range below, which would run past the end of a shorter vector. In the expected
  // head, 2646 is 0x0A56, stored as 56 0A 00 00, and -1323 is 0xFFFFFAD5, stored as D5 FA FF FF.
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + head.size()), head);

  ASSERT_EQ(StreamSide(loaded_.Get())->Load(StreamOf(bytes).Get()), S_OK);
  ExpectAll(*loaded_);
  ComPtr<IFontDisp> none;
  ASSERT_EQ(loaded_->GetFont(none.put()), S_OK);
  EXPECT_FALSE(none) << "objects are not persisted";
}

TEST_F(StockPersistTest, AStorageHoldsTheSameBytesInItsContentsStream) {
  PutAll(*saved_);
  ComPtr<IStream> stream = StreamOf({});
  // FALSE leaves the dirty flag set, so the storage side still reports changes before its own
  // save.
  ASSERT_EQ(StreamSide(saved_.Get())->Save(stream.Get(), FALSE), S_OK);
  ComPtr<IStorage> storage = MakeMemoryStorage();
  EXPECT_EQ(StorageSide(saved_.Get())->IsDirty(), S_OK);
  ASSERT_EQ(StorageSide(saved_.Get())->Save(storage.Get(), TRUE), S_OK);
  // The object is expected to be unchanged only once both Save and SaveCompleted have run.
  EXPECT_EQ(StorageSide(saved_.Get())->SaveCompleted(nullptr), S_OK);
  EXPECT_EQ(StorageSide(saved_.Get())->IsDirty(), S_FALSE);
  EXPECT_EQ(StreamNames(storage.Get()), std::vector<std::u16string>{u"Contents"});
  ComPtr<IStream> contents;
  ASSERT_EQ(storage->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, contents.put()), S_OK);
  EXPECT_EQ(BytesOf(contents.Get()), BytesOf(stream.Get()));

  // Initializes with a different, empty storage first; the Load that follows must still succeed
  // and replace every value.
  ASSERT_EQ(StorageSide(loaded_.Get())->InitNew(MakeMemoryStorage().Get()), S_OK);
  ASSERT_EQ(StorageSide(loaded_.Get())->Load(storage.Get()), S_OK);
  ExpectAll(*loaded_);
  CLSID clsid{};
  ASSERT_EQ(StorageSide(loaded_.Get())->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Plumbed);
}

TEST_F(StockPersistTest, AStorageWithoutContentsLeavesTheObjectAsItWas) {
  // A marker value, so that a failed load which reset the object would show.
  ASSERT_EQ(loaded_->PutDrawMode(9), S_OK);
  EXPECT_EQ(StorageSide(loaded_.Get())->Load(MakeMemoryStorage().Get()), STG_E_FILENOTFOUND);
  LONG mode = 0;
  ASSERT_EQ(loaded_->GetDrawMode(&mode), S_OK);
  EXPECT_EQ(mode, 9);
  EXPECT_EQ(StorageSide(loaded_.Get())->InitNew(nullptr), E_POINTER);
  EXPECT_EQ(StorageSide(loaded_.Get())->Load(nullptr), E_POINTER);
  EXPECT_EQ(StorageSide(loaded_.Get())->Save(nullptr, TRUE), E_POINTER);
}

TEST_F(StockPersistTest, AShortContentsStreamChangesNothing) {
  PutAll(*saved_);
  ComPtr<IStorage> storage = MakeMemoryStorage();
  ASSERT_EQ(StorageSide(saved_.Get())->Save(storage.Get(), TRUE), S_OK);
  ComPtr<IStream> contents;
  ASSERT_EQ(storage->OpenStream(u"Contents", nullptr, STGM_READWRITE, 0, contents.put()), S_OK);
  ULARGE_INTEGER shorter{};
  // One byte short cuts only the last stored value, so everything before it could still be read.
  // The load must therefore finish reading before it changes the object.
  shorter.QuadPart = BytesOf(contents.Get()).size() - 1;
  ASSERT_EQ(contents->SetSize(shorter), S_OK);
  EXPECT_EQ(StorageSide(loaded_.Get())->Load(storage.Get()), E_FAIL);
  // AutoSize and cx lie well before the cut, so they would already have changed if values were
  // applied as they were read.
  EXPECT_FALSE(PersistedCases().front().holds(*loaded_));
  EXPECT_EQ(loaded_->cx, 0);
}

}  // namespace
}  // namespace comkit_test
