// One accepted connection, as the stream httplib reads requests from and writes responses to.
//
// The server runs its own keep-alive loop over this stream instead of httplib's, which gives it
// what the fault modes and /_stats need: the socket itself (to stall until the peer leaves, to
// reset instead of close), a count of connections opened and closed, and waits that end within
// a tenth of a second once the server stops.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>

namespace quotesite {

// Closes a socket exactly once.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

struct StreamTimeouts {
  std::chrono::milliseconds read{5000};
  std::chrono::milliseconds write{5000};
};

// What the request log line needs, gathered while httplib handles one request.
struct RequestRecord {
  bool started = false;
  std::string request_line;
  int status = 0;
  std::size_t bytes = 0;
};

class Connection final : public httplib::Stream {
 public:
  Connection(int fd, const std::atomic<bool>& stopping, StreamTimeouts timeouts);
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return fd_.get(); }

  // True once a request's first byte (or the peer's close) is here; false after `idle` without
  // either, or when the server stops.
  bool WaitForRequest(std::chrono::milliseconds idle);
  // Returns once the peer has gone away or the server stops.
  void WaitUntilPeerGone() const;
  // Sleeps for `duration`; false, early, if the peer went away or the server stops.
  bool Pause(std::chrono::milliseconds duration) const;

  // Refuses every further write, so the response ends where it is and the connection closes.
  void Abort() { aborted_ = true; }
  // Closes with a TCP reset instead of a normal close, and aborts.
  void ResetOnClose();
  bool aborted() const { return aborted_; }
  // Ends the connection once the current response is out.
  void CloseAfterResponse() { close_after_response_ = true; }
  bool close_after_response() const { return close_after_response_; }

  RequestRecord& record() { return record_; }

 private:
  enum class Wait { kReady, kTimeout, kPeerGone, kStopping };
  // Polls in short slices so that a stopping server is noticed quickly.
  Wait PollFor(short events, std::chrono::milliseconds timeout) const;

  UniqueFd fd_;
  const std::atomic<bool>& stopping_;
  StreamTimeouts timeouts_;
  bool aborted_ = false;
  bool close_after_response_ = false;
  std::string remote_ip_;
  int remote_port_ = -1;
  std::string local_ip_;
  int local_port_ = -1;
  char buffer_[4096];
  std::size_t buffer_begin_ = 0;
  std::size_t buffer_end_ = 0;
  RequestRecord record_;
};

// The connection whose request this thread is handling, for handlers that deliver faults.
Connection* CurrentConnection();

class CurrentConnectionScope {
 public:
  explicit CurrentConnectionScope(Connection& connection);
  ~CurrentConnectionScope();
  CurrentConnectionScope(const CurrentConnectionScope&) = delete;
  CurrentConnectionScope& operator=(const CurrentConnectionScope&) = delete;
};

}  // namespace quotesite
