// Builds realistic quote pages of a given size for the benchmarks: head, scripts, navigation,
// tables of values and filler articles, as a quote site serves them.
#pragma once

#include <cstddef>
#include <string>

namespace vantrel::bench {

std::string MakeQuotePage(bool index, std::size_t targetBytes);

}  // namespace vantrel::bench
