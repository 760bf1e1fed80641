// Compiling scripts from memory in tests, and registering the result under a made-up module.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "tools/rc/rc.h"

namespace rc_test {

using vantrel::rc::CompileResult;
using vantrel::rc::ResName;

inline ResName Ordinal(std::uint16_t id) { return ResName{true, id, {}}; }
inline ResName Named(std::u16string text) { return ResName{false, 0, std::move(text)}; }

// Compiles `script` as "dir/test.rc"; `files` are the other files, by path.
CompileResult CompileText(const std::string& script, const std::map<std::string, std::string>& files = {},
                          const vantrel::rc::CompileOptions& options = {});

// The data of the resource of that type and name; nullopt when there is none.
std::optional<std::vector<std::uint8_t>> DataOf(const CompileResult& result, const ResName& type, const ResName& name);

std::string ReadFile(const std::string& path);

// Compiled resources registered under a handle of their own, as a module's would be.
class RegisteredResources {
 public:
  explicit RegisteredResources(const CompileResult& result);
  ~RegisteredResources();
  RegisteredResources(const RegisteredResources&) = delete;
  RegisteredResources& operator=(const RegisteredResources&) = delete;

  HINSTANCE module() const { return module_; }
  bool registered() const { return registered_; }

 private:
  std::vector<std::uint8_t> blob_;
  HINSTANCE module_;
  bool registered_;
};

}  // namespace rc_test
