// Resolving a host name and opening a TCP connection to it, interruptible from another thread.
#pragma once

#include <netdb.h>
#include <sys/socket.h>

#include <string>

#include "platform/base/wintypes.h"
#include "platform/inet/owners.h"

namespace vantrel::inet {

// Wakes a wait on another thread: an eventfd that becomes readable for good once Wake is called.
class Waker {
 public:
  Waker();
  bool valid() const { return static_cast<bool>(fd_); }
  int fd() const { return fd_.get(); }
  void Wake();

 private:
  UniqueFd fd_;
};

struct ConnectedSocket {
  UniqueFd fd;
  int family = AF_UNSPEC;
  std::string numericAddress;  // the address connected to, as text ("127.0.0.1", "::1")
};

using UniqueAddrInfo = UniqueAny<addrinfo*, freeaddrinfo>;
// getaddrinfo's shape: how a name is looked up (tests pass one that never answers).
using AddressLookup = int (*)(const char* node, const char* service, const addrinfo* hints, addrinfo** result);

// The TCP addresses of host, port. A name (not an address in digits) is looked up on a thread of
// its own, so that cancel ends the wait at once even when the resolver does not answer; the
// abandoned lookup finishes unobserved and frees what it found. ERROR_SUCCESS,
// ERROR_INTERNET_NAME_NOT_RESOLVED, or ERROR_INTERNET_OPERATION_CANCELLED once cancel is woken.
DWORD ResolveHost(const std::string& host, WORD port, const Waker& cancel, UniqueAddrInfo& out,
                  AddressLookup lookup = &::getaddrinfo);

// Resolves host and connects to the first of its addresses that accepts, within timeoutMs in all.
// Returns ERROR_SUCCESS, ERROR_INTERNET_NAME_NOT_RESOLVED, ERROR_INTERNET_CANNOT_CONNECT,
// ERROR_INTERNET_TIMEOUT, or ERROR_INTERNET_OPERATION_CANCELLED once cancel is woken, whether it
// is still looking the name up or connecting.
DWORD ConnectTcp(const std::string& host, WORD port, DWORD timeoutMs, const Waker& cancel, ConnectedSocket& out);

// True when a connected socket has neither been closed by the peer nor has unread bytes
// waiting: only then can a request be the first thing sent on it.
bool SocketLooksIdle(int fd);

}  // namespace vantrel::inet
