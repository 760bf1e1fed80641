// The terminal's rows lay characters out as a terminal shows them: a character outside the
// Basic Multilingual Plane is one character (never two replacement characters), and wide
// characters take two columns.
#include <gtest/gtest.h>

#include "host/app/terminal_text.h"
#include "host/app/terminal_view.h"
#include "platform/base/wstring.h"
#include "platform/gdi/text.h"

namespace vantrel::sidebar {
namespace {

TEST(TerminalText, EachCodePointTakesTheColumnsATerminalGivesIt) {
  const struct {
    char32_t code;
    int columns;
  } cases[] = {
      {U'A', 1},     {0x00E9, 1},  {0x20AC, 1},  {0x2191, 1},   // letters, the euro sign, an arrow
      {0x0301, 0},   {0xFE0F, 0},  {0x200D, 0},  {0x1F3FD, 0},  // marks joined to the character before
      {0x4E2D, 2},   {0xAC00, 2},  {0xFF21, 2},                 // CJK, Hangul, a full-width letter
      {0x1F4C8, 2},  {0x1F680, 2}, {0x2705, 2},  {0x20000, 2},  // emoji, in and out of the BMP
  };
  for (const auto& c : cases) EXPECT_EQ(CodePointColumns(c.code), c.columns) << std::hex << static_cast<unsigned>(c.code);
  EXPECT_EQ(TextColumns(u"KORB \U0001F4C8"), 7);
  EXPECT_EQ(TextColumns(u"e\u0301"), 1);
}

TEST(TerminalText, FittingCutsWholeCharactersAndEndsInAnEllipsis) {
  const struct {
    std::u16string text;
    int columns;
    std::u16string fitted;
  } cases[] = {
      {u"KORB \U0001F4C8", 7, u"KORB \U0001F4C8"},
      {u"KORB \U0001F4C8 up", 8, u"KORB ..."},  // the emoji does not fit beside the ellipsis
      {u"\U0001F4C8\U0001F4C8\U0001F4C8", 5, u"\U0001F4C8..."},
      {u"\U0001F4C8\U0001F4C8", 3, u"\U0001F4C8"},  // no room for an ellipsis
      {u"\u4E2D\u4E2D\u4E2D\u4E2D", 7, u"\u4E2D\u4E2D..."},
      {u"NRVL", 0, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.text) + " in " + std::to_string(c.columns));
    EXPECT_EQ(FitColumns(c.text, c.columns), c.fitted);
    EXPECT_LE(TextColumns(FitColumns(c.text, c.columns)), c.columns);
  }
}

DrawnRow Drawn(std::vector<DrawnText> texts) {
  DrawnRow row;
  row.drawnByPlugin = true;
  row.texts = std::move(texts);
  return row;
}

TEST(TerminalRowLine, ASymbolWithAnEmojiShowsTheEmojiInTwoColumns) {
  // Drawn at 200 pixels, shown in 40 columns: each text keeps its place.
  const DrawnRow row = Drawn({{u"KORB \U0001F4C8", RGB(0, 0, 0), {0, 0, 100, 18}, DT_LEFT},
                              {u"+1.50", RGB(0, 128, 0), {100, 0, 200, 18}, DT_RIGHT}});
  const std::string line = RowLine(row, RowView{}, 40, 200, false);
  EXPECT_EQ(line, "KORB \xF0\x9F\x93\x88" + std::string(28, ' ') + "+1.50");
  EXPECT_EQ(line.find("\xEF\xBF\xBD"), std::string::npos) << "no replacement characters";

  // Right-aligned, the emoji's two columns end the line at its last column.
  const DrawnRow right = Drawn({{u"\U0001F4C8 +1.50", RGB(0, 0, 0), {0, 0, 200, 18}, DT_RIGHT}});
  EXPECT_EQ(RowLine(right, RowView{}, 20, 200, false), std::string(12, ' ') + "\xF0\x9F\x93\x88 +1.50");
}

TEST(TerminalRowLine, AWideCharacterCutInTwoByALaterTextIsBlankedNotHalved) {
  // One pixel per column: the second text lands on the second half of the first wide character.
  const DrawnRow row = Drawn({{u"\u4E2D\u4E2D\u4E2D", RGB(0, 0, 0), {0, 0, 6, 18}, DT_LEFT},
                              {u"x", RGB(0, 0, 0), {1, 0, 2, 18}, DT_LEFT}});
  EXPECT_EQ(RowLine(row, RowView{}, 10, 10, false), " x\xE4\xB8\xAD\xE4\xB8\xAD");
}

TEST(TerminalRowLine, AHostDrawnRowFitsItsLinesByColumns) {
  RowView lines;
  lines.titleLine = u"KORB:LN \U0001F4C8 Korbridge Mining PLC";
  lines.valueLine = u"2876.00";
  const std::string line = RowLine(DrawnRow{}, lines, 14, 200, false);
  EXPECT_EQ(line, "KORB:LN \xF0\x9F\x93\x88 ...");
}

}  // namespace
}  // namespace vantrel::sidebar
