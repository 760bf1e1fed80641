// The description compiler on bad input: each error names the file and line and what was
// expected there, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/registry/private_registry.h"

namespace typelib_test {
namespace {

namespace fs = std::filesystem;

// Each test gets a directory of its own, in which Compile() uses the same three file names every
// time. Outputs of an earlier Compile() in the same test therefore stay until they are
// overwritten.
class IdlcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vantrel-idlc-XXXXXX";
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without its directory.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs idlc on `text` as bad.idl; returns its exit status and leaves its output in output_.
  int Compile(const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before idlc opens it. Opening it also truncates the text of the previous run.
    std::ofstream(dir_ / "bad.idl") << text;
    vantrel::testing::ChildProcess idlc({IDLC, (dir_ / "bad.idl").string(), "--header", (dir_ / "bad.h").string(),
                                         "--tlb", (dir_ / "bad.tlb").string()},
                                        true);
    // The output is read to its end before the wait. The other way round, a child that writes more
    // than a pipe holds would block while this process waits for it to exit.
    output_ = idlc.ReadAll();
    return idlc.Wait();
  }

  // Reads the whole header into one string. A file that cannot be opened gives an empty string, so
  // a search in it then fails.
  std::string Header() const {
    std::ifstream in(dir_ / "bad.h");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  std::string output_;
};

// A library around `body`, which starts on line 3.
std::string InLibrary(const std::string& body) {
  return "[uuid(11111111-2222-3333-4444-555555555555), version(1.0)]\nlibrary L {\n" + body + "\n};\n";
}

// An interface around `members`, which start on line 3.
std::string Interface(const std::string& members,
                      const std::string& head =
                          "[object, uuid(11111111-2222-3333-4444-000000000001), dual]\ninterface IA : IDispatch {") {
  return head + "\n" + members + "\n};\n";
}

// This is the counterpart of the error tests: the same command line does write both files for good
// input, so their absence there means something. The interface comes first because the library
// names it.
TEST_F(IdlcTest, AGoodDescriptionWritesBothOutputs) {
  EXPECT_EQ(Compile(Interface("  [propget, id(1)] HRESULT P([out, retval] BSTR* v);") + InLibrary("interface IA;")), 0)
      << output_;
  EXPECT_TRUE(fs::exists(dir_ / "bad.h"));
  EXPECT_TRUE(fs::exists(dir_ / "bad.tlb"));
}

// What a control's interface needs, each with a line the header must hold.
TEST_F(IdlcTest, ControlConstructsGiveTheirHeaderLines) {
  // The interface cases need this block as well, since a description without a library is an error
  // when a type library is asked for.
  const std::string library = InLibrary("interface IA;");
  // The slot numbers count from zero through the inherited methods. IUnknown has three and
  // IDispatch adds four, so the interface's first own method is in slot 7 and its second in slot
  // 8. The stock name DISPID_READYSTATE has to come out as its number, -525.
  const struct {
    std::string text;
    std::string line;
  } cases[] = {
      {Interface("  [propput, id(1)] HRESULT Color([in] OLE_COLOR v);") + library,
       "  STDMETHOD(put_Color)(OLE_COLOR v) PURE;"},
      {Interface("  [propget, id(1)] HRESULT Level([out, retval] short* v);") + library,
       "  STDMETHOD(get_Level)(SHORT* v) PURE;"},
      {Interface("  [propput, id(1)] HRESULT On([in] VARIANT_BOOL v);") + library,
       "  STDMETHOD(put_On)(VARIANT_BOOL v) PURE;"},
      {Interface("  [propputref, id(1)] HRESULT Font([in] IFontDisp* v);") + library,
       "  STDMETHOD(putref_Font)(IFontDisp* v) PURE;"},
      {Interface("  [propget, id(1)] HRESULT Picture([out, retval] IPictureDisp** v);") + library,
       "  STDMETHOD(get_Picture)(IPictureDisp** v) PURE;"},
      {Interface("  [propput, id(-500)] HRESULT AutoSize([in] VARIANT_BOOL v);") + library, "  // slot 7, DISPID -500"},
      {Interface("  [id(1)] HRESULT A();\n  [propget, id(DISPID_READYSTATE)] HRESULT R([out, retval] long* v);") +
           library,
       "  // slot 8, DISPID -525"},
      {InLibrary("[uuid(11111111-2222-3333-4444-000000000003)] dispinterface _E {\n  properties:\n  methods:\n};"),
       "struct _E : IDispatch {};"},
      {InLibrary("[uuid(11111111-2222-3333-4444-000000000003)] dispinterface _E { properties: methods: };"),
       "inline constexpr IID DIID__E = vantrel::GuidLiteral(\"{11111111-2222-3333-4444-000000000003}\");"},
      {Interface("") + InLibrary("[uuid(11111111-2222-3333-4444-000000000003)] dispinterface _E { properties: methods: };\n"
                                 "[uuid(11111111-2222-3333-4444-000000000004)] coclass C {\n"
                                 "  [default] interface IA;\n  [default, source] dispinterface _E;\n};"),
       "inline constexpr CLSID CLSID_C = vantrel::GuidLiteral(\"{11111111-2222-3333-4444-000000000004}\");"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A fatal check is needed here. After a failed run the header of the previous case would still
    // be in the directory, and the search below would look at the wrong output.
    ASSERT_EQ(Compile(c.text), 0) << output_;
    // The added newline demands that the header line ends where the expected text does. The start
    // is not tied down, so the leading spaces in the expected text are what check the indentation.
    EXPECT_NE(Header().find(c.line + "\n"), std::string::npos) << Header();
  }
}

TEST_F(IdlcTest, ErrorsNameTheLineAndWhatWasExpected) {
  // Each text has one mistake, and each message is only the part of the output that identifies it.
  // Limits are tried just past their edge: seven parameters where six are allowed, and
  // -0x80000001, one below the smallest 32-bit number.
  const struct {
    std::string text;
    int line;
    std::string message;
  } cases[] = {
      {Interface("  [id(1)] HRESULT M()"), 4, "expected ';' after the method"},
      {Interface("  [id(1)] HRESULT M([in] DWORD v);"), 3, "unknown type 'DWORD'"},
      {Interface("  [propget, id(1)] HRESULT P([in] LONG v);"), 3, "expected an [out, retval] parameter last"},
      {Interface("  [id(1)] HRESULT M([out, retval] LONG* r, [in] LONG v);"), 3, "to be the last one"},
      {Interface("  [id(1)] HRESULT A();\n  [id(1)] HRESULT B();"), 4, "DISPID 1 of 'B' is already that of 'A'"},
      {Interface("  HRESULT Same();\n  HRESULT same();"), 4, "'same' differs from 'Same' only in case"},
      {Interface("  [propput, id(1)] HRESULT P([in] LONG v);\n  [propput, id(1)] HRESULT P([in] LONG v);"), 4,
       "'P' is already declared"},
      {Interface("  [propput, id(1)] HRESULT P([in] LONG v);\n  [propget, id(2)] HRESULT P([out, retval] LONG* v);"), 4,
       "expected id(1) on 'P'"},
      {Interface("  [id(1)] HRESULT M([out] LONG v);"), 3, "expected a pointer type for the [out] parameter"},
      {Interface("  [propputref, id(1)] HRESULT P([in] BSTR v);"), 3, "expected an interface pointer"},
      {Interface("  [id(1)] LONG M();"), 3, "expected HRESULT as the result of 'M'"},
      {Interface("  [id(1)] HRESULT M([in] IDispatch v);"), 3, "interfaces are passed by pointer"},
      {Interface("  [id(1)] HRESULT M([in] LONG a, [in] LONG b, [in] LONG c, [in] LONG d, [in] LONG e,\n"
                 "                    [in] LONG f, [out, retval] LONG* r);"),
       3, "more than 6 parameters"},
      {Interface("  [id(1), color(red)] HRESULT M();"), 3, "unknown attribute 'color' on a method"},
      {Interface("  [id(1)] HRESULT M([in, defaultvalue(1)] LONG v);"), 3,
       "'defaultvalue' parameters are not supported"},
      {Interface("", "[object, dual]\ninterface IA : IDispatch {"), 2, "expected a uuid(...) attribute on 'IA'"},
      {Interface("", "[object, uuid(1111-2222)]\ninterface IA : IUnknown {"), 1, "expected a GUID of the form"},
      {Interface("", "[object, uuid(11111111-2222-3333-4444-000000000001)]\ninterface IA : IStream {"), 2,
       "expected IUnknown or IDispatch as the base of 'IA', found 'IStream'"},
      {Interface("", "[object, uuid(11111111-2222-3333-4444-000000000001), dual]\ninterface IA : IUnknown {"), 2,
       "expected IDispatch as the base of the dual interface"},
      {"import \"oaidl.idl\";\nimport \"mine.idl\";\n", 2, "expected one of the standard imports"},
      {InLibrary("importlib(\"other.tlb\");"), 3, "expected \"stdole2.tlb\" in importlib"},
      {InLibrary("[uuid(11111111-2222-3333-4444-000000000002)] coclass C { [default] interface INone; };"), 3,
       "unknown interface 'INone' in coclass 'C'"},
      {InLibrary("interface IMissing;"), 3, "unknown interface 'IMissing' in the library"},
      {"[uuid(11111111-2222-3333-4444-555555555555), version(1.x)]\nlibrary L {};\n", 1,
       "expected a version such as 1.0"},
      {"#include \"x.h\"\n", 1, "preprocessor directives are not supported"},
      {"/* never\nclosed\n", 1, "expected '*/' to end the comment"},
      {"[helpstring(\"open\n", 1, "expected '\"' to end the string"},
      {InLibrary("") + InLibrary(""), 6, "expected one library block only"},
      {"[uuid(11111111-2222-3333-4444-000000000001)] coclass C {};\n", 1,
       "expected coclass definitions inside the library block"},
      {Interface("") + Interface("", "[object, uuid(11111111-2222-3333-4444-000000000001)]\ninterface IB : IUnknown {"),
       6, "the uuid of 'IB' is already that of 'IA'"},
      {Interface("  [id(1)] HRESULT M();"), 1, "expected a library block to make a type library from"},
      {Interface("  [id(-0x80000001)] HRESULT M();"), 3, "expected a DISPID within 32 bits"},
      {Interface("  [id(DISPID_NOPE)] HRESULT M();"), 3, "expected a number or a stock DISPID name"},
      {Interface("  [propput, id(1)] HRESULT F([in] IFontDisp v);"), 3, "interfaces are passed by pointer"},
      {Interface("  [propget, id(1)] HRESULT P([out, retval] IPictureDisp*** v);"), 3,
       "expected at most one level of pointer to 'IPictureDisp'"},
      {Interface("  [propput, id(1)] HRESULT B([in] VARIANT_BOOL* v);"), 3, "expected an [in] parameter by value"},
      {InLibrary("[uuid(11111111-2222-3333-4444-000000000003)]\ndispinterface _E { methods: };"), 4,
       "expected 'properties:'"},
      {InLibrary("[uuid(11111111-2222-3333-4444-000000000003)]\ndispinterface _E { properties:\n};"), 5,
       "expected 'methods:'"},
      {Interface("") + InLibrary("[uuid(11111111-2222-3333-4444-000000000003)] dispinterface _E { properties: methods: };\n"
                                 "[uuid(11111111-2222-3333-4444-000000000004)] coclass C {\n"
                                 "  [default, source] interface _E;\n};"),
       9, "expected 'dispinterface _E'"},
      {Interface("") + InLibrary("[uuid(11111111-2222-3333-4444-000000000003)] dispinterface _E { properties: methods: };\n"
                                 "[uuid(11111111-2222-3333-4444-000000000004)] coclass C {\n"
                                 "  [default, source] dispinterface _E;\n  [default, source] interface IA;\n};"),
       10, "coclass 'C' already has a default source interface"},
      {InLibrary("[uuid(11111111-2222-3333-4444-000000000004)] coclass C { [sink] interface IUnknown; };"), 3,
       "unknown attribute 'sink' on a coclass member"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The checks in this loop are not fatal, so one wrong message does not hide the results of the
    // cases after it.
    EXPECT_EQ(Compile(c.text), 1);
    const std::string where = (dir_ / "bad.idl").string() + ":" + std::to_string(c.line) + ": error: ";
    // Searching backwards from position 0 can only match at the very start. The output must
    // therefore begin with this file, line and error, with nothing printed ahead of it.
    EXPECT_EQ(output_.rfind(where, 0), 0u) << output_;
    EXPECT_NE(output_.find(c.message), std::string::npos) << output_;
    // The directory starts empty and no case here is meant to succeed, so an existing file means
    // that a failed run wrote it. It would stay there and fail the later cases too, so the first
    // failing case is the one to look at.
    EXPECT_FALSE(fs::exists(dir_ / "bad.h"));
    EXPECT_FALSE(fs::exists(dir_ / "bad.tlb"));
  }
}

TEST_F(IdlcTest, AFailedRunLeavesEarlierOutputsAsTheyWere) {
  // The old header stands in for the result of an earlier good run. The temporary stream closes it
  // before the compiler starts.
  std::ofstream(dir_ / "bad.h") << "earlier";
  // The text ends right after the keyword, so the compiler fails before it has a complete
  // interface.
  EXPECT_EQ(Compile("interface"), 1);
  std::ifstream header(dir_ / "bad.h");
  // The extra parentheses around the first argument keep this from being parsed as the declaration
  // of a function.
  std::string kept((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
  // Equal contents rule out a header that was truncated or partly rewritten before the error was
  // found.
  EXPECT_EQ(kept, "earlier");
  // No type library existed before, so none may appear beside the untouched header.
  EXPECT_FALSE(fs::exists(dir_ / "bad.tlb"));
}

}  // namespace
}  // namespace typelib_test
