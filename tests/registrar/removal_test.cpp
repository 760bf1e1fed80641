// Removing: what the script names goes with its subkeys; NoRemove keys and everyone else's stay.
#include <gtest/gtest.h>

#include <string>

#include "platform/comkit/registrar/registrar.h"
#include "tests/registrar/class_scripts.h"
#include "tests/registrar/private_registry.h"

namespace vantrel::testing {
namespace {

using comkit::Replacements;
using comkit::RunRegistryScript;

const Replacements kReplacements = {{u"MODULE", u"/usr/lib/vantrel/libHalvernVantrel.so"}, {u"APPID", u""}};

class Removal : public PrivateRegistry {
 protected:
  static void Run(std::string_view script, bool registering) {
    std::string error;
    ASSERT_EQ(RunRegistryScript(script, registering, kReplacements, &error), S_OK) << error;
  }
};

TEST_F(Removal, ClassScriptRemovesItsKeysAndKeepsTheClsidKeyWithOtherClasses) {
  CreateKey(HKEY_CLASSES_ROOT, u"CLSID\\{4838289D-E189-4673-9AA0-D5CC782722D7}\\InprocServer32", u"/other.so");
  CreateKey(HKEY_CLASSES_ROOT, u"Unrelated.Class", u"unrelated");
  const std::string before = DumpRegistry();
  Run(kPluginScript, true);
  // Subkeys the script never named go with the keys it names.
  CreateKey(HKEY_CLASSES_ROOT, u"HalvernVantrel.Plugin\\AddedLater");
  CreateKey(HKEY_CLASSES_ROOT, u"CLSID\\{020E665D-53D9-428f-8735-B4B6CC72DC43}\\Implemented Categories\\{x}");

  Run(kPluginScript, false);
  EXPECT_EQ(DumpRegistry(), before);
}

TEST_F(Removal, KeysThatDoNotExistAreNoError) {
  CreateKey(HKEY_CLASSES_ROOT, u"HalvernVantrel.Plugin.1", u"half registered");
  CreateKey(HKEY_CURRENT_USER, u"Software");
  Run(kPluginScript, false);
  EXPECT_EQ(DumpRegistry(), "HKCR\nHKCU\nHKCU\\Software\n");
  Run(kPluginScript, false);
  EXPECT_EQ(DumpRegistry(), "HKCR\nHKCU\nHKCU\\Software\n");
}

// A NoRemove key deeper down keeps the keys on its way too, and its own default value; what the
// script names inside it still goes, named values included.
TEST_F(Removal, NoRemoveKeysStayWhileTheirNamedChildrenGo) {
  constexpr std::string_view script = R"(HKCU
{
	Software
	{
		NoRemove Shared = s 'shared'
		{
			val Mine = d 1
			Mine = s 'mine'
		}
		Ours = s 'ours'
	}
	Delete Obsolete
})";
  Run(script, true);
  CreateKey(HKEY_CURRENT_USER, u"Software\\Shared\\Theirs", u"theirs");
  CreateKey(HKEY_CURRENT_USER, u"Obsolete", u"kept on removal");

  Run(script, false);
  EXPECT_EQ(DumpKey(HKEY_CURRENT_USER), R"(HKCU
HKCU\Obsolete
  @ = "kept on removal"
HKCU\Software
HKCU\Software\Shared
  @ = "shared"
HKCU\Software\Shared\Theirs
  @ = "theirs"
)");
}

}  // namespace
}  // namespace vantrel::testing
