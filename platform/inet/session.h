// The object behind an InternetOpenA handle: what every connection opened under it shares.
#pragma once

#include <string>

#include "platform/inet/inet_object.h"
#include "platform/inet/proxy_config.h"

namespace vantrel::inet {

class Session : public InetObject {
 public:
  static constexpr HandleKind kKind = HandleKind::Session;

  Session(std::string agent, ProxySettings proxy) : InetObject(kKind), agent_(std::move(agent)), proxy_(std::move(proxy)) {}

  const std::string& agent() const { return agent_; }
  const ProxySettings& proxy() const { return proxy_; }

 private:
  const std::string agent_;
  const ProxySettings proxy_;
};

// The timeouts a new session starts with (InternetSetOptionA on NULL changes them).
Timeouts& DefaultTimeouts();

}  // namespace vantrel::inet
