/*
 * Wraps an accepted socket as a stream whose waits all go through PollFor, which watches the
 * socket, the deadline and the server's stopping flag together. Reads are served from a small
 * buffer that is refilled when it runs empty, and whatever it still holds counts as input before
 * the socket is asked. The aborted flag is never cleared: once a write fails or a fault sets it,
 * later writes are refused. A thread-local pointer, set by CurrentConnectionScope, lets a handler
 * reach the connection it is serving.
 */
#include "quotesite/connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace quotesite {

namespace {

constexpr std::chrono::milliseconds kSlice{100};

thread_local Connection* current_connection = nullptr;

// Ports arrive in network byte order and are swapped here. For another address family the ip
// becomes empty and the port keeps its old value.
void Describe(const sockaddr_storage& addr, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (addr.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(addr);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(addr);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

}  // namespace

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

Connection::Connection(int fd, const std::atomic<bool>& stopping, StreamTimeouts timeouts)
    : fd_(fd), stopping_(stopping), timeouts_(timeouts) {
  // A trickled page must leave one byte per segment, not wait for Nagle.
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) Describe(addr, remote_ip_, remote_port_);
  // getpeername wrote the peer address's size into len, so the full capacity is put back before
  // the next call.
  len = sizeof addr;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) Describe(addr, local_ip_, local_port_);
}

Connection::~Connection() = default;

void Connection::ResetOnClose() {
  // Linger switched on with zero seconds makes close drop unsent data and send a reset. The option
  // is only set here; the reset goes out when the descriptor is closed with the connection.
  linger hard{1, 0};
  setsockopt(fd_.get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  aborted_ = true;
}

Connection::Wait Connection::PollFor(short events, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (stopping_.load()) return Wait::kStopping;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A remainder of zero still polls once, so a zero timeout looks at the socket before giving
    // up.
    if (left.count() < 0) return Wait::kTimeout;
    // POLLRDHUP is added to every wait so that a peer closing its side is noticed even when events
    // is 0.
    pollfd p{fd_.get(), static_cast<short>(events | POLLRDHUP), 0};
    int n = ::poll(&p, 1, static_cast<int>(std::min(left, kSlice).count()));
    if (n < 0 && errno != EINTR) return Wait::kPeerGone;
    if (n <= 0) continue;
    // Readiness is tested before hang-up, so data sent just before the peer closed can still be
    // read.
    if (p.revents & events) return Wait::kReady;
    if (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return Wait::kPeerGone;
  }
}

bool Connection::is_readable() const {
  return buffer_begin_ < buffer_end_ || PollFor(POLLIN, timeouts_.read) == Wait::kReady;
}

bool Connection::is_writable() const { return !aborted_ && PollFor(POLLOUT, timeouts_.write) == Wait::kReady; }

ssize_t Connection::read(char* ptr, size_t size) {
  if (buffer_begin_ == buffer_end_) {
    // POLLIN is also set at end of stream, where recv then returns 0.
    Wait w = PollFor(POLLIN, timeouts_.read);
    // A hang-up goes on to recv as well, which tells an orderly end (0) from an error (-1).
    if (w != Wait::kReady && w != Wait::kPeerGone) return -1;
    ssize_t n = ::recv(fd_.get(), buffer_, sizeof buffer_, MSG_DONTWAIT);
    if (n <= 0) return n == 0 ? 0 : -1;
    buffer_begin_ = 0;
    buffer_end_ = static_cast<std::size_t>(n);
  }
  // May give fewer bytes than asked for, since it never waits for more once the buffer holds
  // something.
  std::size_t n = std::min(size, buffer_end_ - buffer_begin_);
  std::memcpy(ptr, buffer_ + buffer_begin_, n);
  buffer_begin_ += n;
  return static_cast<ssize_t>(n);
}

// Sends everything or returns -1, even if part has already gone out. The write timeout applies to
// each wait, not to the whole call, so a slow but steady reader does not run into it.
ssize_t Connection::write(const char* ptr, size_t size) {
  std::size_t sent = 0;
  while (sent < size) {
    if (aborted_ || PollFor(POLLOUT, timeouts_.write) != Wait::kReady) {
      aborted_ = true;
      return -1;
    }
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which by default
    // ends the process.
    ssize_t n = ::send(fd_.get(), ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      aborted_ = true;
      return -1;
    }
    sent += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(sent);
}

void Connection::get_remote_ip_and_port(std::string& ip, int& port) const {
  ip = remote_ip_;
  port = remote_port_;
}

void Connection::get_local_ip_and_port(std::string& ip, int& port) const {
  ip = local_ip_;
  port = local_port_;
}

bool Connection::WaitForRequest(std::chrono::milliseconds idle) {
  // One recv may have fetched the start of the next request too; polling the socket would not show
  // those bytes.
  return buffer_begin_ < buffer_end_ || PollFor(POLLIN, idle) == Wait::kReady;
}

void Connection::WaitUntilPeerGone() const {
  // Only the hang-up events are asked for: a client that pipelines more requests behind a
  // stalled one is still there.
  while (PollFor(0, std::chrono::hours(1)) == Wait::kTimeout) {
  }
}

bool Connection::Pause(std::chrono::milliseconds duration) const {
  if (duration.count() <= 0) return !stopping_.load();
  // With no events asked for, kReady cannot occur, and running into the timeout is the successful
  // outcome.
  return PollFor(0, duration) == Wait::kTimeout;
}

Connection* CurrentConnection() { return current_connection; }

CurrentConnectionScope::CurrentConnectionScope(Connection& connection) { current_connection = &connection; }
// Clears the pointer instead of restoring an earlier one, so scopes on one thread must not be
// nested.
CurrentConnectionScope::~CurrentConnectionScope() { current_connection = nullptr; }

}  // namespace quotesite
