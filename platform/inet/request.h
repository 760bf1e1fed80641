// The object behind an HttpOpenRequestA handle: one HTTP exchange, driven by its caller's thread.
//
// The easy handle runs in a multi handle (the connection's, for keep-alive, when free). There is
// no worker thread: HttpSendRequest drives the transfer until the final response's headers are in,
// InternetReadFile until body bytes are buffered or the transfer ended. The write callback
// buffers the body up to kBodyBufferLimit and pauses the transfer beyond it, so a huge page is
// never all in memory; reading below half the limit resumes it.
//
// Cancel (InternetCloseHandle from another thread) sets a flag and wakes curl_multi_poll with
// curl_multi_wakeup, so the blocked call returns within milliseconds. It touches nothing else of
// the transfer: libcurl handles are used only by the thread driving them, and torn down by the
// object's last owner.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/inet/byte_queue.h"
#include "platform/inet/connection.h"
#include "platform/inet/http_headers.h"
#include "platform/inet/inet_object.h"
#include "platform/inet/owners.h"

namespace vantrel::inet {

constexpr std::size_t kBodyBufferLimit = 256 * 1024;
constexpr long kMaxRedirects = 10;

enum class Verb { Get, Head, Post };

struct RequestSettings {
  Verb verb = Verb::Get;
  std::string path;  // starts with '/', already percent-encoded where needed
  bool http10 = false;
  std::string referrer;
  std::string accept;  // "text/html, */*", or empty for libcurl's default
  DWORD flags = 0;
};

class Request : public InetObject {
 public:
  static constexpr HandleKind kKind = HandleKind::Request;

  Request(std::shared_ptr<Connection> connection, RequestSettings settings);
  ~Request() override;

  // Sets up the easy handle; ERROR_INTERNET_INVALID_URL if the URL does not parse.
  DWORD Prepare();
  // extraHeaders: CRLF-separated lines. Returns once the final headers are in.
  DWORD Send(std::string_view extraHeaders, std::string body);
  DWORD Read(void* buffer, DWORD capacity, DWORD& read);
  // The final response's headers; null before HttpSendRequest succeeded.
  std::optional<ResponseHeaders> Headers() const;

 protected:
  void Cancel() override;

 private:
  enum class Until { Headers, Body };

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

  // Runs the transfer until the condition holds or the transfer ended; false if cancelled.
  bool Drive(Until until);
  bool Reached(Until until) const;
  void CollectDone();
  // Ends the transfer (if still running) with error, unless it already ended.
  void Finish(DWORD error);
  void Detach();
  void PublishHeaders();

  const std::shared_ptr<Connection> connection_;
  const RequestSettings settings_;

  // Cancellation: the only state another thread touches.
  std::atomic<bool> cancelled_{false};
  std::mutex wakeMutex_;
  CURLM* wakeTarget_ = nullptr;

  // The transfer, used under driveMutex_ by the calling thread (libcurl's callbacks included).
  std::mutex driveMutex_;
  CurlSlist requestHeaders_;
  CurlSlist resolve_;
  std::string body_;
  CurlMulti ownMulti_;
  CURLM* multi_ = nullptr;
  bool borrowed_ = false;
  CurlEasy easy_;
  bool attached_ = false;
  bool sent_ = false;
  bool headersComplete_ = false;
  bool done_ = false;
  DWORD failure_ = ERROR_SUCCESS;
  // When the request's time limit runs out: its send plus the limit, or never.
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  bool unframed_ = false;  // the final headers give a body length too large to represent
  bool paused_ = false;
  ByteQueue received_;
  std::uint64_t bytesIn_ = 0;  // everything received, headers included: progress for the timeout
  ResponseHeaders incoming_;

  mutable std::mutex headersMutex_;
  std::optional<ResponseHeaders> final_;
};

}  // namespace vantrel::inet
