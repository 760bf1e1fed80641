// Scripts in the shape the two servers register their classes with: a versioned ProgID, a
// version-independent ProgID with CurVer, and the class key below a CLSID key that stays.
#pragma once

#include <string_view>

namespace vantrel::testing {

inline constexpr std::string_view kPluginScript = R"(HKCR
{
	HalvernVantrel.Plugin.1 = s 'HalvernVantrel'
	{
		CLSID = s '{020E665D-53D9-428f-8735-B4B6CC72DC43}'
	}
	HalvernVantrel.Plugin = s 'HalvernVantrel'
	{
		CLSID = s '{020E665D-53D9-428f-8735-B4B6CC72DC43}'
		CurVer = s 'HalvernVantrel.Plugin.1'
	}
	NoRemove CLSID
	{
		ForceRemove '{020E665D-53D9-428f-8735-B4B6CC72DC43}' = s 'Tarvane Rovad Vadudaz'
		{
			ProgID = s 'HalvernVantrel.Plugin.1'
			VersionIndependentProgID = s 'HalvernVantrel.Plugin'
			ForceRemove 'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
			val AppID = s '%APPID%'
			'TypeLib' = s '{95715082-CE3A-4fd1-ABA2-1D0D235643C9}'
			Description = s 'Retrieve international stock and index information from Tarvane'
		}
	}
}
)";

// The path is relative to HKEY_CLASSES_ROOT and must name the same class id as kPluginScript, or
// the tests would look at a key that the script does not write.
inline constexpr std::string_view kPluginClassKey = "CLSID\\{020E665D-53D9-428f-8735-B4B6CC72DC43}";

// Covers forms the plug-in's script lacks: a replacement followed by more text ('%MODULE%, 1') and
// a key with both a value and a subkey (MiscStatus).
inline constexpr std::string_view kControlScript = R"(HKCR
{
	Tessaly.TessalyCtrl.1 = s 'CTessalyCtrl Object'
	{
		CLSID = s '{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}'
	}
	Tessaly.TessalyCtrl = s 'CTessalyCtrl Object'
	{
		CLSID = s '{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}'
		CurVer = s 'Tessaly.TessalyCtrl.1'
	}
	NoRemove CLSID
	{
		ForceRemove '{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}' = s 'CTessalyCtrl Object'
		{
			ProgID = s 'Tessaly.TessalyCtrl.1'
			VersionIndependentProgID = s 'Tessaly.TessalyCtrl'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'apartment'
			}
			val AppID = s '%APPID%'
			ForceRemove 'Control'
			ForceRemove 'ToolboxBitmap32' = s '%MODULE%, 1'
			'MiscStatus' = s '0'
			{
				'1' = s '131473'
			}
			'TypeLib' = s '{D1EF9E36-ABAC-4A71-B5B4-32A534A2F3F1}'
			'Version' = s '1.0'
		}
	}
}
)";

}  // namespace vantrel::testing
