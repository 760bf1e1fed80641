/*
 * Connects the TCP socket ahead of the first request and feeds it to libcurl through two
 * callbacks. Open fills parked_; OpenSocket moves that descriptor to handedOver_, and
 * SocketOptions recognises it there and clears the field. These fields, the multi handle and its
 * lent flag are guarded by mutex_, while resolveEntry_ is written outside it, so Open has to
 * finish before requests read the entry.
 */
#include "platform/inet/connection.h"

#include <arpa/inet.h>
#include <sys/socket.h>

namespace vantrel::inet {
namespace {

bool IsNumericAddress(const std::string& host) {
  unsigned char buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

Connection::Connection(ConnectionSettings settings) : InetObject(kKind), settings_(std::move(settings)) {}

DWORD Connection::Open() {
  const std::string& host = settings_.proxy ? settings_.proxy->host : settings_.host;
  const WORD port = settings_.proxy ? settings_.proxy->port : settings_.port;
  ConnectedSocket connected;
  DWORD error = ConnectTcp(host, port, timeouts().connectMs, waker_, connected);
  if (error != ERROR_SUCCESS) return error;
  if (!IsNumericAddress(host) && !connected.numericAddress.empty()) {
    const bool v6 = connected.family == AF_INET6;
    resolveEntry_ = host + ":" + std::to_string(port) + ":" + (v6 ? "[" : "") + connected.numericAddress + (v6 ? "]" : "");
  }
  std::lock_guard lock(mutex_);
  parked_ = std::move(connected.fd);
  parkedFamily_ = connected.family;
  multi_.reset(curl_multi_init());
  return multi_ ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

std::string Connection::BaseUrl() const {
  const bool v6 = settings_.host.find(':') != std::string::npos;
  // The URL names the server even when Open connected to a proxy; an IPv6 literal needs brackets
  // so its colons are not taken for the port separator.
  return std::string("http://") + (v6 ? "[" : "") + settings_.host + (v6 ? "]" : "") + ":" +
         std::to_string(settings_.port);
}

CURLM* Connection::BorrowMulti() {
  std::lock_guard lock(mutex_);
  if (multiLent_ || !multi_) return nullptr;
  multiLent_ = true;
  return multi_.get();
}

// Clears the flag without checking who calls, so only a request that got a non-null handle from
// BorrowMulti may call this; otherwise a second request could borrow the multi while the first
// still uses it.
void Connection::ReturnMulti() {
  std::lock_guard lock(mutex_);
  multiLent_ = false;
}

curl_socket_t Connection::OpenSocket(void* clientp, curlsocktype purpose, curl_sockaddr* address) {
  auto* self = static_cast<Connection*>(clientp);
  if (purpose == CURLSOCKTYPE_IPCXN) {
    std::lock_guard lock(self->mutex_);
    // A parked socket the server has given up on meanwhile would fail the request: the first
    // request on a fresh connection is not retried. Let libcurl connect anew instead.
    if (self->parked_ && (address->family != self->parkedFamily_ || !SocketLooksIdle(self->parked_.get())))
      self->parked_.reset();
    if (self->parked_) {
      // release() gives up ownership, so the descriptor is not closed here while libcurl uses it.
      self->handedOver_ = self->parked_.release();
      return self->handedOver_;
    }
  }
  int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int Connection::SocketOptions(void* clientp, curl_socket_t socket, curlsocktype) {
  auto* self = static_cast<Connection*>(clientp);
  std::lock_guard lock(self->mutex_);
  if (socket != CURL_SOCKET_BAD && socket == self->handedOver_) {
    // Cleared at once because the system reuses descriptor numbers: a later, unconnected socket
    // with the same number would otherwise be reported as already connected.
    self->handedOver_ = CURL_SOCKET_BAD;
    return CURL_SOCKOPT_ALREADY_CONNECTED;
  }
  return CURL_SOCKOPT_OK;
}

}  // namespace vantrel::inet
