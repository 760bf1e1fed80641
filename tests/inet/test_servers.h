// Servers on 127.0.0.1 for the internet client tests.
//
// HttpServer is a well-behaved server (cpp-httplib) running on a thread of its own. RawServer
// hands each accepted socket to a handler, for what a real server won't do on demand: stall,
// cut a body short, reset, answer garbage.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/base/posix_owners.h"
#include "platform/base/wintypes.h"

namespace vantrel::test {

class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  // Register routes on it before Start.
  httplib::Server& routes() { return server_; }
  void Start();
  WORD port() const { return port_; }

 private:
  httplib::Server server_;
  WORD port_ = 0;
  std::thread thread_;
};

// One accepted connection, as a raw server's handler sees it.
class RawConnection {
 public:
  RawConnection(int fd, int stopFd) : fd_(fd), stopFd_(stopFd) {}
  // The request line and headers, up to and including the blank line; empty if the peer closed
  // first.
  std::string ReadRequestHead();
  void Send(std::string_view bytes);
  // Sends bytes one at a time, gap apart; stops early once the peer has closed the connection or
  // the server is stopping.
  void Trickle(std::string_view bytes, std::chrono::milliseconds gap);
  // Returns once the peer has closed the connection or the server is stopping.
  void Stall();
  // An orderly close (FIN), done by the time this returns.
  void Close();
  // Closes with a reset (RST) instead of an orderly shutdown.
  void Reset();

 private:
  UniqueFd fd_;
  int stopFd_;
  std::string pending_;
};

class RawServer {
 public:
  using Handler = std::function<void(RawConnection&)>;
  // handler runs once per accepted connection, each on its own thread; the socket is closed after.
  explicit RawServer(Handler handler);
  ~RawServer();
  WORD port() const { return port_; }
  int accepts() const { return accepts_.load(); }
  // Makes every Stall return and no further connection be served.
  void Stop();

 private:
  void AcceptLoop();

  Handler handler_;
  UniqueFd listenFd_;
  UniqueFd stopFd_;
  WORD port_ = 0;
  std::atomic<int> accepts_{0};
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// A port on 127.0.0.1 that accepts no connection: its listening socket's queue is full, so a
// connect to it neither succeeds nor is refused. stalls() is false where the system answers such
// a connect anyway; tests then have nothing to test.
class UnansweredPort {
 public:
  UnansweredPort();
  WORD port() const { return port_; }
  bool stalls() const { return stalls_; }

 private:
  UniqueFd listenFd_;
  UniqueFd queuedFd_;
  WORD port_ = 0;
  bool stalls_ = false;
};

// The target of a request head's request line ("/q?s=ABC"); empty if there is none.
std::string RequestTarget(const std::string& head);

// Answers every request of a connection with 200 and the body respond gives for its target,
// keeping the connection open, until the client closes it.
void ServeKeepAlive(RawConnection& connection, const std::function<std::string(const std::string&)>& respond);

// A free port with nothing listening on it.
WORD UnusedPort();

}  // namespace vantrel::test
