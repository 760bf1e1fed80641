// The pages other than the quote page: the chart, the headlines, the instrument directory and
// the error pages. People read these, so each says that its data is simulated.
#pragma once

#include <string>
#include <string_view>

#include "quotesite/html.h"
#include "quotesite/market.h"

namespace quotesite {

std::string RenderChartPage(const PageContext& ctx, const Instrument& inst);
std::string RenderNewsPage(const PageContext& ctx, const Instrument& inst);
// For a chart or news request whose symbol has no data.
std::string RenderNoDataPage(const PageContext& ctx, std::string_view section, std::string_view query);
std::string RenderDirectoryPage(const PageContext& ctx);
std::string RenderErrorPage(const PageContext& ctx, int status, std::string_view reason);

}  // namespace quotesite
