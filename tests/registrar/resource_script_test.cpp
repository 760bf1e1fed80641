// Scripts run from a server's REGISTRY resources, %MODULE% being where the server was loaded from.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/posix_owners.h"
#include "platform/com/comerrors.h"
#include "platform/comkit/registrar/registrar.h"
#include "tests/registrar/private_registry.h"
#include "tests/registrar/server/server_ids.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;
using comkit::UpdateRegistryFromResource;

constexpr std::u16string_view kClassKey = u"CLSID\\{6A3F0C1E-52B4-4D8A-9E1F-7C2B3A4D5E6F}";

// The server copied into a folder whose name needs the script's quote doubling, and loaded from
// there.
class ResourceScript : public PrivateRegistry {
 protected:
  // The base class goes first, so the registry is already the test's own before the library is
  // loaded or a script runs.
  void SetUp() override {
    PrivateRegistry::SetUp();
    // The process ID keeps test processes that run side by side out of each other's folders.
    folder_ = fs::path(::testing::TempDir()) / ("o'neil's servers " + std::to_string(getpid()));
    fs::create_directories(folder_);
    // The folder has to exist by now, since canonical fails on a missing path. It resolves links,
    // so path_ can be compared as text with the path the registration writes.
    path_ = fs::canonical(folder_) / fs::path(REGISTRAR_TEST_SERVER).filename();
    fs::copy_file(REGISTRAR_TEST_SERVER, path_, fs::copy_options::overwrite_existing);
    library_.reset(dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL));
    ASSERT_TRUE(library_) << dlerror();
    // The registrar wants the module's HINSTANCE, not the handle dlopen returns, so the library is
    // asked for it through its exported function.
    auto moduleOf = reinterpret_cast<HINSTANCE (*)()>(dlsym(library_.get(), "RegistrarTestServerModule"));
    ASSERT_NE(moduleOf, nullptr);
    module_ = moduleOf();
  }
  void TearDown() override {
    library_.reset();  // before its file goes
    // With an error code passed in, a failed cleanup does not throw out of TearDown.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    PrivateRegistry::TearDown();
  }

  fs::path folder_;
  fs::path path_;
  vantrel::UniqueLibrary library_;
  HINSTANCE module_ = nullptr;
};

TEST_F(ResourceScript, RegistersWithTheModulesOwnPathAndRemovesAgain) {
  std::string error;
  ASSERT_EQ(UpdateRegistryFromResource(module_, IDR_CLASS_SCRIPT, true, {{u"APPID", u""}}, &error), S_OK) << error;
  EXPECT_EQ(DumpKey(HKEY_CLASSES_ROOT, std::u16string(kClassKey) + u"\\InprocServer32"),
            "HKCR\\CLSID\\{6A3F0C1E-52B4-4D8A-9E1F-7C2B3A4D5E6F}\\InprocServer32\n  @ = \"" + path_.string() +
                "\"\n  ThreadingModel = \"Apartment\"\n");

  // The error text is streamed on failure only. Removal takes the class key away but leaves CLSID
  // itself, as the dump below shows.
  ASSERT_EQ(UpdateRegistryFromResource(module_, IDR_CLASS_SCRIPT, false, {{u"APPID", u""}}, &error), S_OK) << error;
  EXPECT_EQ(DumpRegistry(), "HKCR\nHKCR\\CLSID\nHKCU\n");
}

TEST_F(ResourceScript, FailuresNameTheResource) {
  std::string error;
  EXPECT_EQ(UpdateRegistryFromResource(module_, IDR_BROKEN_SCRIPT, true, {}, &error), DISP_E_EXCEPTION);
  EXPECT_EQ(error, "line 5: expected a closing ' for the quoted text that begins here (REGISTRY resource 103)");
  // The server's header defines 102 and 103 only. A Win32 error comes back here as an HRESULT, and
  // just the part of the message that names the resource is compared.
  EXPECT_EQ(UpdateRegistryFromResource(module_, 999, true, {}, &error), HRESULT_FROM_WIN32(1814));
  EXPECT_NE(error.find("REGISTRY resource 999"), std::string::npos) << error;
  // The caller's replacements are the script's: without %APPID% it cannot be read.
  EXPECT_EQ(UpdateRegistryFromResource(module_, IDR_CLASS_SCRIPT, true, {}, &error), DISP_E_EXCEPTION);
  EXPECT_EQ(error, "line 16: unknown replacement %APPID% (write %% for a percent sign) (REGISTRY resource 102)");
  // None of the three failed calls left a key behind: only the two hive roots are listed.
  EXPECT_EQ(DumpRegistry(), "HKCR\nHKCU\n");
}

}  // namespace
}  // namespace vantrel::testing
