// Two libraries with the same resource IDs and different contents: each finds its own, through
// its own handle, and never the other's.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/posix_owners.h"
#include "platform/res/dialog_template.h"
#include "platform/res/icon_group.h"
#include "platform/res/resources.h"
#include "tests/res/rc_test_support.h"
#include "test_ids.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Loads two shared libraries that use the same resource IDs for different contents and checks that
// lookups through each library's handle reach its own data. A small wrapper opens a library and
// calls its exported functions, so that lookups can be made from inside the library as well as
// from the test. The fixture opens both libraries before each test and fetches their module
// handles, which the tests pass to the resource calls. The last test opens one library by itself,
// to see its resources go when it is unloaded.
class TestLibrary {
 public:
  // RTLD_GLOBAL puts the symbols of both libraries, which export the same names, into one scope.
  // That is the harder case for keeping each library's resources apart.
  explicit TestLibrary(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_GLOBAL)) {}

  bool loaded() const { return static_cast<bool>(handle_); }
  // Looking up through the handle finds this library's export although the other has one of the
  // same name. Check loaded() first: glibc takes a null handle to mean the default search scope,
  // not an error.
  void* Symbol(const char* name) const { return dlsym(handle_.get(), name); }
  // The handle the library's own code computes for itself.
  HINSTANCE Module() const {
    const auto own = reinterpret_cast<HINSTANCE (*)()>(Symbol("ResTestThisModule"));
    // A missing export gives null, which the tests would otherwise take for the program's module.
    return own != nullptr ? own() : nullptr;
  }
  std::u16string TitleAtLoad() const {
    const auto title = reinterpret_cast<const char16_t* (*)()>(Symbol("ResTestTitleAtLoad"));
    // The marker text tells a missing export from a title that was read but is wrong.
    return title != nullptr ? title() : u"(missing)";
  }
  std::u16string OwnString(UINT id) const {
    // The lookup runs in the library's own code, whereas String() below makes it from the test
    // program with the library's handle.
    const auto load = reinterpret_cast<int (*)(UINT, LPWSTR, int)>(Symbol("ResTestLoadOwnString"));
    WCHAR buffer[64];
    // An empty result stands for a missing string as well as for a missing export, so a test that
    // expects empty text cannot tell the two apart.
    return load != nullptr && load(id, buffer, 64) > 0 ? std::u16string(buffer) : std::u16string();
  }

 private:
  vantrel::UniqueLibrary handle_;
};

// Returns a copy, which stays valid after the library is closed. A resource that is not found
// gives an empty vector.
Bytes ResourceBytes(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
  const HRSRC found = FindResourceW(module, name, type);
  if (found == nullptr) return {};
  const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
  return Bytes(data, data + SizeofResource(module, found));
}

Bytes FileBytes(const char* name) {
  const std::string bytes = rc_test::ReadFile(std::string(RES_TEST_DATA "/") + name);
  return Bytes(bytes.begin(), bytes.end());
}

std::u16string String(HINSTANCE module, UINT id) {
  WCHAR buffer[64];
  return LoadStringW(module, id, buffer, 64) > 0 ? std::u16string(buffer) : std::u16string();
}

class TwoLibraries : public testing::Test {
 protected:
  // The libraries are opened when the fixture's members are constructed, before this runs. A
  // failed assertion here keeps the test body from running with null handles.
  void SetUp() override {
    ASSERT_TRUE(alpha_.loaded()) << dlerror();
    ASSERT_TRUE(beta_.loaded()) << dlerror();
    alpha = alpha_.Module();
    beta = beta_.Module();
  }

  TestLibrary alpha_{ALPHA_LIBRARY};
  TestLibrary beta_{BETA_LIBRARY};
  HINSTANCE alpha = nullptr;
  HINSTANCE beta = nullptr;
};

TEST_F(TwoLibraries, EachHasItsOwnInstanceHandle) {
  EXPECT_NE(alpha, nullptr);
  EXPECT_NE(alpha, beta);
  EXPECT_NE(alpha, vantrel::res::MainModule());
  // An address inside a library must lead to the same handle that the library computes for itself.
  EXPECT_EQ(alpha, vantrel::res::ModuleOf(alpha_.Symbol("ResTestLoadOwnString")));
  EXPECT_EQ(beta, vantrel::res::ModuleOf(beta_.Symbol("ResTestThisModule")));
  // This test's code is linked into the program, so here the two are the same module.
  EXPECT_EQ(vantrel::res::ThisModule(), vantrel::res::MainModule());
}

// The first three IDs (104 to 106) share string block 7, and 4000 is the first slot of block 251.
// So beta lacks IDS_ABOUT within a block it has, but lacks the whole block of IDS_FAR.
TEST_F(TwoLibraries, StringsComeFromTheLibrarysOwnTable) {
  const struct {
    UINT id;
    std::u16string alpha, beta;
  } cases[] = {
      {IDS_TITLE, u"Alpha Options", u"Beta Options"},
      {IDS_NAME, u"Alpha \"quoted\" name", u"Beta name"},
      {IDS_ABOUT, u"Line one\nLine two\tTabbed \\ done", u""},
      {IDS_FAR, u"Far away", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(String(alpha, c.id), c.alpha) << c.id;
    EXPECT_EQ(String(beta, c.id), c.beta) << c.id;
    EXPECT_EQ(alpha_.OwnString(c.id), c.alpha) << c.id;
    EXPECT_EQ(beta_.OwnString(c.id), c.beta) << c.id;
  }
}

// Static constructors run inside dlopen, so the library's resources must be registered before them
// for these titles to be found.
TEST_F(TwoLibraries, ResourcesAreThereForTheLibrarysStaticObjects) {
  EXPECT_EQ(alpha_.TitleAtLoad(), u"Alpha Options");
  EXPECT_EQ(beta_.TitleAtLoad(), u"Beta Options");
}

TEST_F(TwoLibraries, SameIdsGiveEachLibrarysOwnData) {
  EXPECT_EQ(ResourceBytes(alpha, MAKEINTRESOURCEW(IDR_ARROW), u"GIF"), FileBytes("arrow.gif"));
  // Beta stores a bitmap file under the type "GIF". The type is only a key for the lookup, and the
  // contents are not checked against it.
  EXPECT_EQ(ResourceBytes(beta, MAKEINTRESOURCEW(IDR_ARROW), u"GIF"), FileBytes("arrow.bmp"));
  EXPECT_EQ(ResourceBytes(alpha, MAKEINTRESOURCEW(IDR_SCRIPT), u"REGISTRY"), FileBytes("alpha.rgs"));
  // The lower-case type also checks that named types match without regard to case.
  EXPECT_EQ(ResourceBytes(beta, MAKEINTRESOURCEW(IDR_SCRIPT), u"registry"), FileBytes("beta.rgs"));
  // The narrow form, as the picture player looks its arrows up.
  const HRSRC gif = FindResourceA(beta, MAKEINTRESOURCEA(IDR_ARROW), "GIF");
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(SizeofResource(beta, gif), FileBytes("arrow.bmp").size());
}

TEST_F(TwoLibraries, WhatOnlyOneLibraryHasIsMissingInTheOther) {
  const Bytes bitmap = FileBytes("flag.bmp");
  // A bitmap resource leaves out the 14-byte file header that the .bmp file starts with.
  EXPECT_EQ(ResourceBytes(alpha, MAKEINTRESOURCEW(IDB_FLAG), RT_BITMAP), Bytes(bitmap.begin() + 14, bitmap.end()));
  SetLastError(0);
  EXPECT_EQ(FindResourceW(beta, MAKEINTRESOURCEW(IDB_FLAG), RT_BITMAP), nullptr);
  // The type is reported missing, not the name, because beta has no bitmap at all.
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  WCHAR buffer[8] = u"x";
  EXPECT_EQ(LoadStringW(beta, IDS_ANSI, buffer, 8), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(TwoLibraries, AResourceHandleServesOnlyItsOwnModule) {
  const HRSRC found = FindResourceW(alpha, MAKEINTRESOURCEW(IDD_PANEL), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  EXPECT_NE(LoadResource(alpha, found), nullptr);
  SetLastError(0);
  // The handle is valid, but not for this module: ownership is checked along with the handle.
  EXPECT_EQ(LoadResource(beta, found), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SizeofResource(beta, found), 0u);
  EXPECT_EQ(LoadResource(nullptr, found), nullptr) << "a null module is the program, not the library";
}

TEST_F(TwoLibraries, IconGroupNamesTheImagesOfTheIconFile) {
  const Bytes group = ResourceBytes(alpha, MAKEINTRESOURCEW(IDI_PLUGIN), RT_GROUP_ICON);
  const auto entries = vantrel::res::ParseIconGroup(group.data(), group.size());
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  const Bytes ico = FileBytes("two.ico");
  // The icon file starts with a 6-byte header and two 16-byte entries, so the first image begins
  // at byte 38. It takes 48 bytes, and the second runs from byte 86 to the end.
  const Bytes images[] = {Bytes(ico.begin() + 38, ico.begin() + 86), Bytes(ico.begin() + 86, ico.end())};
  for (std::size_t i = 0; i < 2; ++i) {
    // The images are 1 and 2 pixels wide, which also fixes their order in the group.
    EXPECT_EQ((*entries)[i].width, i + 1);
    // The group holds no pixels, only IDs, and each image is a separate RT_ICON resource found by
    // its ID.
    EXPECT_EQ(ResourceBytes(alpha, MAKEINTRESOURCEW((*entries)[i].id), RT_ICON), images[i]);
  }
  EXPECT_EQ(FindResourceW(beta, MAKEINTRESOURCEW(IDI_PLUGIN), RT_GROUP_ICON), nullptr);
}

TEST_F(TwoLibraries, NarrowStringsAreWindows1252) {
  char buffer[16];
  // Eight bytes: the accented letter and the euro sign each take one byte in Windows-1252 (0xE9
  // and 0x80), where UTF-8 would need two and three.
  EXPECT_EQ(LoadStringA(alpha, IDS_ANSI, buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "Caf\xE9 \x80 ?");  // U+03A9 has no Windows-1252 byte
  // Size 4 leaves room for three characters and the terminator.
  EXPECT_EQ(LoadStringA(alpha, IDS_ANSI, buffer, 4), 3);
  EXPECT_STREQ(buffer, "Caf");
}

// Alpha's template uses the extended layout and beta's the classic one, so both forms go through
// the resource compiler and the reader.
TEST_F(TwoLibraries, DialogTemplatesRoundTripExactly) {
  using vantrel::res::NameOrOrdinal;
  const Bytes alphaBytes = ResourceBytes(alpha, MAKEINTRESOURCEW(IDD_PANEL), RT_DIALOG);
  const auto panel = vantrel::res::ParseDialogTemplate(alphaBytes.data(), alphaBytes.size());
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->extended);
  EXPECT_EQ(panel->style, 0x40000040u);    // WS_CHILD | DS_SETFONT
  EXPECT_EQ(panel->exStyle, 0x00010000u);  // WS_EX_CONTROLPARENT
  EXPECT_EQ(std::vector<SHORT>({panel->x, panel->y, panel->cx, panel->cy}), std::vector<SHORT>({0, 0, 231, 180}));
  EXPECT_EQ(panel->title, u"");
  // A default NameOrOrdinal stands for an absent menu or class.
  EXPECT_EQ(panel->menu, NameOrOrdinal{});
  EXPECT_EQ(panel->windowClass, NameOrOrdinal{});
  ASSERT_TRUE(panel->font);
  EXPECT_EQ(panel->font->pointSize, 8);
  // Weight, italic and character set exist only in the extended layout, so the classic template
  // below is checked for size and face alone.
  EXPECT_EQ(panel->font->weight, 400);
  EXPECT_EQ(panel->font->italic, 0);
  EXPECT_EQ(panel->font->charset, 1);
  EXPECT_EQ(panel->font->face, u"Arial");
  // Rows follow the order of the items in the template. The atoms are the predefined classes: 0x80
  // button, 0x81 edit, 0x82 static, 0x83 list box, 0x85 combo box. An ID of 0xFFFFFFFF is -1, used
  // for controls that need no ID. Styles include what the control type implies: 0x50010001 for
  // "OK" is a visible child (0x50000000) with a tab stop (0x00010000) that is the default button
  // (1).
  const struct {
    WORD atom;
    std::u16string text;
    DWORD id, style, exStyle;
    std::vector<SHORT> rect;
  } items[] = {
      {0x81, u"", IDC_SYMBOL, 0x50810080, 0, {58, 26, 53, 13}},
      {0x80, u"&Add", IDC_ADD, 0x50010000, 0, {179, 26, 50, 14}},
      {0x83, u"", IDC_LIST, 0x50A10901, 0, {2, 47, 165, 82}},
      {0x80, u"OK", 1, 0x50010001, 0, {179, 96, 50, 14}},
      {0x85, u"", IDC_SOURCE, 0x50210003, 0, {2, 140, 60, 50}},
      {0x80, u"Source", IDC_FRAME, 0x50000007, 0, {70, 130, 100, 40}},
      {0x82, u"Enter Symbol:", 0xFFFFFFFF, 0x50020000, 0, {2, 29, 50, 8}},
      {0x82, u"Right", 0xFFFFFFFF, 0x50000002, 0, {2, 1, 219, 17}},
      {0x82, u"Centre", 0xFFFFFFFF, 0x50020001, 0, {2, 20, 60, 8}},
      {0x82, u"", IDC_LINK, 0x50010100, 0x20, {180, 150, 40, 8}},
  };
  // Must be fatal, since the loop indexes both lists by the table's size.
  ASSERT_EQ(panel->items.size(), std::size(items));
  for (std::size_t i = 0; i < std::size(items); ++i) {
    const vantrel::res::DialogItem& item = panel->items[i];
    EXPECT_EQ(item.windowClass, (NameOrOrdinal{true, items[i].atom, {}})) << i;
    EXPECT_EQ(item.title, (NameOrOrdinal{false, 0, items[i].text})) << i;
    EXPECT_EQ(item.id, items[i].id) << i;
    EXPECT_EQ(item.style, items[i].style) << i;
    EXPECT_EQ(item.exStyle, items[i].exStyle) << i;
    EXPECT_EQ(std::vector<SHORT>({item.x, item.y, item.cx, item.cy}), items[i].rect) << i;
  }

  const Bytes betaBytes = ResourceBytes(beta, MAKEINTRESOURCEW(IDD_PANEL), RT_DIALOG);
  const auto popup = vantrel::res::ParseDialogTemplate(betaBytes.data(), betaBytes.size());
  ASSERT_TRUE(popup);
  EXPECT_FALSE(popup->extended);
  EXPECT_EQ(popup->style, 0x80C80040u);  // WS_POPUP | WS_SYSMENU, WS_CAPTION for CAPTION, DS_SETFONT
  EXPECT_EQ(std::vector<SHORT>({popup->x, popup->y, popup->cx, popup->cy}), std::vector<SHORT>({10, 20, 186, 95}));
  EXPECT_EQ(popup->title, u"Beta panel");
  ASSERT_TRUE(popup->font);
  EXPECT_EQ(popup->font->pointSize, 9);
  EXPECT_EQ(popup->font->face, u"Liberation Sans");
  ASSERT_EQ(popup->items.size(), 1u);
  EXPECT_EQ(popup->items[0].title, (NameOrOrdinal{false, 0, u"Beta"}));
  EXPECT_EQ(popup->items[0].id, static_cast<DWORD>(IDC_LINK));
}

// Does not use the fixture, whose own handle would keep alpha loaded for the whole test.
TEST(UnloadedLibrary, TakesItsResourcesWithIt) {
  HINSTANCE module = nullptr;
  {
    TestLibrary alpha(ALPHA_LIBRARY);
    ASSERT_TRUE(alpha.loaded()) << dlerror();
    // Kept past the unload on purpose: from then on the value serves only as a lookup key and must
    // not be dereferenced.
    module = alpha.Module();
    ASSERT_NE(FindResourceW(module, MAKEINTRESOURCEW(IDD_PANEL), RT_DIALOG), nullptr);
  }
  // RTLD_NOLOAD returns a handle only if the library is still in memory. Without this check, a
  // library kept alive by another reference would make the next lookup fail for a misleading
  // reason.
  ASSERT_EQ(dlopen(ALPHA_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library stayed loaded";
  SetLastError(0);
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(IDD_PANEL), RT_DIALOG), nullptr);
  // The same error as for a module that never had resources, so the whole set is gone.
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

}  // namespace
