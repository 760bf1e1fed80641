// A deliberately small HTTP/1.1 client over a raw loopback socket, for tests that must see what
// a server really sent: a cut body, a reset, a stall, chunk framing, exact bytes.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>

namespace quotesite::testing {

enum class Ending {
  kComplete,     // the whole message as framed by Content-Length or chunks
  kClosedEarly,  // the server closed before the message was complete
  kReset,        // the connection was reset
  kTimedOut,     // nothing more came before the deadline
};

struct RawResponse {
  Ending ending = Ending::kTimedOut;
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;                            // de-chunked
  bool chunked = false;
  std::size_t chunks = 0;
};

class RawConnection {
 public:
  explicit RawConnection(int port);  // to 127.0.0.1; throws std::runtime_error on failure
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Send(std::string_view bytes);
  // Reads one response; bytes past it stay buffered for the next call.
  RawResponse Read(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Reads whatever arrives until `count` bytes came, the peer closed, or the timeout.
  std::string ReadRaw(std::size_t count, std::chrono::milliseconds timeout);
  void Close();
  int fd() const { return fd_; }

 private:
  enum class Fill { kData, kClosed, kReset, kTimedOut };
  Fill FillBuffer(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  std::string buffer_;
};

// "GET target HTTP/1.1" with Host, and "Connection: close" unless keep_alive.
std::string GetRequest(std::string_view target, bool keep_alive = true);

// One request on a fresh connection.
RawResponse HttpGet(int port, std::string_view target, std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace quotesite::testing
