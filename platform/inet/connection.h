// The object behind an InternetConnectA handle: one server, one TCP connection kept for its
// requests.
//
// InternetConnectA connects a socket itself, so that an unreachable server fails there. The
// socket is parked here until the first request's transfer asks libcurl for a socket: the
// open-socket callback hands the parked one over and the sockopt callback tells libcurl it is
// already connected. From then on libcurl owns it (and closes it). Keep-alive comes from the
// connection's multi handle: its connection cache outlives each request's easy handle, so the
// next request of the connection finds the open connection there. If the server has closed
// it meanwhile, libcurl connects anew through the same callbacks (nothing parked any more: a
// plain socket it connects itself).
#pragma once

#include <curl/curl.h>

#include <mutex>
#include <optional>
#include <string>

#include "platform/inet/inet_object.h"
#include "platform/inet/owners.h"
#include "platform/inet/proxy_config.h"
#include "platform/inet/tcp_connect.h"

namespace vantrel::inet {

struct ConnectionSettings {
  std::string host;                    // as given, without brackets around an IPv6 literal
  WORD port = INTERNET_DEFAULT_HTTP_PORT;
  std::string agent;
  std::optional<ProxyEndpoint> proxy;  // nothing: direct
  std::string userName;
  std::string password;
};

class Connection : public InetObject {
 public:
  static constexpr HandleKind kKind = HandleKind::Connection;

  explicit Connection(ConnectionSettings settings);

  // Resolves and connects to the server, or to the proxy that applies; ERROR_SUCCESS or why not.
  DWORD Open();

  const ConnectionSettings& settings() const { return settings_; }
  // "http://host:port", the prefix of every request URL.
  std::string BaseUrl() const;
  // A CURLOPT_RESOLVE entry pinning the name connected to onto the address actually used, so
  // libcurl neither looks the name up again nor lands elsewhere on a reconnect; empty for an
  // address given as digits.
  const std::string& resolveEntry() const { return resolveEntry_; }

  // The multi handle whose connection cache keeps this connection alive, lent to one request at a
  // time; null while another request has it (that request then uses a multi of its own).
  CURLM* BorrowMulti();
  void ReturnMulti();

  // CURLOPT_OPENSOCKETFUNCTION / CURLOPT_SOCKOPTFUNCTION, with the connection as client data.
  static curl_socket_t OpenSocket(void* connection, curlsocktype purpose, curl_sockaddr* address);
  static int SocketOptions(void* connection, curl_socket_t socket, curlsocktype purpose);

 protected:
  void Cancel() override { waker_.Wake(); }

 private:
  const ConnectionSettings settings_;
  std::string resolveEntry_;
  Waker waker_;

  std::mutex mutex_;
  UniqueFd parked_;
  int parkedFamily_ = AF_UNSPEC;
  curl_socket_t handedOver_ = CURL_SOCKET_BAD;
  CurlMulti multi_;
  bool multiLent_ = false;
};

}  // namespace vantrel::inet
