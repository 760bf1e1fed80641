/*
 * A small blocking HTTP client that reports how a response ended, not just what it contained.
 * FillBuffer is the one place that receives data: it appends to buffer_, and ReadRaw and Read take
 * what they need from the front. Bytes beyond one response stay in the buffer, so several can be
 * read in turn from a kept-alive connection. HttpGet wraps this for a single request that asks the
 * server to close afterwards.
 */
#include "tests/quotesite/raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace quotesite::testing {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

RawConnection::RawConnection(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The destructor will not run after a throw from here, so the socket is closed by hand.
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd_);
    fd_ = -1;
    throw std::runtime_error("connect to 127.0.0.1:" + std::to_string(port) + " failed");
  }
}

RawConnection::~RawConnection() { Close(); }

void RawConnection::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool RawConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // send may accept just part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return instead of a SIGPIPE that would kill the test.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

RawConnection::Fill RawConnection::FillBuffer(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return Fill::kTimedOut;
  pollfd p{fd_, POLLIN, 0};
  int ready = ::poll(&p, 1, static_cast<int>(left.count()));
  if (ready == 0) return Fill::kTimedOut;
  char chunk[65536];
  ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
  if (n == 0) return Fill::kClosed;
  // A reset is kept apart from other receive errors, which count as a closed connection.
  if (n < 0) return errno == ECONNRESET ? Fill::kReset : Fill::kClosed;
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return Fill::kData;
}

// Returns fewer than `count` bytes if the deadline passes or the connection ends first; surplus
// bytes remain buffered.
std::string RawConnection::ReadRaw(std::size_t count, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (buffer_.size() < count && FillBuffer(deadline) == Fill::kData) {
  }
  std::string out = buffer_.substr(0, count);
  buffer_.erase(0, out.size());
  return out;
}

// The timeout covers the whole response. On failure the result keeps whatever was parsed so far,
// with the cause in `ending`.
RawResponse RawConnection::Read(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  RawResponse r;
  auto ending_of = [](Fill f) {
    return f == Fill::kReset ? Ending::kReset : f == Fill::kTimedOut ? Ending::kTimedOut : Ending::kClosedEarly;
  };
  // Status line and headers.
  std::size_t head_end;
  while ((head_end = buffer_.find("\r\n\r\n")) == std::string::npos) {
    Fill f = FillBuffer(deadline);
    if (f != Fill::kData) {
      r.ending = ending_of(f);
      return r;
    }
  }
  const std::string head = buffer_.substr(0, head_end);
  buffer_.erase(0, head_end + 4);
  std::size_t line_end = head.find("\r\n");
  std::string status_line = head.substr(0, line_end);
  // In "HTTP/1.1 200 OK" the code starts at index 9, after the version and one space.
  if (status_line.size() > 9) r.status = std::atoi(status_line.c_str() + 9);
  // `at` points at the line break before each header, so the line itself begins at at + 2. The
  // last header has no break after it and runs to the end of `head`.
  for (std::size_t at = line_end; at != std::string::npos && at < head.size();) {
    std::size_t next = head.find("\r\n", at + 2);
    std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::size_t v = line.find_first_not_of(' ', colon + 1);
      // Names are stored in lower case, so lookups must use lower case too. A repeated header
      // keeps its last value.
      r.headers[Lower(line.substr(0, colon))] = v == std::string::npos ? "" : line.substr(v);
    }
    at = next;
  }
  // Indexing inserts an empty "transfer-encoding" entry when the header is absent; count() below
  // tests for presence without inserting.
  r.chunked = Lower(r.headers["transfer-encoding"]) == "chunked";
  if (!r.chunked) {
    const bool framed = r.headers.count("content-length") != 0;
    // Without a length the body runs until the peer closes, so the target is set out of reach.
    const std::size_t length = framed ? std::strtoull(r.headers["content-length"].c_str(), nullptr, 10) : SIZE_MAX;
    Fill f = Fill::kData;
    while (buffer_.size() < length && (f = FillBuffer(deadline)) == Fill::kData) {
    }
    const std::size_t take = std::min(length, buffer_.size());
    r.body = buffer_.substr(0, take);
    buffer_.erase(0, take);
    // With a declared length of 10, six bytes followed by a close give kClosedEarly. Without a
    // declared length the same close is the normal end.
    r.ending = r.body.size() == length || (!framed && f == Fill::kClosed) ? Ending::kComplete : ending_of(f);
    return r;
  }
  for (;;) {
    std::size_t size_end;
    while ((size_end = buffer_.find("\r\n")) == std::string::npos) {
      Fill f = FillBuffer(deadline);
      if (f != Fill::kData) {
        r.ending = ending_of(f);
        return r;
      }
    }
    // The size is hexadecimal and parsing stops at the line break: "1a" means 26 bytes.
    const std::size_t size = std::strtoull(buffer_.c_str(), nullptr, 16);
    // Waits for the size line, its break, the data and the closing break. For "1a" that is 2 + 2 +
    // 26 + 2 = 32 bytes.
    while (buffer_.size() < size_end + 2 + size + 2) {
      Fill f = FillBuffer(deadline);
      if (f != Fill::kData) {
        r.ending = ending_of(f);
        return r;
      }
    }
    r.body.append(buffer_, size_end + 2, size);
    buffer_.erase(0, size_end + 2 + size + 2);
    // The zero-size chunk ends the body and is not counted in `chunks`.
    if (size == 0) break;
    ++r.chunks;
  }
  r.ending = Ending::kComplete;
  return r;
}

std::string GetRequest(std::string_view target, bool keep_alive) {
  std::string request = "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!keep_alive) request += "Connection: close\r\n";
  return request + "\r\n";
}

RawResponse HttpGet(int port, std::string_view target, std::chrono::milliseconds timeout) {
  RawConnection conn(port);
  // The result of Send is not examined here; the caller judges the exchange by the ending that
  // Read returns.
  conn.Send(GetRequest(target, false));
  return conn.Read(timeout);
}

}  // namespace quotesite::testing
