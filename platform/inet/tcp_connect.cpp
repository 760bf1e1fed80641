#include "platform/inet/tcp_connect.h"

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/inet/inet.h"
#include "platform/inet/inet_object.h"

namespace vantrel::inet {
namespace {

using Clock = std::chrono::steady_clock;

std::string NumericHost(const sockaddr* address, socklen_t length) {
  char text[NI_MAXHOST] = {};
  if (getnameinfo(address, length, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) return {};
  return text;
}

// One address: ERROR_SUCCESS with the socket in out, or why not.
DWORD ConnectOne(const addrinfo& address, Clock::time_point deadline, const Waker& cancel, ConnectedSocket& out) {
  UniqueFd fd(::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol));
  if (!fd) return ERROR_INTERNET_CANNOT_CONNECT;
  if (::connect(fd.get(), address.ai_addr, address.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) return ERROR_INTERNET_CANNOT_CONNECT;
    for (;;) {
      int waitMs = -1;
      if (deadline != Clock::time_point::max()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return ERROR_INTERNET_TIMEOUT;
        waitMs = static_cast<int>(std::min<long long>(left, 1'000'000));
      }
      pollfd fds[2] = {{fd.get(), POLLOUT, 0}, {cancel.fd(), POLLIN, 0}};
      int ready = ::poll(fds, 2, waitMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return ERROR_INTERNET_INTERNAL_ERROR;
      if (fds[1].revents) return ERROR_INTERNET_OPERATION_CANCELLED;
      if (fds[0].revents) break;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
      return ERROR_INTERNET_CANNOT_CONNECT;
  }
  out.fd = std::move(fd);
  out.family = address.ai_family;
  out.numericAddress = NumericHost(address.ai_addr, address.ai_addrlen);
  return ERROR_SUCCESS;
}

// A name lookup on a thread of its own, shared with the connect that waits for it. Either may be
// the last to let go: a lookup the connect gave up on frees what it found itself.
struct PendingLookup {
  std::mutex mutex;
  Waker done;
  bool resolved = false;
  UniqueAddrInfo found;
};

// Waits until done is woken: ERROR_SUCCESS, or ERROR_INTERNET_OPERATION_CANCELLED once cancel is
// woken (first).
DWORD WaitForEither(const Waker& done, const Waker& cancel) {
  for (;;) {
    pollfd fds[2] = {{done.fd(), POLLIN, 0}, {cancel.fd(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return ERROR_INTERNET_INTERNAL_ERROR;
    }
    if (fds[1].revents) return ERROR_INTERNET_OPERATION_CANCELLED;
    if (fds[0].revents) return ERROR_SUCCESS;
  }
}

}  // namespace

Waker::Waker() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void Waker::Wake() {
  std::uint64_t one = 1;
  // A full counter or a closed descriptor still leaves it readable, which is all that matters.
  [[maybe_unused]] auto written = ::write(fd_.get(), &one, sizeof one);
}

DWORD ResolveHost(const std::string& host, WORD port, const Waker& cancel, UniqueAddrInfo& out, AddressLookup lookup) {
  addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  const std::string service = std::to_string(port);

  // An address in digits is read at once: nothing to wait for.
  addrinfo numeric = hints;
  numeric.ai_flags |= AI_NUMERICHOST;
  if (::getaddrinfo(host.c_str(), service.c_str(), &numeric, out.put()) == 0 && out) return ERROR_SUCCESS;

  auto pending = std::make_shared<PendingLookup>();
  auto run = [pending, host, service, hints, lookup] {
    addrinfo* found = nullptr;
    const int status = lookup(host.c_str(), service.c_str(), &hints, &found);
    const std::lock_guard lock(pending->mutex);
    pending->resolved = status == 0 && found;
    pending->found.reset(found);
    pending->done.Wake();
  };
  bool onItsOwnThread = pending->done.valid();
  if (onItsOwnThread) {
    try {
      std::thread(run).detach();
    } catch (const std::system_error&) {
      onItsOwnThread = false;
    }
  }
  if (!onItsOwnThread) {
    run();  // no thread to spare: a lookup that cannot be interrupted
  } else if (DWORD error = WaitForEither(pending->done, cancel); error != ERROR_SUCCESS) {
    return error;
  }
  const std::lock_guard lock(pending->mutex);
  if (!pending->resolved) return ERROR_INTERNET_NAME_NOT_RESOLVED;
  out = std::move(pending->found);
  return ERROR_SUCCESS;
}

DWORD ConnectTcp(const std::string& host, WORD port, DWORD timeoutMs, const Waker& cancel, ConnectedSocket& out) {
  if (!cancel.valid()) return ERROR_INTERNET_INTERNAL_ERROR;
  UniqueAddrInfo addresses;
  if (DWORD error = ResolveHost(host, port, cancel, addresses); error != ERROR_SUCCESS) return error;

  // Without a limit of our own, the system's SYN retries still end it.
  const auto deadline =
      IsLimited(timeoutMs) ? Clock::now() + std::chrono::milliseconds(timeoutMs) : Clock::time_point::max();
  DWORD error = ERROR_INTERNET_CANNOT_CONNECT;
  for (const addrinfo* a = addresses.get(); a; a = a->ai_next) {
    error = ConnectOne(*a, deadline, cancel, out);
    if (error == ERROR_SUCCESS || error == ERROR_INTERNET_OPERATION_CANCELLED || error == ERROR_INTERNET_TIMEOUT)
      break;
  }
  return error;
}

bool SocketLooksIdle(int fd) {
  pollfd one = {fd, POLLIN | POLLRDHUP, 0};
  return ::poll(&one, 1, 0) == 0;
}

}  // namespace vantrel::inet
