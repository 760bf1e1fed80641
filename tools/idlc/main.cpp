// idlc: compiles one interface description into a C++ header and a compact type library.
//
//   idlc INPUT.idl [--header OUT.h] [--tlb OUT.tlb]
//
// A bad description is reported on standard error as FILE:LINE: error: what was expected there,
// with exit status 1, and no output file is written or left changed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/idlc/checker.h"
#include "tools/idlc/diagnostic.h"
#include "tools/idlc/header_writer.h"
#include "tools/idlc/lexer.h"
#include "tools/idlc/parser.h"
#include "tools/idlc/tlb_writer.h"

namespace {

struct Output {
  std::string path;
  std::string text;
};

int Usage() {
  std::cerr << "usage: idlc INPUT.idl [--header OUT.h] [--tlb OUT.tlb]\n";
  return 2;
}

// Writes every output beside its place first and renames them in only when all were written.
bool WriteAll(const std::vector<Output>& outputs) {
  std::vector<std::string> written;
  auto discard = [&] {
    for (const std::string& p : written) std::remove(p.c_str());
  };
  for (const Output& o : outputs) {
    const std::string temp = o.path + ".tmp";
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f.write(o.text.data(), static_cast<std::streamsize>(o.text.size()));
    f.close();
    written.push_back(temp);
    if (!f) {
      std::cerr << "idlc: cannot write " << o.path << "\n";
      discard();
      return false;
    }
  }
  for (const Output& o : outputs) {
    std::error_code ec;
    std::filesystem::rename(o.path + ".tmp", o.path, ec);
    if (ec) {
      std::cerr << "idlc: cannot write " << o.path << ": " << ec.message() << "\n";
      discard();
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, header, tlb;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (arg == "--header") {
      if (!value(header)) return Usage();
    } else if (arg == "--tlb") {
      if (!value(tlb)) return Usage();
    } else if (input.empty() && !arg.starts_with("-")) {
      input = arg;
    } else {
      return Usage();
    }
  }
  if (input.empty()) return Usage();

  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::cerr << input << ": error: cannot read the file\n";
    return 1;
  }
  std::ostringstream source;
  source << in.rdbuf();
  const std::string sourceName = std::filesystem::path(input).filename().string();

  std::vector<Output> outputs;
  try {
    using namespace vantrel::idlc;
    Description d = Parse(Tokenize(source.str(), input), input);
    Check(d);
    if (!header.empty()) outputs.push_back({header, WriteHeader(d, sourceName)});
    if (!tlb.empty()) outputs.push_back({tlb, WriteTypeLib(d)});
  } catch (const vantrel::idlc::CompileError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return WriteAll(outputs) ? 0 : 1;
}
