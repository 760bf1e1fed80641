/*
 * Compiles scripts against an in-memory file set, looks up the resulting resources, and registers
 * them for the lifetime of an object. Scripts see just the files a test passes in, while ReadFile
 * reads the real disk.
 */
#include "tests/res/rc_test_support.h"

#include <fstream>
#include <sstream>

#include "platform/res/module.h"
#include "tools/rc/blob_writer.h"
#include "tools/rc/files.h"

namespace rc_test {

CompileResult CompileText(const std::string& script, const std::map<std::string, std::string>& files,
                          const vantrel::rc::CompileOptions& options) {
  vantrel::rc::MemoryFiles memory;
  memory.Add("dir/test.rc", script);
  for (const auto& [path, bytes] : files) memory.Add(path, bytes);
  return vantrel::rc::Compile("dir/test.rc", memory, options);
}

std::optional<std::vector<std::uint8_t>> DataOf(const CompileResult& result, const ResName& type, const ResName& name) {
  for (const vantrel::rc::Resource& r : result.resources)
    if (r.type == type && r.name == name) return r.data;
  // Not found is nullopt, so a resource with empty data stays distinct.
  return std::nullopt;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

RegisteredResources::RegisteredResources(const CompileResult& result) {
  std::string why;
  blob_ = vantrel::rc::WriteBlob(result.resources, why).value_or(std::vector<std::uint8_t>{});
  // Any value that no loaded module has will do; the blob's own address is one.
  module_ = reinterpret_cast<HINSTANCE>(blob_.data());
  // Registration is given the blob's address, so blob_ must stay unchanged until the destructor.
  registered_ = vantrel::res::RegisterModuleResources(module_, blob_.data(), blob_.size());
}

RegisteredResources::~RegisteredResources() {
  // Runs before blob_ is destroyed, as members outlive the destructor's body.
  if (registered_) vantrel::res::UnregisterModuleResources(module_, blob_.data());
}

}  // namespace rc_test
