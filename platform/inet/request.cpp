#include "platform/inet/request.h"

#include <algorithm>
#include <chrono>

#include "platform/inet/curl_errors.h"

namespace vantrel::inet {
namespace {

using Clock = std::chrono::steady_clock;

// The statuses libcurl follows when it has a Location to go to; anything else is final.
bool IsFollowedRedirect(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A fresh wait is never longer than this, so a receive timeout set meanwhile takes effect soon.
constexpr long kLongestPollMs = 1000;

}  // namespace

Request::Request(std::shared_ptr<Connection> connection, RequestSettings settings)
    : InetObject(kKind), connection_(std::move(connection)), settings_(std::move(settings)) {}

Request::~Request() { Detach(); }

DWORD Request::Prepare() {
  const std::string url = connection_->BaseUrl() + settings_.path;
  CurlUrl parsed(curl_url());
  if (!parsed) return ERROR_NOT_ENOUGH_MEMORY;
  if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return ERROR_INTERNET_INVALID_URL;

  easy_.reset(curl_easy_init());
  if (!easy_) return ERROR_NOT_ENOUGH_MEMORY;
  CURL* e = easy_.get();
  const ConnectionSettings& server = connection_->settings();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Plain HTTP only, redirects included: the TLS library never runs on a client's thread (its
  // per-thread state would race its teardown at exit when the thread ends late).
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, (settings_.flags & INTERNET_FLAG_NO_AUTO_REDIRECT) ? 0L : 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION,
                   settings_.http10 ? static_cast<long>(CURL_HTTP_VERSION_1_0) : static_cast<long>(CURL_HTTP_VERSION_1_1));
  if (!server.agent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, server.agent.c_str());
  if (!settings_.referrer.empty()) curl_easy_setopt(e, CURLOPT_REFERER, settings_.referrer.c_str());
  if (!server.userName.empty()) {
    curl_easy_setopt(e, CURLOPT_USERNAME, server.userName.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, server.password.c_str());
  }
  // The proxy was chosen when connecting; stating it (or its absence) keeps libcurl from
  // deciding differently from the environment.
  curl_easy_setopt(e, CURLOPT_PROXY, server.proxy ? server.proxy->url.c_str() : "");
  if (server.proxy) curl_easy_setopt(e, CURLOPT_NOPROXY, "");
  curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Connection::OpenSocket);
  curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, connection_.get());
  curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &Connection::SocketOptions);
  curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, connection_.get());
  if (!connection_->resolveEntry().empty()) {
    if (!AppendLine(resolve_, connection_->resolveEntry().c_str())) return ERROR_NOT_ENOUGH_MEMORY;
    curl_easy_setopt(e, CURLOPT_RESOLVE, resolve_.get());
  }
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Request::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Request::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  if (settings_.verb == Verb::Head) curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  return ERROR_SUCCESS;
}

DWORD Request::Send(std::string_view extraHeaders, std::string body) {
  std::lock_guard drive(driveMutex_);
  if (sent_) return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
  if (!body.empty() && settings_.verb != Verb::Post) return ERROR_INVALID_PARAMETER;
  sent_ = true;
  if (const DWORD limitMs = timeouts().requestMs.load(); IsLimited(limitMs))
    deadline_ = Clock::now() + std::chrono::milliseconds(limitMs);
  CURL* e = easy_.get();

  bool ok = true;
  if (!settings_.accept.empty()) ok = ok && AppendLine(requestHeaders_, ("Accept: " + settings_.accept).c_str());
  if (settings_.flags & INTERNET_FLAG_PRAGMA_NOCACHE) {
    ok = ok && AppendLine(requestHeaders_, "Pragma: no-cache");
    ok = ok && AppendLine(requestHeaders_, "Cache-Control: no-cache");
  }
  for (const std::string& line : SplitHeaderLines(extraHeaders)) ok = ok && AppendLine(requestHeaders_, line.c_str());
  if (settings_.verb == Verb::Post) {
    // No 100-continue round trip: the body is small and the server is waiting for it.
    ok = ok && AppendLine(requestHeaders_, "Expect:");
    body_ = std::move(body);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, body_.c_str());
  }
  if (!ok) {
    Finish(ERROR_NOT_ENOUGH_MEMORY);
    return failure_;
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, requestHeaders_.get());
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts().connectMs.load()));

  multi_ = connection_->BorrowMulti();
  borrowed_ = multi_ != nullptr;
  if (!multi_) {
    // Another request of the connection is still running: this one gets a TCP connection of its own.
    ownMulti_.reset(curl_multi_init());
    multi_ = ownMulti_.get();
  }
  if (!multi_ || curl_multi_add_handle(multi_, e) != CURLM_OK) {
    Finish(ERROR_INTERNET_INTERNAL_ERROR);
    return failure_;
  }
  attached_ = true;
  {
    std::lock_guard lock(wakeMutex_);
    wakeTarget_ = multi_;
  }
  if (!Drive(Until::Headers)) return ERROR_INTERNET_OPERATION_CANCELLED;
  return headersComplete_ ? ERROR_SUCCESS : failure_;
}

DWORD Request::Read(void* buffer, DWORD capacity, DWORD& read) {
  read = 0;
  std::lock_guard drive(driveMutex_);
  if (!sent_) return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
  if (capacity == 0) return ERROR_SUCCESS;
  if (!Drive(Until::Body)) return ERROR_INTERNET_OPERATION_CANCELLED;
  if (received_.empty()) return failure_;  // the end of the body, or why it ended early
  read = static_cast<DWORD>(received_.Take(buffer, capacity));
  if (paused_ && easy_ && received_.size() < kBodyBufferLimit / 2) {
    paused_ = false;
    // May hand over the held-back bytes right here, through OnBody.
    if (CURLcode resumed = curl_easy_pause(easy_.get(), CURLPAUSE_CONT); resumed != CURLE_OK)
      Finish(ErrorFromCurl(resumed));
  }
  return ERROR_SUCCESS;
}

std::optional<ResponseHeaders> Request::Headers() const {
  std::lock_guard lock(headersMutex_);
  return final_;
}

void Request::Cancel() {
  std::lock_guard lock(wakeMutex_);
  cancelled_.store(true);
  if (wakeTarget_) curl_multi_wakeup(wakeTarget_);
}

bool Request::Reached(Until until) const {
  if (done_) return true;
  return until == Until::Headers ? headersComplete_ : !received_.empty();
}

bool Request::Drive(Until until) {
  std::uint64_t seen = bytesIn_;
  Clock::time_point lastProgress = Clock::now();
  for (;;) {
    if (cancelled_.load()) return false;
    // Before anything buffered is handed out, so that a body coming in faster than it is read
    // still ends at the limit.
    if (Clock::now() >= deadline_) Finish(ERROR_INTERNET_TIMEOUT);
    if (Reached(until)) return true;
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK) {
      Finish(ERROR_INTERNET_INTERNAL_ERROR);
      return true;
    }
    CollectDone();
    // A body whose length cannot be represented can never be read whole: no point waiting for it.
    if (unframed_) Finish(ERROR_HTTP_INVALID_SERVER_RESPONSE);
    if (Reached(until)) return true;

    // Whichever comes first: the receive timeout, counted from the last byte that came in, or
    // the request's own time limit, counted from its send.
    const Clock::time_point now = Clock::now();
    if (bytesIn_ != seen) {
      seen = bytesIn_;
      lastProgress = now;
    }
    Clock::time_point end = deadline_;
    if (const DWORD receiveMs = timeouts().receiveMs.load(); IsLimited(receiveMs))
      end = std::min(end, lastProgress + std::chrono::milliseconds(receiveMs));
    if (now >= end) {
      Finish(ERROR_INTERNET_TIMEOUT);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count() + 1;
    const long waitMs = static_cast<long>(std::clamp<long long>(left, 1, kLongestPollMs));
    // Returns on socket activity, libcurl's own timers, or curl_multi_wakeup from Cancel.
    if (curl_multi_poll(multi_, nullptr, 0, static_cast<int>(waitMs), nullptr) != CURLM_OK) {
      Finish(ERROR_INTERNET_INTERNAL_ERROR);
      return true;
    }
  }
}

void Request::CollectDone() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy_.get()) {
      const CURLcode result = message->data.result;
      // A Location to a scheme we don't follow is reported like a reply without a status line.
      const bool badRedirect = result == CURLE_UNSUPPORTED_PROTOCOL && IsFollowedRedirect(incoming_.status());
      Finish(badRedirect ? ERROR_HTTP_REDIRECT_FAILED : ErrorFromCurl(result));
      return;
    }
  }
}

void Request::Finish(DWORD error) {
  if (done_) return;
  done_ = true;
  // A transfer that libcurl thinks complete is not when no headers came, or they gave a length
  // it could not hold (it then reads until the server closes).
  failure_ = (error == ERROR_SUCCESS && (!headersComplete_ || unframed_)) ? ERROR_HTTP_INVALID_SERVER_RESPONSE : error;
  Detach();
}

void Request::Detach() {
  {
    std::lock_guard lock(wakeMutex_);
    wakeTarget_ = nullptr;
  }
  // Removing a transfer that has not finished makes libcurl close its connection rather than
  // keep one with half a response in it.
  if (attached_) curl_multi_remove_handle(multi_, easy_.get());
  attached_ = false;
  easy_.reset();
  if (borrowed_) connection_->ReturnMulti();
  borrowed_ = false;
  multi_ = nullptr;
  ownMulti_.reset();
}

std::size_t Request::OnHeader(char* data, std::size_t size, std::size_t count, void* p) {
  auto* self = static_cast<Request*>(p);
  const std::size_t length = size * count;
  self->bytesIn_ += length;
  if (self->incoming_.Feed(std::string_view(data, length)) && !self->headersComplete_) {
    const DWORD status = self->incoming_.status();
    const bool interim = status >= 100 && status < 200;
    const bool followed = !(self->settings_.flags & INTERNET_FLAG_NO_AUTO_REDIRECT) && IsFollowedRedirect(status) &&
                          self->incoming_.Find("Location", 0);
    if (!interim && !followed) self->PublishHeaders();
  }
  return length;
}

std::size_t Request::OnBody(char* data, std::size_t size, std::size_t count, void* p) {
  auto* self = static_cast<Request*>(p);
  const std::size_t length = size * count;
  if (self->received_.size() >= kBodyBufferLimit) {
    // libcurl keeps these bytes and offers them again once unpaused.
    self->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (!self->headersComplete_) self->PublishHeaders();
  self->received_.Append(data, length);
  self->bytesIn_ += length;
  return length;
}

void Request::PublishHeaders() {
  headersComplete_ = true;
  const DWORD status = incoming_.status();
  unframed_ = settings_.verb != Verb::Head && status != 204 && status != 304 && incoming_.ContentLengthOverflows();
  std::lock_guard lock(headersMutex_);
  final_ = incoming_;
}

}  // namespace vantrel::inet
