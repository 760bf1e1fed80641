/*
 * Turns the token list into a Description by recursive descent, one token at a time and without
 * backtracking. A bracketed attribute list is read first and held as raw tokens, because the
 * keyword that follows decides which attributes are legal and what their arguments mean.
 * Interfaces and coclasses go into flat lists in source order, while the library block keeps its
 * own ordered list of names beside them. The first mismatch throws CompileError and ends the
 * parse, so there is no recovery and no partial result. Names, types and missing ids or uuids are
 * passed on unjudged.
 */
#include "tools/idlc/parser.h"

#include <charconv>
#include <set>

#include "platform/typelib/stdole.h"
#include "platform/typelib/type_info.h"
#include "tools/idlc/diagnostic.h"

namespace vantrel::idlc {

namespace {

// The imports that stand for the system's own interface descriptions; their declarations are
// built into the compiler.
const std::set<std::string> kStandardImports = {"oaidl.idl",  "ocidl.idl",  "objidl.idl",  "unknwn.idl",
                                                "wtypes.idl", "oleidl.idl", "servprov.idl"};
// Compared as whole strings with case counting, so a path or "STDOLE2.TLB" is refused. Nothing is
// loaded for a match either.
const std::set<std::string> kStandardLibraries = {"stdole2.tlb", "stdole32.tlb"};

// Lets id(...) take a symbolic name. The table is searched from the top for an exact match, so a
// constant absent from it is an error even if the platform headers define it.
struct NamedId {
  const char* name;
  std::int32_t value;
};
constexpr NamedId kNamedIds[] = {
    {"DISPID_VALUE", DISPID_VALUE},
    {"DISPID_NEWENUM", DISPID_NEWENUM},
    {"DISPID_AUTOSIZE", DISPID_AUTOSIZE},
    {"DISPID_BACKCOLOR", DISPID_BACKCOLOR},
    {"DISPID_BACKSTYLE", DISPID_BACKSTYLE},
    {"DISPID_BORDERCOLOR", DISPID_BORDERCOLOR},
    {"DISPID_BORDERSTYLE", DISPID_BORDERSTYLE},
    {"DISPID_BORDERWIDTH", DISPID_BORDERWIDTH},
    {"DISPID_DRAWMODE", DISPID_DRAWMODE},
    {"DISPID_DRAWSTYLE", DISPID_DRAWSTYLE},
    {"DISPID_DRAWWIDTH", DISPID_DRAWWIDTH},
    {"DISPID_FILLCOLOR", DISPID_FILLCOLOR},
    {"DISPID_FILLSTYLE", DISPID_FILLSTYLE},
    {"DISPID_FONT", DISPID_FONT},
    {"DISPID_FORECOLOR", DISPID_FORECOLOR},
    {"DISPID_ENABLED", DISPID_ENABLED},
    {"DISPID_HWND", DISPID_HWND},
    {"DISPID_TABSTOP", DISPID_TABSTOP},
    {"DISPID_TEXT", DISPID_TEXT},
    {"DISPID_CAPTION", DISPID_CAPTION},
    {"DISPID_BORDERVISIBLE", DISPID_BORDERVISIBLE},
    {"DISPID_APPEARANCE", DISPID_APPEARANCE},
    {"DISPID_MOUSEPOINTER", DISPID_MOUSEPOINTER},
    {"DISPID_MOUSEICON", DISPID_MOUSEICON},
    {"DISPID_PICTURE", DISPID_PICTURE},
    {"DISPID_VALID", DISPID_VALID},
    {"DISPID_READYSTATE", DISPID_READYSTATE},
    {"DISPID_REFRESH", DISPID_REFRESH},
    {"DISPID_DOCLICK", DISPID_DOCLICK},
    {"DISPID_ABOUTBOX", DISPID_ABOUTBOX},
    {"DISPID_CLICK", DISPID_CLICK},
    {"DISPID_DBLCLICK", DISPID_DBLCLICK},
    {"DISPID_KEYDOWN", DISPID_KEYDOWN},
    {"DISPID_KEYPRESS", DISPID_KEYPRESS},
    {"DISPID_KEYUP", DISPID_KEYUP},
    {"DISPID_MOUSEDOWN", DISPID_MOUSEDOWN},
    {"DISPID_MOUSEMOVE", DISPID_MOUSEMOVE},
    {"DISPID_MOUSEUP", DISPID_MOUSEUP},
    {"DISPID_ERROREVENT", DISPID_ERROREVENT},
    {"DISPID_READYSTATECHANGE", DISPID_READYSTATECHANGE},
};

// One entry of a [...] list before its meaning is known.
struct Attribute {
  std::string name;
  Location where;
  // Every token between the parentheses, commas and minus signs included: id(-5) holds two tokens,
  // and a list written 1, 2 holds three. Empty for both "name" and "name()".
  std::vector<Token> args;
};

// An attribute that sets a flag, by context.
struct FlagAttribute {
  const char* name;
  // Sixteen bits in every table, though parameters and coclass members store only eight; an entry
  // for those must fit in the low byte.
  std::uint16_t flag;
};

// "dual" sets the automation bit too, so writing "oleautomation" beside it changes nothing.
// "object" sets no bit but has to be listed, or it would be reported as unknown; unlike the names
// in kIgnored, it may not carry an argument.
constexpr FlagAttribute kInterfaceFlags[] = {
    {"dual", TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION},
    {"oleautomation", TYPEFLAG_FOLEAUTOMATION},
    {"nonextensible", TYPEFLAG_FNONEXTENSIBLE},
    {"hidden", TYPEFLAG_FHIDDEN},
    {"restricted", TYPEFLAG_FRESTRICTED},
    {"object", 0},
};
// The can-create bit is not here because it works the other way round: ParseCoclass starts with it
// set and "noncreatable" clears it, which a table that only adds bits cannot express.
constexpr FlagAttribute kCoclassFlags[] = {
    {"control", TYPEFLAG_FCONTROL}, {"aggregatable", TYPEFLAG_FAGGREGATABLE}, {"appobject", TYPEFLAG_FAPPOBJECT},
    {"hidden", TYPEFLAG_FHIDDEN},   {"licensed", TYPEFLAG_FLICENSED},         {"restricted", TYPEFLAG_FRESTRICTED},
};
constexpr FlagAttribute kLibraryFlags[] = {
    {"control", LIBFLAG_FCONTROL}, {"hidden", LIBFLAG_FHIDDEN}, {"restricted", LIBFLAG_FRESTRICTED}};
// Used for methods of interfaces and dispinterfaces alike. propget, propput and propputref are
// absent since they choose the invoke kind, which is a separate field.
constexpr FlagAttribute kMethodFlags[] = {
    {"bindable", FUNCFLAG_FBINDABLE},
    {"requestedit", FUNCFLAG_FREQUESTEDIT},
    {"displaybind", FUNCFLAG_FDISPLAYBIND},
    {"defaultbind", FUNCFLAG_FDEFAULTBIND},
    {"hidden", FUNCFLAG_FHIDDEN},
    {"restricted", FUNCFLAG_FRESTRICTED},
    {"nonbrowsable", FUNCFLAG_FNONBROWSABLE},
    {"source", FUNCFLAG_FSOURCE},
    {"immediatebind", FUNCFLAG_FIMMEDIATEBIND},
    {"defaultcollelem", FUNCFLAG_FDEFAULTCOLLELEM},
    {"uidefault", FUNCFLAG_FUIDEFAULT},
};
// VARFLAG_FREADONLY, VARFLAG_FBINDABLE, VARFLAG_FHIDDEN.
constexpr FlagAttribute kPropertyFlags[] = {{"readonly", 0x1}, {"bindable", 0x4}, {"hidden", 0x40}};
// Bits combine: [out, retval] gives 0x2 | 0x8 = 0xA. No combination is judged here.
constexpr FlagAttribute kParamFlags[] = {
    {"in", PARAMFLAG_FIN}, {"out", PARAMFLAG_FOUT}, {"retval", PARAMFLAG_FRETVAL}, {"optional", PARAMFLAG_FOPT}};
constexpr FlagAttribute kMemberFlags[] = {{"default", IMPLTYPEFLAG_FDEFAULT},
                                          {"source", IMPLTYPEFLAG_FSOURCE},
                                          {"restricted", IMPLTYPEFLAG_FRESTRICTED},
                                          {"defaultvtable", IMPLTYPEFLAG_FDEFAULTVTABLE}};
// Attributes accepted and without effect on what is generated.
const std::set<std::string> kIgnored = {"helpcontext", "helpfile", "pointer_default"};

// A cursor over the token list with one method for each construct. Each method starts with the
// cursor on its construct's first unread token and leaves it just past the last one, so the order
// of calls follows the order of the source text.
class Parser {
 public:
  // Both arguments are kept by reference and must outlive the parser.
  Parser(const std::vector<Token>& tokens, const std::string& file) : t_(tokens), file_(file) {}

  // Goes on until the end token, so the list must finish with one. Imports are tested before
  // attributes are read, so an attribute list in front of "import" ends in an error from
  // ParseTypeDeclaration.
  Description Run() {
    Description d;
    d.file = file_;
    while (Peek().kind != Token::Kind::kEnd) {
      if (IsWord("import")) {
        ParseImport();
        continue;
      }
      std::vector<Attribute> attrs = ParseAttributes();
      if (IsWord("library")) {
        // Raised while the cursor is still on the keyword, so the message carries the second
        // block's line.
        if (d.library) Fail("expected one library block only, found a second one");
        ParseLibrary(d, attrs);
      } else {
        ParseTypeDeclaration(d, attrs, nullptr);
      }
    }
    return d;
  }

 private:
  // Looking past the end yields the last token again, which is why callers need no bounds checks.
  // The list must hold at least one token, since the size minus one would wrap around on an empty
  // one.
  const Token& Peek(std::size_t ahead = 0) const { return t_[std::min(at_ + ahead, t_.size() - 1)]; }
  // Never moves beyond the last token. A loop that consumes tokens therefore has to test for kEnd
  // itself or call something that throws there; otherwise it would spin. The returned reference
  // points into the token list and stays valid after the cursor moves.
  const Token& Next() {
    const Token& t = Peek();
    if (at_ < t_.size() - 1) ++at_;
    return t;
  }
  // The line of the token not yet consumed. Callers that want to blame a token must take this
  // before reading it.
  Location Here() const { return {file_, Peek().line}; }
  [[noreturn]] void Fail(const std::string& message) const { throw CompileError(Here(), message); }
  // Describes the current token as the one found, so it has to be called before the offending
  // token is consumed.
  [[noreturn]] void Expected(const std::string& what) const {
    Fail("expected " + what + ", found " + Describe(Peek()));
  }

  // Tests the kind as well as the text, so a quoted "}" is not mistaken for a closing brace.
  bool IsPunct(const char* p, std::size_t ahead = 0) const {
    return Peek(ahead).kind == Token::Kind::kPunct && Peek(ahead).text == p;
  }
  // Keywords are ordinary identifiers recognised by position; none is reserved, and
  // ExpectIdentifier would accept "interface" as a name.
  bool IsWord(const char* w) const { return Peek().kind == Token::Kind::kIdentifier && Peek().text == w; }
  bool AcceptPunct(const char* p) {
    if (!IsPunct(p)) return false;
    Next();
    return true;
  }
  void ExpectPunct(const char* p, const std::string& context) {
    if (!AcceptPunct(p)) Expected(std::string("'") + p + "' " + context);
  }
  std::string ExpectIdentifier(const std::string& what) {
    if (Peek().kind != Token::Kind::kIdentifier) Expected(what);
    return Next().text;
  }
  std::string ExpectString(const std::string& what) {
    if (Peek().kind != Token::Kind::kString) Expected(what);
    return Next().text;
  }

  // Accepts a comma-separated list of names. Each is only checked against the standard set: no
  // file is opened and nothing is recorded in the description.
  void ParseImport() {
    Next();
    do {
      // Taken before the string is consumed, so that a refused name is reported on its own line
      // even when the next token is on another.
      const Location where = Here();
      const std::string name = ExpectString("a file name after 'import'");
      if (!kStandardImports.count(name))
        throw CompileError(where,
                           "expected one of the standard imports (oaidl.idl, ocidl.idl, ...), found \"" + name + "\"");
    } while (AcceptPunct(","));
    ExpectPunct(";", "after the import");
  }

  // Returns an empty list when there is no "[". An empty pair of brackets is an error, since a
  // name is required after "[" and after each comma.
  std::vector<Attribute> ParseAttributes() {
    std::vector<Attribute> attrs;
    if (!AcceptPunct("[")) return attrs;
    do {
      Attribute a;
      a.where = Here();
      a.name = ExpectIdentifier("an attribute name");
      if (AcceptPunct("(")) {
        // Stops at the first ")", so arguments cannot contain nested parentheses. The end test
        // inside is essential: Next stays on the last token, and an unclosed argument would
        // otherwise append it forever.
        while (!IsPunct(")")) {
          if (Peek().kind == Token::Kind::kEnd) Expected("')' to end the attribute's argument");
          a.args.push_back(Next());
        }
        Next();
      }
      attrs.push_back(std::move(a));
    } while (AcceptPunct(","));
    ExpectPunct("]", "to end the attribute list");
    return attrs;
  }

  // Applies a flag attribute from table; false when the name is not one of them.
  template <std::size_t N, class Flags>
  static bool ApplyFlag(const Attribute& a, const FlagAttribute (&table)[N], Flags& flags) {
    // The bit is added to what is already there, so repeating a flag is harmless. Returning false
    // leaves the caller to try kIgnored or report the name; only the caller knows which of these
    // applies.
    for (const FlagAttribute& f : table) {
      if (a.name == f.name) {
        if (!a.args.empty()) throw CompileError(a.where, "expected no argument to '" + a.name + "'");
        flags = static_cast<Flags>(flags | f.flag);
        return true;
      }
    }
    return false;
  }

  [[noreturn]] static void UnknownAttribute(const Attribute& a, const std::string& on) {
    throw CompileError(a.where, "unknown attribute '" + a.name + "' on " + on);
  }

  // Counts tokens rather than comma-separated values. The result refers into the attribute and
  // must not outlive it.
  static const Token& OneArgument(const Attribute& a) {
    if (a.args.size() != 1) throw CompileError(a.where, "expected one argument to '" + a.name + "'");
    return a.args[0];
  }

  static GUID UuidArgument(const Attribute& a) {
    const Token& t = OneArgument(a);
    std::string text = t.text;
    if (t.kind != Token::Kind::kUuid && t.kind != Token::Kind::kString)
      throw CompileError(a.where, "expected a GUID in uuid(...)");
    // ParseGuid is handed the braced form, while both the bare and the quoted spelling arrive
    // without braces, so they are added here.
    const auto g = ParseGuid(std::string_view("{" + text + "}"));
    if (!g)
      throw CompileError(a.where,
                         "expected a GUID of the form 12345678-1234-1234-1234-123456789ABC, found '" + text + "'");
    return *g;
  }

  static std::string StringArgument(const Attribute& a) {
    const Token& t = OneArgument(a);
    if (t.kind != Token::Kind::kString) throw CompileError(a.where, "expected a quoted string in " + a.name + "(...)");
    return t.text;
  }

  // Reads decimal, or hexadecimal after 0x: "0x1F" gives 31, "010" gives 10. The size test keeps a
  // lone "0x" from counting as hexadecimal; it is then read as decimal, stops at the x and is
  // refused. Values above 32 bits are refused too.
  static std::uint32_t ParseUnsigned(const Attribute& a, const std::string& text) {
    std::uint32_t v = 0;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    const auto r = std::from_chars(first, last, v, hex ? 16 : 10);
    // The end pointer must be reached as well, because from_chars reports success after reading
    // only a leading part such as the 12 of "12ab".
    if (r.ec != std::errc() || r.ptr != last || first == last)
      throw CompileError(a.where, "expected a number in " + a.name + "(...), found '" + text + "'");
    return v;
  }

  // Takes a stock name, a number, or a minus sign followed by a number. With two tokens, "-" and
  // "5", i becomes 1 and the size must be 2; with a lone number, i stays 0 and the size must be 1.
  static std::int32_t IdArgument(const Attribute& a) {
    if (a.args.size() == 1 && a.args[0].kind == Token::Kind::kIdentifier) {
      for (const NamedId& n : kNamedIds)
        if (a.args[0].text == n.name) return n.value;
      throw CompileError(a.where,
                         "expected a number or a stock DISPID name in id(...), found '" + a.args[0].text + "'");
    }
    bool negative = false;
    std::size_t i = 0;
    if (a.args.size() == 2 && a.args[0].kind == Token::Kind::kPunct && a.args[0].text == "-") {
      negative = true;
      i = 1;
    }
    if (a.args.size() != i + 1 || a.args[i].kind != Token::Kind::kNumber)
      throw CompileError(a.where, "expected a number in id(...)");
    const std::uint32_t v = ParseUnsigned(a, a.args[i].text);
    if (negative) {
      if (v > 0x80000000u) throw CompileError(a.where, "expected a DISPID within 32 bits");
      // Subtracting while unsigned avoids signed overflow at the limit: 0x80000000 maps to the
      // lowest 32-bit value, and 5 becomes 0xFFFFFFFB, which is -5.
      return static_cast<std::int32_t>(0u - v);
    }
    return static_cast<std::int32_t>(v);  // 0x80000000 and above read as the negative DISPIDs they are
  }

  // The two halves are separate integers, not a decimal fraction: "1.10" is major 1, minor 10.
  // Without a dot the minor is 0. "1." fails on its empty half, "1.2.3" because the second half
  // "2.3" is not consumed whole, and "70000" because each half must fit in 16 bits. The outputs
  // are untouched on failure.
  static void VersionArgument(const Attribute& a, std::uint16_t& major, std::uint16_t& minor) {
    const Token& t = OneArgument(a);
    const std::string& s = t.text;
    const std::size_t dot = s.find('.');
    std::uint32_t ma = 0, mi = 0;
    auto read = [&](std::string_view part, std::uint32_t& out) {
      const auto r = std::from_chars(part.data(), part.data() + part.size(), out);
      return r.ec == std::errc() && r.ptr == part.data() + part.size() && !part.empty() && out <= 0xFFFF;
    };
    const bool ok = t.kind == Token::Kind::kNumber &&
                    (dot == std::string::npos ? read(s, ma)
                                              : read(std::string_view(s).substr(0, dot), ma) &&
                                                    read(std::string_view(s).substr(dot + 1), mi));
    if (!ok) throw CompileError(a.where, "expected a version such as 1.0 in version(...), found '" + s + "'");
    major = static_cast<std::uint16_t>(ma);
    minor = static_cast<std::uint16_t>(mi);
  }

  // Called with the cursor on "library" and the attributes already read. Type definitions inside
  // the block still go into the description's flat lists; the library itself keeps only their
  // names, in order.
  void ParseLibrary(Description& d, const std::vector<Attribute>& attrs) {
    Library lib;
    lib.where = Here();
    Next();
    for (const Attribute& a : attrs) {
      if (a.name == "uuid")
        lib.uuid = UuidArgument(a);
      else if (a.name == "version")
        VersionArgument(a, lib.major, lib.minor);
      else if (a.name == "helpstring")
        lib.help = StringArgument(a);
      else if (a.name == "lcid")
        lib.lcid = ParseUnsigned(a, OneArgument(a).text);
      else if (!ApplyFlag(a, kLibraryFlags, lib.libFlags) && !kIgnored.count(a.name))
        UnknownAttribute(a, "a library");
    }
    lib.name = ExpectIdentifier("the library's name");
    ExpectPunct("{", "to open the library block");
    while (!AcceptPunct("}")) {
      if (Peek().kind == Token::Kind::kEnd) Expected("'}' to end the library block");
      // Handled before attributes are read, so importlib cannot carry any. The name is checked and
      // then dropped.
      if (IsWord("importlib")) {
        Next();
        ExpectPunct("(", "after 'importlib'");
        const Location where = Here();
        const std::string name = ExpectString("a type library file name");
        if (!kStandardLibraries.count(name))
          throw CompileError(where, "expected \"stdole2.tlb\" in importlib, found \"" + name + "\"");
        ExpectPunct(")", "after the type library name");
        ExpectPunct(";", "after importlib(...)");
        continue;
      }
      std::vector<Attribute> inner = ParseAttributes();
      ParseTypeDeclaration(d, inner, &lib);
    }
    AcceptPunct(";");
    // Stored only once the block is complete. Until then the types inside reach the library
    // through the pointer passed down, not through the description.
    d.library = std::move(lib);
  }

  // interface, dispinterface or coclass, defined or only named; inside a library when lib is set.
  void ParseTypeDeclaration(Description& d, const std::vector<Attribute>& attrs, Library* lib) {
    const Location where = Here();
    // A body-less declaration and a definition begin alike, so the name is read first and the
    // token after it decides.
    if (IsWord("interface") || IsWord("dispinterface")) {
      const bool disp = IsWord("dispinterface");
      Next();
      Interface itf;
      itf.where = where;
      itf.dispinterface = disp;
      itf.name = ExpectIdentifier(disp ? "the dispinterface's name" : "the interface's name");
      if (AcceptPunct(";")) {
        if (!attrs.empty())
          throw CompileError(attrs[0].where, "expected no attributes on a declaration without a body");
        // Outside the library a declaration only announces a name, which resolution does not need.
        if (lib) lib->entries.push_back({LibraryEntry::What::kInterface, itf.name, where});
        return;
      }
      ApplyInterfaceAttributes(itf, attrs);
      if (disp)
        ParseDispInterfaceBody(itf);
      else
        ParseInterfaceBody(itf);
      // Must come before the interface is moved into the description, since the name is read from
      // it here. The location recorded is that of the keyword.
      if (lib) lib->entries.push_back({LibraryEntry::What::kInterface, itf.name, where});
      d.interfaces.push_back(std::move(itf));
      return;
    }
    if (IsWord("coclass")) {
      if (!lib) Fail("expected coclass definitions inside the library block");
      Next();
      Coclass c = ParseCoclass(attrs);
      // Set here because the keyword was consumed before ParseCoclass started.
      c.where = where;
      lib->entries.push_back({LibraryEntry::What::kCoclass, c.name, where});
      d.coclasses.push_back(std::move(c));
      return;
    }
    // Also reached by a library block nested in another, which is how nesting is refused.
    Expected(lib ? "'interface', 'dispinterface', 'coclass' or 'importlib'"
                 : "'import', 'interface', 'dispinterface' or 'library'");
  }

  // A repeated uuid, helpstring or version replaces the earlier one, while flags accumulate. A
  // missing uuid stays unset and is not reported at this stage.
  static void ApplyInterfaceAttributes(Interface& itf, const std::vector<Attribute>& attrs) {
    for (const Attribute& a : attrs) {
      if (a.name == "uuid")
        itf.uuid = UuidArgument(a);
      else if (a.name == "helpstring")
        itf.help = StringArgument(a);
      else if (a.name == "version")
        VersionArgument(a, itf.major, itf.minor);
      else if (!ApplyFlag(a, kInterfaceFlags, itf.typeFlags) && !kIgnored.count(a.name))
        UnknownAttribute(a, itf.dispinterface ? "a dispinterface" : "an interface");
    }
  }

  // A base is mandatory, but any identifier passes: the name and its line are stored for later
  // resolution, and the numeric base field keeps its default.
  void ParseInterfaceBody(Interface& itf) {
    ExpectPunct(":", "and a base interface after the interface's name");
    itf.baseWhere = Here();
    itf.baseName = ExpectIdentifier("the base interface's name");
    ExpectPunct("{", "to open the interface's body");
    while (!AcceptPunct("}")) {
      if (Peek().kind == Token::Kind::kEnd) Expected("'}' to end the interface's body");
      itf.methods.push_back(ParseMethod());
    }
    AcceptPunct(";");
  }

  // Both sections are required, properties first, though either may be empty. The base name is
  // left empty, as the syntax has no place for one.
  void ParseDispInterfaceBody(Interface& itf) {
    ExpectPunct("{", "to open the dispinterface's body");
    if (!IsWord("properties")) Expected("'properties:'");
    Next();
    ExpectPunct(":", "after 'properties'");
    while (!IsWord("methods")) {
      // Catching "}" here makes the message name the missing section rather than a missing
      // property type.
      if (Peek().kind == Token::Kind::kEnd || IsPunct("}")) Expected("'methods:'");
      itf.properties.push_back(ParseProperty());
    }
    Next();
    ExpectPunct(":", "after 'methods'");
    while (!AcceptPunct("}")) {
      if (Peek().kind == Token::Kind::kEnd) Expected("'}' to end the dispinterface's body");
      itf.methods.push_back(ParseMethod());
    }
    AcceptPunct(";");
  }

  // A type is a single identifier followed by any number of stars: "IFontDisp**" gives the name
  // IFontDisp and 2 pointers. The type code, byRef and iid keep their defaults.
  TypeUse ParseType(const std::string& what) {
    TypeUse t;
    t.where = Here();
    t.name = ExpectIdentifier(what);
    while (AcceptPunct("*")) ++t.pointers;
    return t;
  }

  Method ParseMethod() {
    Method m;
    const std::vector<Attribute> attrs = ParseAttributes();
    m.where = Here();
    m.result = ParseType("a method's result type");
    // The name's line is the one that stays, which matters when the result type stands on the line
    // above.
    m.where = Here();
    m.name = ExpectIdentifier("the method's name");
    // Counts occurrences, so propget written twice is refused just like propget with propput. With
    // none of the three, the invoke kind keeps its default of 1.
    int accessors = 0;
    for (const Attribute& a : attrs) {
      if (a.name == "id")
        m.id = IdArgument(a);
      else if (a.name == "helpstring")
        m.help = StringArgument(a);
      else if (a.name == "propget")
        m.invokeKind = INVOKE_PROPERTYGET, ++accessors;
      else if (a.name == "propput")
        m.invokeKind = INVOKE_PROPERTYPUT, ++accessors;
      else if (a.name == "propputref")
        m.invokeKind = INVOKE_PROPERTYPUTREF, ++accessors;
      else if (!ApplyFlag(a, kMethodFlags, m.funcFlags) && !kIgnored.count(a.name))
        UnknownAttribute(a, "a method");
      if (accessors > 1) throw CompileError(a.where, "expected one of propget, propput and propputref, not several");
    }
    ExpectPunct("(", "after the method's name");
    // A lone "void" means no parameters. The look-ahead for ")" is needed because "void* p" starts
    // with the same word and must go on to ParseParam.
    if (IsWord("void") && IsPunct(")", 1)) Next();
    if (!IsPunct(")")) {
      do m.params.push_back(ParseParam());
      while (AcceptPunct(","));
    }
    ExpectPunct(")", "to end the parameter list");
    ExpectPunct(";", "after the method");
    return m;
  }

  Param ParseParam() {
    Param p;
    const std::vector<Attribute> attrs = ParseAttributes();
    for (const Attribute& a : attrs) {
      // kIgnored is not consulted for parameters, so "helpcontext" is an error here although a
      // method accepts it. The two names tested next get a message of their own because they are
      // known but unsupported.
      if (!ApplyFlag(a, kParamFlags, p.flags)) {
        if (a.name == "defaultvalue" || a.name == "lcid")
          throw CompileError(a.where, "'" + a.name + "' parameters are not supported");
        UnknownAttribute(a, "a parameter");
      }
    }
    p.type = ParseType("a parameter type");
    p.where = Here();
    p.name = ExpectIdentifier("the parameter's name");
    return p;
  }

  // Attributes are judged as soon as they are read, before the type. Names in kIgnored are refused
  // here, as they are on parameters.
  Property ParseProperty() {
    Property p;
    const std::vector<Attribute> attrs = ParseAttributes();
    for (const Attribute& a : attrs) {
      if (a.name == "id")
        p.id = IdArgument(a);
      else if (a.name == "helpstring")
        p.help = StringArgument(a);
      else if (!ApplyFlag(a, kPropertyFlags, p.varFlags))
        UnknownAttribute(a, "a property");
    }
    p.type = ParseType("a property type");
    p.where = Here();
    p.name = ExpectIdentifier("the property's name");
    ExpectPunct(";", "after the property");
    return p;
  }

  Coclass ParseCoclass(const std::vector<Attribute>& attrs) {
    Coclass c;
    // Creatable unless stated otherwise. This has to precede the loop, where "noncreatable" clears
    // the bit and the table attributes add theirs.
    c.typeFlags = TYPEFLAG_FCANCREATE;
    for (const Attribute& a : attrs) {
      if (a.name == "uuid")
        c.uuid = UuidArgument(a);
      else if (a.name == "helpstring")
        c.help = StringArgument(a);
      else if (a.name == "version")
        VersionArgument(a, c.major, c.minor);
      else if (a.name == "noncreatable")
        c.typeFlags &= static_cast<std::uint16_t>(~TYPEFLAG_FCANCREATE);
      else if (!ApplyFlag(a, kCoclassFlags, c.typeFlags) && !kIgnored.count(a.name))
        UnknownAttribute(a, "a coclass");
    }
    c.name = ExpectIdentifier("the coclass's name");
    ExpectPunct("{", "to open the coclass's body");
    while (!AcceptPunct("}")) {
      CoclassMember m;
      // Flags combine, so [default, source] gives 0x1 | 0x2 = 0x3. Nothing here stops two members
      // from both being marked default.
      for (const Attribute& a : ParseAttributes())
        if (!ApplyFlag(a, kMemberFlags, m.implFlags)) UnknownAttribute(a, "a coclass member");
      if (IsWord("interface") || IsWord("dispinterface")) {
        m.dispinterface = IsWord("dispinterface");
        Next();
      } else {
        Expected("'interface', 'dispinterface' or '}' in the coclass");
      }
      // Members are references by name: the iid stays zero, and whether such an interface exists
      // is not tested.
      m.where = Here();
      m.name = ExpectIdentifier("an interface name");
      ExpectPunct(";", "after the coclass member");
      c.members.push_back(std::move(m));
    }
    AcceptPunct(";");
    return c;
  }

  // Borrowed, not copied; only the cursor below is the parser's own state.
  const std::vector<Token>& t_;
  const std::string& file_;
  std::size_t at_ = 0;
};

}  // namespace

// The parser lives only for this expression, so a caller may pass a temporary token list: the
// returned description holds its own copies of the text.
Description Parse(const std::vector<Token>& tokens, const std::string& file) { return Parser(tokens, file).Run(); }

}  // namespace vantrel::idlc
