// Dialog statements: the template bytes, the controls' implied classes and styles, style
// expressions and the dialog's own defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/res/dialog_template.h"
#include "tests/res/rc_test_support.h"

namespace {

using rc_test::CompileText;
using rc_test::DataOf;
using rc_test::Ordinal;
using vantrel::res::DialogTemplate;
using vantrel::res::NameOrOrdinal;
using Bytes = std::vector<std::uint8_t>;

// The documented values, spelled out so that the compiler's table is checked, not restated.
constexpr DWORD kPopup = 0x80000000, kChild = 0x40000000, kVisible = 0x10000000, kDisabled = 0x08000000,
                kCaption = 0x00C00000, kBorder = 0x00800000, kVScroll = 0x00200000, kSysMenu = 0x00080000,
                kGroup = 0x00020000, kTabStop = 0x00010000, kSetFont = 0x40;

// Looks up type 5, name 1, so each script has to declare its dialog as number 1. A failed compile
// is recorded without ending the test and comes back as empty bytes.
Bytes CompileDialog(const std::string& script) {
  const auto result = CompileText(script);
  EXPECT_FALSE(result.error) << script << "\n" << result.error->ToString();
  return DataOf(result, Ordinal(5), Ordinal(1)).value_or(Bytes{});
}

// Reads the compiled bytes back through the platform's own parser, so these tests cover compiler
// and parser as a pair; the two byte-level tests below pin the format on its own. A template that
// does not parse becomes a default one, which is why callers check the item count or use at()
// before touching an item.
DialogTemplate ParseDialog(const std::string& script) {
  const Bytes bytes = CompileDialog(script);
  return vantrel::res::ParseDialogTemplate(bytes.data(), bytes.size()).value_or(DialogTemplate{});
}

NameOrOrdinal Atom(WORD atom) { return {true, atom, {}}; }
NameOrOrdinal Text(std::u16string text) { return {false, 0, std::move(text)}; }

TEST(RcDialog, DlgTemplateBytesAsDocumented) {
  // Values are little-endian. The header is 10 + 8 + 6 = 24 bytes, already a multiple of four, so
  // no padding comes before the item.
  const Bytes expected = {
      0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0, 1, 0,  // style, extended style, one item
      1, 0, 2, 0, 3, 0, 4, 0,                    // x, y, cx, cy
      0, 0, 0, 0, 0, 0,                          // no menu, the dialog class, no title
      // The item, at a DWORD boundary (24): WS_CHILD | WS_VISIBLE | 0x10, no extended style.
      0x10, 0x00, 0x00, 0x50, 0, 0, 0, 0, 5, 0, 6, 0, 7, 0, 8, 0, 7, 0,
      'B', 0, 0, 0, 'A', 0, 0, 0, 0, 0,  // class "B", title "A", no creation data
  };
  // The statement gives text, id, class, style and then the rectangle, whereas the template stores
  // style, rectangle, id, class and then title. STYLE replaces the dialog's default style, so just
  // 0x40000000 remains.
  EXPECT_EQ(CompileDialog("1 DIALOG 1, 2, 3, 4\nSTYLE 0x40000000\nBEGIN\n"
                          "  CONTROL \"A\", 7, \"B\", 0x10, 5, 6, 7, 8\nEND\n"),
            expected);
}

TEST(RcDialog, DlgTemplateExBytesAsDocumented) {
  // The extended layout differs in more than its signature: the extended style precedes the style,
  // and an item opens with a help id. Weight 700 is 0x02BC, stored as BC 02.
  const Bytes expected = {
      1, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,  // version 1, signature, help id, extended style
      0x40, 0, 0, 0, 1, 0,                       // DS_SETFONT, which FONT implies; one item
      1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 0, 0, 0, 0,  // x, y, cx, cy; no menu, class or title
      8, 0, 0xBC, 0x02, 1, 2, 'F', 0, 0, 0,      // 8 points, weight 700, italic, charset 2, "F"
      0, 0,                                      // padding to the item's DWORD boundary (44)
      0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x02, 0x50,  // help id, extended style, LTEXT's style
      0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0,              // rect, DWORD id
      0xFF, 0xFF, 0x82, 0x00, 0, 0, 0, 0,              // the static class by atom, no title or data
  };
  // STYLE 0 clears the defaults, so the 0x40 in the expected bytes can come from FONT alone. The
  // arguments after the face are weight, italic and charset.
  EXPECT_EQ(CompileDialog("1 DIALOGEX 1, 2, 3, 4\nSTYLE 0\nFONT 8, \"F\", 700, 1, 2\nBEGIN\n"
                          "  LTEXT \"\", 9, 0, 0, 0, 0\nEND\n"),
            expected);
}

TEST(RcDialog, ControlsImplyTheirClassAndDefaultStyle) {
  const struct {
    const char* statement;
    // Standard classes are stored as the atoms 0x80 to 0x85, and CONTROL finds them whatever their
    // case, quoted or as a bare word. Another class, such as ComboBoxEx32, stays text with its
    // case kept.
    NameOrOrdinal windowClass;
    // CONTROL brings no further defaults; the shorthand statements add a group, tab stop or border
    // bit as listed, and GROUPBOX just its type.
    DWORD style;  // besides WS_CHILD | WS_VISIBLE
    std::u16string text;
  } cases[] = {
      {"LTEXT \"t\", 5, 1, 2, 3, 4", Atom(0x82), 0x0 | kGroup, u"t"},
      {"RTEXT \"t\", 5, 1, 2, 3, 4", Atom(0x82), 0x2 | kGroup, u"t"},
      {"CTEXT \"t\", 5, 1, 2, 3, 4", Atom(0x82), 0x1 | kGroup, u"t"},
      {"PUSHBUTTON \"t\", 5, 1, 2, 3, 4", Atom(0x80), 0x0 | kTabStop, u"t"},
      {"DEFPUSHBUTTON \"t\", 5, 1, 2, 3, 4", Atom(0x80), 0x1 | kTabStop, u"t"},
      {"GROUPBOX \"t\", 5, 1, 2, 3, 4", Atom(0x80), 0x7, u"t"},
      {"EDITTEXT 5, 1, 2, 3, 4", Atom(0x81), kBorder | kTabStop, u""},
      {"LISTBOX 5, 1, 2, 3, 4", Atom(0x83), 0x1 | kBorder, u""},
      {"COMBOBOX 5, 1, 2, 3, 4", Atom(0x85), 0x1 | kTabStop, u""},
      {"CONTROL \"t\", 5, \"button\", 3, 1, 2, 3, 4", Atom(0x80), 0x3, u"t"},
      {"CONTROL \"t\", 5, SCROLLBAR, 0, 1, 2, 3, 4", Atom(0x84), 0x0, u"t"},
      {"CONTROL \"t\", 5, \"ComboBoxEx32\", 0x203, 1, 2, 3, 4", Text(u"ComboBoxEx32"), 0x203, u"t"},
      {"control \"t\", 5, \"Static\", 0, 1, 2, 3, 4", Atom(0x82), 0x0, u"t"},
  };
  for (const auto& c : cases) {
    // Every statement uses id 5 and the rectangle 1, 2, 3, 4, so the checks below hold for all
    // rows. EDITTEXT, LISTBOX and COMBOBOX take no text and start with the id.
    const DialogTemplate dialog = ParseDialog(std::string("1 DIALOG 0, 0, 9, 9\nBEGIN\n  ") + c.statement + "\nEND\n");
    ASSERT_EQ(dialog.items.size(), 1u) << c.statement;
    const vantrel::res::DialogItem& item = dialog.items[0];
    EXPECT_EQ(item.windowClass, c.windowClass) << c.statement;
    EXPECT_EQ(item.style, kChild | kVisible | c.style) << c.statement;
    EXPECT_EQ(item.title, Text(c.text)) << c.statement;
    EXPECT_EQ(item.id, 5u) << c.statement;
    EXPECT_EQ(std::vector<SHORT>({item.x, item.y, item.cx, item.cy}), std::vector<SHORT>({1, 2, 3, 4})) << c.statement;
  }
}

TEST(RcDialog, StyleOperandsAddToTheDefaultAndNotClearsFromIt) {
  // EDITTEXT's style without operands, 0x50810000, from which the rows add and clear bits.
  const DWORD kEdit = kChild | kVisible | kBorder | kTabStop;
  const struct {
    const char* operands;
    // NOT applies to the one operand after it: NOT WS_TABSTOP | WS_DISABLED turns 0x50810000 into
    // 0x58800000. The ~ operator is a plain complement within the expression: (0x2000 + 0x800) &
    // ~0x800 adds 0x2000 and clears nothing from the default.
    DWORD style;
    DWORD exStyle;
  } cases[] = {
      {"", kEdit, 0},
      {", ES_AUTOHSCROLL", kEdit | 0x80, 0},
      {", NOT WS_BORDER", kEdit & ~kBorder, 0},
      {", NOT WS_TABSTOP | WS_DISABLED", (kEdit & ~kTabStop) | kDisabled, 0},
      {", WS_DISABLED | NOT WS_VISIBLE", (kEdit | kDisabled) & ~kVisible, 0},
      {", (ES_NUMBER + ES_READONLY) & ~ES_READONLY", kEdit | 0x2000, 0},
      {", 0x80, WS_EX_CLIENTEDGE | WS_EX_STATICEDGE", kEdit | 0x80, 0x20200},
  };
  for (const auto& c : cases) {
    // The operands follow the rectangle directly, so each row brings its own leading comma and the
    // empty row stands for operands left out.
    const DialogTemplate dialog =
        ParseDialog(std::string("1 DIALOG 0, 0, 9, 9\nBEGIN\n  EDITTEXT 5, 1, 2, 3, 4") + c.operands + "\nEND\n");
    ASSERT_EQ(dialog.items.size(), 1u) << c.operands;
    EXPECT_EQ(dialog.items[0].style, c.style) << c.operands;
    EXPECT_EQ(dialog.items[0].exStyle, c.exStyle) << c.operands;
  }
}

TEST(RcDialog, DialogStyleDefaultsAndWhatCaptionAndFontAdd) {
  const struct {
    const char* script;
    // Without STYLE the dialog gets 0x80880000, and a caption makes that 0x80C80000. STYLE
    // replaces the default entirely, but the bit that FONT adds survives in either order, as the
    // last row shows with FONT first.
    DWORD style;
  } cases[] = {
      {"1 DIALOG 0, 0, 9, 9 BEGIN END", kPopup | kBorder | kSysMenu},
      {"1 DIALOG 0, 0, 9, 9 CAPTION \"c\" BEGIN END", kPopup | kBorder | kSysMenu | kCaption},
      {"1 DIALOG 0, 0, 9, 9 STYLE WS_CHILD BEGIN END", kChild},
      {"1 DIALOG 0, 0, 9, 9 STYLE WS_CHILD FONT 8, \"Arial\" BEGIN END", kChild | kSetFont},
      {"1 DIALOGEX 0, 0, 9, 9 FONT 8, \"Arial\" STYLE WS_POPUP { }", kPopup | kSetFont},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDialog(c.script).style, c.style) << c.script;
}

TEST(RcDialog, DialogOptionsRoundTrip) {
  // The fifth number after DIALOGEX is the dialog's help id. For the control, the 0 and 88 after
  // the rectangle are its extended style and help id.
  const DialogTemplate dialog = ParseDialog(
      "1 DIALOGEX 10, -20, 300, 200, 77\n"
      "STYLE WS_POPUP | WS_VSCROLL\nEXSTYLE WS_EX_TOOLWINDOW\nCAPTION \"Title\"\nCLASS \"MyClass\"\nMENU 5\n"
      "FONT 9, \"Liberation Sans\"\n"
      "BEGIN\n  CONTROL 300, -1, STATIC, SS_ICON, 1, 2, 3, 4, 0, 88\nEND\n");
  EXPECT_TRUE(dialog.extended);
  EXPECT_EQ(dialog.helpId, 77u);
  // The script names the first two bits; CAPTION and FONT add the others.
  EXPECT_EQ(dialog.style, kPopup | kVScroll | kCaption | kSetFont);
  EXPECT_EQ(dialog.exStyle, 0x80u);
  EXPECT_EQ(std::vector<SHORT>({dialog.x, dialog.y, dialog.cx, dialog.cy}), std::vector<SHORT>({10, -20, 300, 200}));
  EXPECT_EQ(dialog.title, u"Title");
  EXPECT_EQ(dialog.windowClass, Text(u"MyClass"));
  // A numeric menu is stored as an ordinal, a quoted class as text.
  EXPECT_EQ(dialog.menu, Atom(5));
  ASSERT_TRUE(dialog.font);
  // Weight, italic and charset left out: FW_DONTCARE, upright, DEFAULT_CHARSET.
  EXPECT_EQ(dialog.font->pointSize, 9);
  EXPECT_EQ(dialog.font->weight, 0);
  EXPECT_EQ(dialog.font->italic, 0);
  EXPECT_EQ(dialog.font->charset, 1);
  EXPECT_EQ(dialog.font->face, u"Liberation Sans");
  ASSERT_EQ(dialog.items.size(), 1u);
  // A number in place of the control's text becomes an ordinal; an SS_ICON static uses it to name
  // its icon resource.
  EXPECT_EQ(dialog.items[0].title, Atom(300));
  EXPECT_EQ(dialog.items[0].id, 0xFFFFFFFFu);
  EXPECT_EQ(dialog.items[0].helpId, 88u);
}

TEST(RcDialog, ControlIdsAreWordsInDialogAndDwordsInDialogEx) {
  // The plain item template has a 16-bit id field, so -1 is cut to 0xFFFF. The extended one keeps
  // all 32 bits, which 0x12345 needs. If no item was parsed, at() throws.
  EXPECT_EQ(ParseDialog("1 DIALOG 0, 0, 9, 9 BEGIN LTEXT \"\", -1, 0, 0, 1, 1 END").items.at(0).id, 0xFFFFu);
  EXPECT_EQ(ParseDialog("1 DIALOGEX 0, 0, 9, 9 BEGIN LTEXT \"\", -1, 0, 0, 1, 1 END").items.at(0).id, 0xFFFFFFFFu);
  EXPECT_EQ(ParseDialog("1 DIALOGEX 0, 0, 9, 9 BEGIN LTEXT \"\", 0x12345, 0, 0, 1, 1 END").items.at(0).id, 0x12345u);
}

}  // namespace
