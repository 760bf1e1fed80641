#include "tests/inet/inet_test_support.h"

#include <cstdlib>

namespace vantrel::test {
namespace {

// Tests talk to 127.0.0.1 only; a proxy from the environment must not get in the way.
const bool kNoProxyFromEnvironment = [] {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    ::unsetenv(name);
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  return true;
}();

}  // namespace

Client ConnectTo(WORD port, DWORD accessType) {
  Client client;
  client.session.reset(InternetOpenA("VantrelTest/1.0", accessType, nullptr, nullptr, 0));
  if (client.session)
    client.connection.reset(
        InternetConnectA(client.session.get(), "127.0.0.1", port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  return client;
}

UniqueHinternet SendGet(HINTERNET connection, const char* path, DWORD flags, const WCHAR* headers) {
  UniqueHinternet request(HttpOpenRequestA(connection, "GET", path, "HTTP/1.1", nullptr, nullptr, flags, 0));
  if (!request) return {};
  if (!HttpSendRequestW(request.get(), headers, headers ? static_cast<DWORD>(-1) : 0, nullptr, 0)) {
    const DWORD error = GetLastError();
    request.reset();
    SetLastError(error);
  }
  return request;
}

Body ReadAll(HINTERNET request, DWORD chunk) {
  Body body;
  std::string buffer(chunk, '\0');
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request, buffer.data(), chunk, &got)) {
      body.error = GetLastError();
      return body;
    }
    if (got == 0) return body;
    body.bytes.append(buffer.data(), got);
  }
}

DWORD StatusCode(HINTERNET request) {
  DWORD status = 0;
  DWORD length = sizeof status;
  if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr)) return 0;
  return status;
}

std::string PatternBytes(std::size_t length) {
  std::string bytes(length, '\0');
  std::uint32_t state = 2463534242u;
  for (char& c : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = static_cast<char>('a' + state % 26);
  }
  return bytes;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) saved_ = old;
  if (value) ::setenv(name, value, 1);
  else ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (saved_) ::setenv(name_.c_str(), saved_->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

}  // namespace vantrel::test
