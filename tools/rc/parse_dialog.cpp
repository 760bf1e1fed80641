// name DIALOG[EX] x, y, cx, cy [, helpid] [options] BEGIN controls END
#include <algorithm>
#include <array>
#include <vector>

#include "tools/rc/dialog_writer.h"
#include "tools/rc/parser.h"

namespace vantrel::rc {
namespace {

// WS_CAPTION contains the WS_BORDER bit, so a dialog with a caption also has a border.
constexpr std::uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                        WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000,
                        WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, DS_SETFONT = 0x40;
constexpr std::uint32_t SS_LEFT = 0, SS_CENTER = 1, SS_RIGHT = 2, BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1,
                        BS_GROUPBOX = 7, ES_LEFT = 0, LBS_NOTIFY = 1, CBS_SIMPLE = 1;
constexpr std::uint8_t kDefaultCharset = 1;  // DEFAULT_CHARSET

// How a control statement lists its operands.
enum class Form {
  Text,     // KEYWORD text, id, x, y, cx, cy [, style [, exstyle [, helpid]]]
  Id,       // KEYWORD id, x, y, cx, cy [, style [, exstyle [, helpid]]]
  Generic,  // CONTROL text, id, class, style, x, y, cx, cy [, exstyle [, helpid]]
};

struct ControlKind {
  std::string_view keyword;
  Form form;
  // An atom; 0 for CONTROL, whose statement names its class itself.
  WORD windowClass;
  std::uint32_t style;  // besides WS_CHILD | WS_VISIBLE, which every control has
};

// The controls and the classes and styles they imply, as the platform documents them.
constexpr std::array<ControlKind, 10> kControls = {{
    {"CONTROL", Form::Generic, 0, 0},
    {"LTEXT", Form::Text, res::kStaticClass, SS_LEFT | WS_GROUP},
    {"RTEXT", Form::Text, res::kStaticClass, SS_RIGHT | WS_GROUP},
    {"CTEXT", Form::Text, res::kStaticClass, SS_CENTER | WS_GROUP},
    {"PUSHBUTTON", Form::Text, res::kButtonClass, BS_PUSHBUTTON | WS_TABSTOP},
    {"DEFPUSHBUTTON", Form::Text, res::kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"GROUPBOX", Form::Text, res::kButtonClass, BS_GROUPBOX},
    {"EDITTEXT", Form::Id, res::kEditClass, ES_LEFT | WS_BORDER | WS_TABSTOP},
    {"LISTBOX", Form::Id, res::kListBoxClass, LBS_NOTIFY | WS_BORDER},
    {"COMBOBOX", Form::Id, res::kComboBoxClass, CBS_SIMPLE | WS_TABSTOP},
}};

// Names are in upper case because WindowClass folds only the script's letters before comparing.
struct ClassName {
  std::string_view name;
  WORD atom;
};
// Window classes that a template names by atom.
constexpr std::array<ClassName, 6> kClassAtoms = {{{"BUTTON", res::kButtonClass},
                                                   {"EDIT", res::kEditClass},
                                                   {"STATIC", res::kStaticClass},
                                                   {"LISTBOX", res::kListBoxClass},
                                                   {"SCROLLBAR", res::kScrollBarClass},
                                                   {"COMBOBOX", res::kComboBoxClass}}};

// Reads one dialog statement from its coordinates to END, after the name and keyword have been
// taken, and collects it in dialog_. A method that returns false or nullopt stops the whole parse.
// Parse moves dialog_ out, so an object serves for one dialog.
class DialogParser {
 public:
  DialogParser(Parser& parser, bool extended) : p_(parser), context_(parser.context()) { dialog_.extended = extended; }

  std::optional<res::DialogTemplate> Parse();

 private:
  bool Rect(SHORT& x, SHORT& y, SHORT& cx, SHORT& cy, std::string_view of);
  bool Options();
  bool Font();
  bool Control();
  std::optional<res::NameOrOrdinal> ControlText();
  std::optional<res::NameOrOrdinal> WindowClass();
  std::optional<std::uint32_t> ShortId();
  // The range is that of a SHORT, so the cast in Rect loses nothing.
  std::optional<std::int32_t> Coordinate(std::string_view what) { return p_.Ranged(what, -32768, 32767); }

  Parser& p_;
  Context& context_;
  res::DialogTemplate dialog_;
  // Kept apart from the value, since STYLE 0 must still suppress the default style.
  bool hasStyle_ = false;
  // Set even by an empty caption, which still brings WS_CAPTION.
  bool hasCaption_ = false;
};

// Reads four numbers and the three commas between them, leaving a comma after the last one to the
// caller. `of` only extends the names in error messages, as in 'width of the dialog'.
bool DialogParser::Rect(SHORT& x, SHORT& y, SHORT& cx, SHORT& cy, std::string_view of) {
  const std::string suffix = of.empty() ? "" : " of the " + std::string(of);
  const std::array<std::pair<SHORT*, std::string>, 4> parts = {
      {{&x, "x"}, {&y, "y"}, {&cx, "width"}, {&cy, "height"}}};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0 && !p_.Comma(parts[i - 1].second + suffix)) return false;
    const std::optional<std::int32_t> v = Coordinate(parts[i].second + suffix);
    if (!v) return false;
    *parts[i].first = static_cast<SHORT>(*v);
  }
  return true;
}

std::optional<res::DialogTemplate> DialogParser::Parse() {
  p_.SkipMemoryOptions();
  if (!Rect(dialog_.x, dialog_.y, dialog_.cx, dialog_.cy, "dialog")) return std::nullopt;
  // Only a DIALOGEX has a help id; in a plain DIALOG this comma is left unread.
  if (dialog_.extended && p_.AcceptComma()) {
    const std::optional<std::uint32_t> help = p_.Number("a help id");
    if (!help) return std::nullopt;
    dialog_.helpId = *help;
  }
  if (!Options() || !p_.Begin("the dialog's size and options")) return std::nullopt;
  while (!context_.failed() && !p_.AcceptEnd()) {
    // The template counts its controls in a WORD. The test comes before a control is read, so
    // exactly 65535 still pass if END follows.
    if (dialog_.items.size() == 0xFFFF) {
      context_.Error(p_.Peek().where, "more than 65535 controls in one dialog");
      return std::nullopt;
    }
    if (!Control()) return std::nullopt;
  }
  // The loop also ends when the context has failed, with the dialog only partly read.
  if (context_.failed()) return std::nullopt;
  // Done once the options are read, as they may come in any order. Without STYLE the value is
  // 0x80880000; a caption makes it 0x80C80000, and a font then 0x80C80040. A STYLE replaces the
  // default, but the two flags below are still added to it.
  if (!hasStyle_) dialog_.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
  if (hasCaption_) dialog_.style |= WS_CAPTION;
  // This flag tells the reader of a template that font data is present, so it is set whenever
  // there is a font.
  if (dialog_.font) dialog_.style |= DS_SETFONT;
  return std::move(dialog_);
}

// Takes options in any order until a token starts none; of a repeated option the last one counts.
bool DialogParser::Options() {
  for (;;) {
    if (p_.AcceptKeyword("STYLE")) {
      const std::optional<std::uint32_t> style = p_.Style(0, "a style");
      if (!style) return false;
      dialog_.style = *style;
      hasStyle_ = true;
    } else if (p_.AcceptKeyword("EXSTYLE")) {
      const std::optional<std::uint32_t> style = p_.Style(0, "an extended style");
      if (!style) return false;
      dialog_.exStyle = *style;
    } else if (p_.AcceptKeyword("CAPTION")) {
      std::optional<std::u16string> caption = p_.String("a caption in quotes");
      if (!caption) return false;
      dialog_.title = std::move(*caption);
      hasCaption_ = true;
    } else if (p_.AcceptKeyword("FONT")) {
      if (!Font()) return false;
    } else if (p_.AcceptKeyword("CLASS")) {
      std::optional<res::NameOrOrdinal> windowClass = WindowClass();
      if (!windowClass) return false;
      dialog_.windowClass = std::move(*windowClass);
    } else if (p_.AcceptKeyword("MENU")) {
      const std::optional<ResName> menu = p_.Name("a menu name");
      if (!menu) return false;
      dialog_.menu = {menu->isOrdinal, menu->ordinal, menu->text};
    } else if (!p_.SkipCommonOption()) {
      // A false from SkipCommonOption may be the end of the options or an error, and the context
      // tells which.
      return !context_.failed();
    }
  }
}

// FONT size, face [, weight [, italic [, charset]]]. The operands nest, so each needs the one
// before it. In a DIALOGEX, FONT 8, "Face", 400 gives weight 400, italic 0 and charset 1.
// dialog_.font is set only when the statement is complete.
bool DialogParser::Font() {
  const std::optional<std::int32_t> size = p_.Ranged("a point size", 0, 0xFFFF);
  if (!size || !p_.Comma("the point size")) return false;
  std::optional<std::u16string> face = p_.String("a font face name in quotes");
  if (!face) return false;
  res::DialogFont font{static_cast<WORD>(*size), 0, 0, kDefaultCharset, std::move(*face)};
  // Tested before AcceptComma, or a plain DIALOG would take values that its template has no fields
  // for.
  if (p_.Peek().IsPunct(',') && !dialog_.extended) {
    context_.Error(p_.Peek().where, "a font weight, italic flag and charset need DIALOGEX");
    return false;
  }
  if (p_.AcceptComma()) {
    const std::optional<std::int32_t> weight = p_.Ranged("a font weight", 0, 0xFFFF);
    if (!weight) return false;
    font.weight = static_cast<WORD>(*weight);
    if (p_.AcceptComma()) {
      const std::optional<std::int32_t> italic = p_.Ranged("an italic flag", 0, 0xFF);
      if (!italic) return false;
      font.italic = static_cast<BYTE>(*italic);
      if (p_.AcceptComma()) {
        const std::optional<std::int32_t> charset = p_.Ranged("a charset", 0, 0xFF);
        if (!charset) return false;
        font.charset = static_cast<BYTE>(*charset);
      }
    }
  }
  dialog_.font = std::move(font);
  return true;
}

// The text may be a number: the title is then an ordinal, such as the id of the icon that a static
// control shows.
std::optional<res::NameOrOrdinal> DialogParser::ControlText() {
  if (p_.Peek().kind == TokenKind::String) return res::NameOrOrdinal{false, 0, p_.Take().value};
  const std::optional<std::int32_t> ordinal = p_.Ranged("the control's text", 0, 0xFFFF);
  if (!ordinal) return std::nullopt;
  return res::NameOrOrdinal{true, static_cast<WORD>(*ordinal), {}};
}

std::optional<res::NameOrOrdinal> DialogParser::WindowClass() {
  const Token& next = p_.Peek();
  if (next.kind == TokenKind::String || next.kind == TokenKind::Identifier) {
    const Token token = p_.Take();
    // Widening char by char works because the lexer allows only ASCII in identifiers.
    const std::u16string text = token.kind == TokenKind::String ? token.value : std::u16string(token.text.begin(), token.text.end());
    for (const ClassName& known : kClassAtoms) {
      // This form of std::equal compares lengths too, so EDITOR does not match EDIT. Lower case is
      // folded by subtracting 32: 'b' is 98, 'B' is 66.
      if (std::equal(text.begin(), text.end(), known.name.begin(), known.name.end(), [](char16_t a, char b) {
            return (a >= u'a' && a <= u'z' ? a - 32 : a) == static_cast<char16_t>(b);
          }))
        return res::NameOrOrdinal{true, known.atom, {}};
    }
    // Only a quoted name may be a class outside the table; an unknown bare word or an empty string
    // is an error.
    if (token.kind == TokenKind::String && !text.empty()) return res::NameOrOrdinal{false, 0, text};
    context_.Error(token.where, "expected a window class, found " + Describe(token));
    return std::nullopt;
  }
  const std::optional<std::int32_t> ordinal = p_.Ranged("a window class", 1, 0xFFFF);
  if (!ordinal) return std::nullopt;
  return res::NameOrOrdinal{true, static_cast<WORD>(*ordinal), {}};
}

// Reads one control in the order its Form gives and appends it only when complete. Parse has
// already tried END, so a token that is no control keyword is an error, the end of the file
// included.
bool DialogParser::Control() {
  const Token keyword = p_.Take();
  const auto kind = std::find_if(kControls.begin(), kControls.end(),
                                 [&](const ControlKind& k) { return Parser::IsKeyword(keyword, k.keyword); });
  if (kind == kControls.end()) {
    context_.Error(keyword.where, keyword.kind == TokenKind::Identifier
                                      ? "unsupported control statement '" + keyword.text + "'"
                                      : "expected a control statement or END, found " + Describe(keyword));
    return false;
  }
  res::DialogItem item;
  // For PUSHBUTTON this gives 0x40000000 | 0x10000000 | 0x00010000 = 0x50010000.
  item.style = WS_CHILD | WS_VISIBLE | kind->style;
  item.windowClass = {true, kind->windowClass, {}};
  if (kind->form != Form::Id) {
    std::optional<res::NameOrOrdinal> text = ControlText();
    if (!text || !p_.Comma("the control's text")) return false;
    item.title = std::move(*text);
  }
  // A DLGTEMPLATE keeps a WORD id, so -1 is 0xFFFF there.
  const std::optional<std::uint32_t> id = dialog_.extended ? p_.Number("a control id") : ShortId();
  if (!id || !p_.Comma("control id")) return false;
  item.id = *id;
  if (kind->form == Form::Generic) {
    std::optional<res::NameOrOrdinal> windowClass = WindowClass();
    if (!windowClass || !p_.Comma("the window class")) return false;
    item.windowClass = std::move(*windowClass);
    const std::optional<std::uint32_t> style = p_.Style(item.style, "a style");
    if (!style || !p_.Comma("the style")) return false;
    item.style = *style;
  }
  if (!Rect(item.x, item.y, item.cx, item.cy, "")) return false;
  // The item's fixed part, its class and its title, as the template will hold them.
  const std::size_t size = 32 + 2 * (item.windowClass.text.size() + item.title.text.size());
  // For a button with the text OK the size is 32 + 2 * (0 + 2) = 36 bytes, as a class given by
  // atom has no text.
  if (!context_.Reserve(size, keyword.where)) return false;
  // Optional operands, each after a comma: the style (CONTROL has it already), the extended
  // style, and in a DIALOGEX the help id.
  enum class Extra { Style, ExStyle, HelpId };
  std::vector<Extra> extras;
  // In a DIALOGEX, LTEXT may have all three; CONTROL in a plain DIALOG has only the extended
  // style.
  if (kind->form != Form::Generic) extras.push_back(Extra::Style);
  extras.push_back(Extra::ExStyle);
  if (dialog_.extended) extras.push_back(Extra::HelpId);
  for (const Extra extra : extras) {
    // Operands can be left out only from the end; those left out keep the implied style or the
    // defaults.
    if (!p_.AcceptComma()) break;
    const std::optional<std::uint32_t> value = extra == Extra::Style     ? p_.Style(item.style, "a style")
                                               : extra == Extra::ExStyle ? p_.Style(0, "an extended style")
                                                                         : p_.Number("a help id");
    if (!value) return false;
    (extra == Extra::Style ? item.style : extra == Extra::ExStyle ? item.exStyle : item.helpId) = *value;
  }
  dialog_.items.push_back(std::move(item));
  return true;
}

// A negative id keeps its low 16 bits: -2 becomes 0xFFFE, the same as 65534.
std::optional<std::uint32_t> DialogParser::ShortId() {
  const std::optional<std::int32_t> id = p_.Ranged("a control id", -32768, 0xFFFF);
  if (!id) return std::nullopt;
  return static_cast<std::uint32_t>(*id) & 0xFFFF;
}

}  // namespace

// DIALOG and DIALOGEX share one resource type, and the template carries which of them it is. On an
// error nothing is added, and the message is in the context.
void ParseDialog(Parser& parser, ResName name, bool extended, SourceLocation where) {
  const std::optional<res::DialogTemplate> dialog = DialogParser(parser, extended).Parse();
  if (dialog) parser.Add({ResName{true, kDialogType, {}}, std::move(name), WriteDialogTemplate(*dialog)}, where);
}

}  // namespace vantrel::rc
