#include "tests/inet/test_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace vantrel::test {
namespace {

UniqueFd ListenOnLoopback(WORD& port, int backlog = 64) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) throw std::runtime_error("socket");
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd.get(), backlog) != 0 ||
      ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("bind/listen on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return fd;
}

// Waits for fd to be readable; false when the server is stopping instead.
bool WaitReadable(int fd, int stopFd) {
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[1].revents) return false;
    if (fds[0].revents) return true;
  }
}

// A non-blocking connect to 127.0.0.1:port; the socket, and whether it completed within waitMs.
UniqueFd ConnectNonBlocking(WORD port, int waitMs, bool& connected) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  connected = ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (!connected && errno == EINPROGRESS) {
    pollfd one = {fd.get(), POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    connected = ::poll(&one, 1, waitMs) == 1 &&
                ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  return fd;
}

}  // namespace

UnansweredPort::UnansweredPort() {
  // Linux queues backlog + 1 connections: with a backlog of 0 the first one fills the queue.
  listenFd_ = ListenOnLoopback(port_, 0);
  bool connected = false;
  queuedFd_ = ConnectNonBlocking(port_, 1000, connected);
  if (!connected) return;
  ConnectNonBlocking(port_, 200, connected);  // closed again at once
  stalls_ = !connected;
}

HttpServer::HttpServer() {
  server_.set_keep_alive_max_count(100000);
  // Headers and body go out in separate writes; with Nagle the second would wait for the
  // client's delayed acknowledgement on every request.
  server_.set_tcp_nodelay(true);
  int bound = server_.bind_to_any_port("127.0.0.1");
  if (bound <= 0) throw std::runtime_error("httplib could not bind");
  port_ = static_cast<WORD>(bound);
}

void HttpServer::Start() {
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() only takes effect once the loop runs.
  while (!server_.is_running()) std::this_thread::yield();
}

HttpServer::~HttpServer() {
  if (thread_.joinable()) {
    server_.stop();
    thread_.join();
  }
}

std::string RawConnection::ReadRequestHead() {
  for (;;) {
    if (auto end = pending_.find("\r\n\r\n"); end != std::string::npos) {
      std::string head = pending_.substr(0, end + 4);
      pending_.erase(0, end + 4);
      return head;
    }
    if (!WaitReadable(fd_.get(), stopFd_)) return {};
    char buffer[4096];
    ssize_t got = ::recv(fd_.get(), buffer, sizeof buffer, 0);
    if (got <= 0) return {};
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

void RawConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t sent = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

void RawConnection::Trickle(std::string_view bytes, std::chrono::milliseconds gap) {
  for (char byte : bytes) {
    Send(std::string_view(&byte, 1));
    pollfd fds[2] = {{fd_.get(), POLLIN | POLLRDHUP, 0}, {stopFd_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(gap.count()));
    if (ready < 0 && errno != EINTR) return;
    if (fds[1].revents || (fds[0].revents & (POLLRDHUP | POLLHUP | POLLERR))) return;
  }
}

void RawConnection::Stall() {
  char buffer[4096];
  while (WaitReadable(fd_.get(), stopFd_))
    if (::recv(fd_.get(), buffer, sizeof buffer, 0) <= 0) return;
}

void RawConnection::Close() { fd_.reset(); }

void RawConnection::Reset() {
  linger hard = {1, 0};
  ::setsockopt(fd_.get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  ::shutdown(fd_.get(), SHUT_RD);
  fd_.reset();
}

RawServer::RawServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = ListenOnLoopback(port_);
  stopFd_.reset(::eventfd(0, EFD_CLOEXEC));
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

void RawServer::AcceptLoop() {
  while (WaitReadable(listenFd_.get(), stopFd_.get())) {
    int fd = ::accept4(listenFd_.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    accepts_.fetch_add(1);
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] {
      RawConnection connection(fd, stopFd_.get());
      handler_(connection);
    });
  }
}

void RawServer::Stop() {
  std::uint64_t one = 1;
  [[maybe_unused]] auto written = ::write(stopFd_.get(), &one, sizeof one);
}

RawServer::~RawServer() {
  Stop();
  acceptor_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    connections.swap(connections_);
  }
  for (std::thread& t : connections) t.join();
}

std::string RequestTarget(const std::string& head) {
  const auto start = head.find(' ');
  if (start == std::string::npos) return {};
  const auto end = head.find(' ', start + 1);
  return head.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

void ServeKeepAlive(RawConnection& connection, const std::function<std::string(const std::string&)>& respond) {
  for (std::string head = connection.ReadRequestHead(); !head.empty(); head = connection.ReadRequestHead()) {
    const std::string body = respond(RequestTarget(head));
    connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  }
}

WORD UnusedPort() {
  WORD port = 0;
  ListenOnLoopback(port);  // closed again at once
  return port;
}

}  // namespace vantrel::test
