// Resolving a host name and opening a TCP connection to it, interruptible from another thread.
#pragma once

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

// Resolves host and connects to the first of its addresses that accepts, within timeoutMs in all.
// Returns ERROR_SUCCESS, ERROR_INTERNET_NAME_NOT_RESOLVED, ERROR_INTERNET_CANNOT_CONNECT,
// ERROR_INTERNET_TIMEOUT, or ERROR_INTERNET_OPERATION_CANCELLED once cancel is woken. The name
// lookup itself cannot be interrupted; only the connect can.
DWORD ConnectTcp(const std::string& host, WORD port, DWORD timeoutMs, const Waker& cancel, ConnectedSocket& out);

// True when a connected socket has neither been closed by the peer nor has unread bytes
// waiting: only then can a request be the first thing sent on it.
bool SocketLooksIdle(int fd);

}  // namespace vantrel::inet
