// The market suffixes of a symbol, in the order the options page offers them.
#pragma once

#include <array>
#include <string_view>

namespace vantrel {

struct SourceKey {
  std::u16string_view key;
  std::u16string_view market;
};

inline constexpr std::array<SourceKey, 11> kSourceKeys = {{
    {u"US", u"U.S."},
    {u"AU", u"Australia"},
    {u"BZ", u"Brazil"},
    {u"FP", u"France"},
    {u"GR", u"Germany"},
    {u"HK", u"Hong Kong"},
    {u"IM", u"Italy"},
    {u"JP", u"Japan"},
    {u"LN", u"U.K."},
    {u"SM", u"Spain"},
    {u"IND", u"index (any market)"},
}};

}  // namespace vantrel
