// Registering: the class scripts write their keys and values exactly as written.
#include <gtest/gtest.h>

#include <string>

#include "platform/comkit/registrar/registrar.h"
#include "tests/registrar/class_scripts.h"
#include "tests/registrar/private_registry.h"

namespace vantrel::testing {
namespace {

using comkit::Replacements;
using comkit::RunRegistryScript;

class Registration : public PrivateRegistry {
 protected:
  // Supplies both names that the class scripts use, because a name without a replacement is an
  // error. APPID is empty, so the AppID value is still written, as an empty string.
  static Replacements ForModule(std::u16string module) { return {{u"MODULE", std::move(module)}, {u"APPID", u""}}; }

  // On failure the ASSERT prints the registrar's message but leaves just this helper; the test
  // that called it goes on to its own checks.
  static void Register(std::string_view script, const Replacements& replacements) {
    std::string error;
    ASSERT_EQ(RunRegistryScript(script, true, replacements, &error), S_OK) << error;
  }
};

TEST_F(Registration, PluginScriptWritesEveryKeyAndValueAsWritten) {
  Register(kPluginScript, ForModule(u"/usr/lib/vantrel/libHalvernVantrel.so"));
  // Comparing both hives whole also catches keys that should not be there. The lone HKCU line at
  // the end is the hive with nothing below it. CLSID has no value line, since the script gives
  // that key no value.
  EXPECT_EQ(DumpRegistry(), R"(HKCR
HKCR\CLSID
HKCR\CLSID\{020E665D-53D9-428f-8735-B4B6CC72DC43}
  @ = "Tarvane Rovad Vadudaz"
  AppID = ""
HKCR\CLSID\{020E665D-53D9-428f-8735-B4B6CC72DC43}\Description
  @ = "Retrieve international stock and index information from Tarvane"
HKCR\CLSID\{020E665D-53D9-428f-8735-B4B6CC72DC43}\InprocServer32
  @ = "/usr/lib/vantrel/libHalvernVantrel.so"
  ThreadingModel = "Apartment"
HKCR\CLSID\{020E665D-53D9-428f-8735-B4B6CC72DC43}\ProgID
  @ = "HalvernVantrel.Plugin.1"
HKCR\CLSID\{020E665D-53D9-428f-8735-B4B6CC72DC43}\Programmable
HKCR\CLSID\{020E665D-53D9-428f-8735-B4B6CC72DC43}\TypeLib
  @ = "{95715082-CE3A-4fd1-ABA2-1D0D235643C9}"
HKCR\CLSID\{020E665D-53D9-428f-8735-B4B6CC72DC43}\VersionIndependentProgID
  @ = "HalvernVantrel.Plugin"
HKCR\HalvernVantrel.Plugin
  @ = "HalvernVantrel"
HKCR\HalvernVantrel.Plugin\CLSID
  @ = "{020E665D-53D9-428f-8735-B4B6CC72DC43}"
HKCR\HalvernVantrel.Plugin\CurVer
  @ = "HalvernVantrel.Plugin.1"
HKCR\HalvernVantrel.Plugin.1
  @ = "HalvernVantrel"
HKCR\HalvernVantrel.Plugin.1\CLSID
  @ = "{020E665D-53D9-428f-8735-B4B6CC72DC43}"
HKCU
)");
}

// The module path comes from the file system and may hold anything, quotes included.
TEST_F(Registration, ControlScriptWritesAModulePathWithQuotesAsItIs) {
  // The path has a single quote and a doubled one, and both must arrive unchanged: replaced text
  // is not read again as script, where a quote would end the string. The same path returns in
  // ToolboxBitmap32 with ", 1" after it.
  Register(kControlScript, ForModule(u"/home/o'neil/it''s/libTessaly.so"));
  EXPECT_EQ(DumpKey(HKEY_CLASSES_ROOT, u"CLSID\\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}"),
            R"(HKCR\CLSID\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}
  @ = "CTessalyCtrl Object"
  AppID = ""
HKCR\CLSID\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}\Control
HKCR\CLSID\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}\InprocServer32
  @ = "/home/o'neil/it''s/libTessaly.so"
  ThreadingModel = "apartment"
HKCR\CLSID\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}\MiscStatus
  @ = "0"
HKCR\CLSID\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}\MiscStatus\1
  @ = "131473"
HKCR\CLSID\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}\ProgID
  @ = "Tessaly.TessalyCtrl.1"
HKCR\CLSID\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}\ToolboxBitmap32
  @ = "/home/o'neil/it''s/libTessaly.so, 1"
HKCR\CLSID\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}\TypeLib
  @ = "{D1EF9E36-ABAC-4A71-B5B4-32A534A2F3F1}"
HKCR\CLSID\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}\Version
  @ = "1.0"
HKCR\CLSID\{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}\VersionIndependentProgID
  @ = "Tessaly.TessalyCtrl"
)");
}

// Registers twice with extra keys planted in between, to show which of them the second run clears
// away and which it leaves.
TEST_F(Registration, RegisteringAgainRewritesForceRemoveKeysFromScratch) {
  const Replacements replacements = ForModule(u"/opt/old/libHalvernVantrel.so");
  Register(kPluginScript, replacements);
  // The class key is plain ASCII, so copying it character by character into UTF-16 is enough.
  const std::u16string classKey(kPluginClassKey.begin(), kPluginClassKey.end());
  CreateKey(HKEY_CLASSES_ROOT, classKey + u"\\Stale\\Deeper", u"left over");
  // Programmable is marked ForceRemove itself and also lies below the class key, which is marked
  // too.
  CreateKey(HKEY_CLASSES_ROOT, classKey + u"\\Programmable\\Stale");
  CreateKey(HKEY_CLASSES_ROOT, u"HalvernVantrel.Plugin.1\\Kept", u"someone else's");

  Register(kPluginScript, ForModule(u"/opt/new/libHalvernVantrel.so"));

  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, classKey + u"\\Stale"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, classKey + u"\\Programmable\\Stale"));
  // The whole key is compared, so neither the old module path nor a second copy of a value could
  // remain beside the new one.
  EXPECT_EQ(DumpKey(HKEY_CLASSES_ROOT, classKey + u"\\InprocServer32"),
            "HKCR\\" + std::string(kPluginClassKey) +
                "\\InprocServer32\n  @ = \"/opt/new/libHalvernVantrel.so\"\n  ThreadingModel = \"Apartment\"\n");
  // Keys without ForceRemove are opened, not rewritten.
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, u"HalvernVantrel.Plugin.1\\Kept"));
}

TEST_F(Registration, EveryValueTypeReachesTheRegistryWithItsType) {
  // Numbers are given both quoted and bare, in hexadecimal and in decimal; 4294967295 is the
  // largest that fits 32 bits. The empty binary value must exist with no bytes rather than be left
  // out. No text here holds a %, so the list of replacements can be empty.
  Register(R"(HKCU
{
	NoRemove Software
	{
		Vantrel = s 'settings'
		{
			val Count = d '0x2A'
			val Limit = d 4294967295
			val Colours = b '00ff7F'
			val Empty = b ''
			val Title = s 'Kestrine'
		}
	}
})",
           {});
  // The values come back in the order of their names, not in that of the script: Colours is
  // written third but listed right after the default value.
  EXPECT_EQ(DumpKey(HKEY_CURRENT_USER, u"Software\\Vantrel"), R"(HKCU\Software\Vantrel
  @ = "settings"
  Colours = hex:00ff7f
  Count = dword:0x0000002a
  Empty = hex:
  Limit = dword:0xffffffff
  Title = "Kestrine"
)");
  // A script for HKCU must leave the other hive bare.
  EXPECT_EQ(DumpKey(HKEY_CLASSES_ROOT), "HKCR\n");
}

TEST_F(Registration, DeleteRemovesAKeyWithItsSubkeysAndWritesNothing) {
  // Creates Vantrel.Old on the way to its CLSID subkey, so the Delete below meets a key that is
  // not empty.
  CreateKey(HKEY_CLASSES_ROOT, u"Vantrel.Old\\CLSID", u"{00000000-0000-0000-0000-000000000001}");
  // Deleting Vantrel.NeverThere, which does not exist, must not be an error: Register expects
  // S_OK.
  Register(R"(HKCR
{
	Delete Vantrel.Old
	Delete Vantrel.NeverThere
	Vantrel.New = s 'new'
})",
           {});
  // The full dump shows that neither Delete line left an empty key behind and that the key after
  // them was still written.
  EXPECT_EQ(DumpKey(HKEY_CLASSES_ROOT), "HKCR\nHKCR\\Vantrel.New\n  @ = \"new\"\n");
}

}  // namespace
}  // namespace vantrel::testing
