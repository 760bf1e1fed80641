// The site's URL space: what each path answers, the error pages and the request log.
#pragma once

#include <httplib.h>

#include "quotesite/clock.h"
#include "quotesite/market.h"
#include "quotesite/server.h"
#include "quotesite/stats.h"

namespace quotesite {

struct Site {
  const ServerOptions& options;
  const Market& market;
  const SimClock& clock;
  Stats& stats;
};

void RegisterRoutes(httplib::Server& http, Site& site);

// Counts and records a request once httplib has parsed it, before it is routed.
void OnRequestParsed(Site& site, httplib::Request& req);

}  // namespace quotesite
