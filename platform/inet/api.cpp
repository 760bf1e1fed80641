// The exported entry points: argument checks, handle look-ups and the thread's last error.
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/wstring.h"
#include "platform/inet/connection.h"
#include "platform/inet/inet.h"
#include "platform/inet/owners.h"
#include "platform/inet/query_info.h"
#include "platform/inet/request.h"
#include "platform/inet/session.h"

using namespace vantrel::inet;

namespace vantrel::inet {

// Shared by the whole process. InternetSetOptionA changes these values when called with a null
// handle, and InternetOpenA copies them into each new session, so a change reaches only sessions
// opened later.
Timeouts& DefaultTimeouts() {
  static Timeouts defaults;
  return defaults;
}

}  // namespace vantrel::inet

namespace {

constexpr DWORD kInternetOpenTypePreconfigWithNoAutoproxy = 4;

template <typename T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}
HINTERNET FailNull(DWORD error) { return Fail<HINTERNET>(error, nullptr); }
BOOL FailFalse(DWORD error) { return Fail<BOOL>(error, FALSE); }

// Constructing a std::string from a null pointer is undefined, so optional arguments go through
// here and null becomes empty.
std::string Text(LPCSTR text) { return text ? std::string(text) : std::string(); }

// The object name as it goes into the URL: rooted, and with the bytes a URL may not carry
// percent-encoded (callers pass symbols and queries as typed).
std::string EncodePath(LPCSTR objectName) {
  std::string path;
  if (!objectName || objectName[0] != '/') path = "/";
  static constexpr char kHex[] = "0123456789ABCDEF";
  // "a b" becomes "/a%20b", and the byte 0xE9 becomes "%E9". '%' itself passes unchanged, so a
  // name that is already encoded is not encoded twice. A null name gives "/".
  for (const char* p = objectName ? objectName : ""; *p; ++p) {
    // char may be signed; without the cast, bytes from 0x80 up could be negative and index outside
    // kHex.
    const auto byte = static_cast<unsigned char>(*p);
    if (byte <= 0x20 || byte >= 0x7F) {
      path += '%';
      path += kHex[byte >> 4];
      path += kHex[byte & 0xF];
    } else {
      path += static_cast<char>(byte);
    }
  }
  return path;
}

// A null or empty verb means GET. The comparison is case-sensitive, so "get" is refused.
bool ParseVerb(LPCSTR verb, Verb& out) {
  const std::string text = verb && *verb ? verb : "GET";
  if (text == "GET") out = Verb::Get;
  else if (text == "HEAD") out = Verb::Head;
  else if (text == "POST") out = Verb::Post;
  else return false;
  return true;
}

// Common end of both HttpSendRequest variants, with the headers already in a std::string. The body
// is copied by length, so it may contain NUL bytes.
BOOL SendRequest(HINTERNET request, std::string headers, LPVOID optional, DWORD optionalLength) {
  auto object = Lookup<Request>(request);
  if (!object) return FALSE;
  if (optionalLength > 0 && !optional) return FailFalse(ERROR_INVALID_PARAMETER);
  std::string body = optional ? std::string(static_cast<const char*>(optional), optionalLength) : std::string();
  if (DWORD error = object->Send(headers, std::move(body)); error != ERROR_SUCCESS) return FailFalse(error);
  return TRUE;
}

}  // namespace

extern "C" HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags) {
  if (!EnsureCurlInitialised()) return FailNull(ERROR_INTERNET_INTERNAL_ERROR);
  if (flags & INTERNET_FLAG_ASYNC) return FailNull(ERROR_INVALID_PARAMETER);
  // Folded into plain preconfig before the check below, which does not know this value.
  if (accessType == kInternetOpenTypePreconfigWithNoAutoproxy) accessType = INTERNET_OPEN_TYPE_PRECONFIG;
  if (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT &&
      accessType != INTERNET_OPEN_TYPE_PROXY)
    return FailNull(ERROR_INVALID_PARAMETER);
  if (accessType == INTERNET_OPEN_TYPE_PROXY && (!proxy || !*proxy)) return FailNull(ERROR_INVALID_PARAMETER);

  ProxySettings settings;
  settings.accessType = accessType;
  // The proxy strings count only with the PROXY access type; with the others they are ignored
  // rather than refused.
  if (accessType == INTERNET_OPEN_TYPE_PROXY) {
    settings.proxyList = Text(proxy);
    settings.bypassList = Text(proxyBypass);
  }
  auto session = std::make_shared<Session>(Text(agent), std::move(settings));
  // Timeouts are copied down at creation, from defaults to session to connection to request. A
  // later change on a parent does not reach children that already exist. Copying before
  // registration means no caller can set an option that this copy would then overwrite.
  session->timeouts().CopyFrom(DefaultTimeouts());
  if (!RegisterHandle(session)) return FailNull(ERROR_INTERNET_INTERNAL_ERROR);
  return session->handle();
}

extern "C" HINTERNET InternetConnectA(HINTERNET internet, LPCSTR serverName, INTERNET_PORT port, LPCSTR userName,
                                      LPCSTR password, DWORD service, DWORD /*flags*/, DWORD_PTR /*context*/) {
  auto session = Lookup<Session>(internet);
  if (!session) return nullptr;
  if (!serverName || !*serverName || service != INTERNET_SERVICE_HTTP) return FailNull(ERROR_INVALID_PARAMETER);

  ConnectionSettings settings;
  settings.host = serverName;
  // An IPv6 literal loses its URL brackets: "[::1]" is stored as "::1". The size test leaves a
  // bare "[]" as it is.
  if (settings.host.size() > 2 && settings.host.front() == '[' && settings.host.back() == ']')
    settings.host = settings.host.substr(1, settings.host.size() - 2);
  settings.port = port == INTERNET_INVALID_PORT_NUMBER ? INTERNET_DEFAULT_HTTP_PORT : port;
  settings.agent = session->agent();
  // The proxy is picked once per connection, from the session's settings and the host without
  // brackets.
  settings.proxy = ChooseProxy(session->proxy(), settings.host);
  settings.userName = Text(userName);
  settings.password = Text(password);

  auto connection = std::make_shared<Connection>(std::move(settings));
  connection->timeouts().CopyFrom(session->timeouts());
  // Linked before connecting, so that closing the session interrupts the connect.
  if (!session->AdoptChild(connection)) return FailNull(ERROR_INVALID_HANDLE);
  if (DWORD error = connection->Open(); error != ERROR_SUCCESS) {
    // The session has already adopted the connection, so a failed open is closed explicitly rather
    // than just dropped.
    connection->Close();
    return FailNull(error);
  }
  // Registered last, so the caller only gets a handle to a connection that has opened.
  if (!RegisterHandle(connection)) return FailNull(ERROR_INTERNET_OPERATION_CANCELLED);
  return connection->handle();
}

extern "C" HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                                      LPCSTR referrer, LPCSTR* acceptTypes, DWORD flags, DWORD_PTR /*context*/) {
  auto connection = Lookup<Connection>(connect);
  if (!connection) return nullptr;

  RequestSettings settings;
  if (!ParseVerb(verb, settings.verb)) return FailNull(ERROR_INVALID_PARAMETER);
  // A null or empty version counts as HTTP/1.1, and anything other than the two known strings is
  // refused.
  const std::string versionText = Text(version);
  if (versionText == "HTTP/1.0") settings.http10 = true;
  else if (!versionText.empty() && versionText != "HTTP/1.1") return FailNull(ERROR_INVALID_PARAMETER);
  settings.path = EncodePath(objectName);
  settings.referrer = Text(referrer);
  for (LPCSTR* type = acceptTypes; type && *type; ++type) {
    if (!settings.accept.empty()) settings.accept += ", ";
    settings.accept += *type;
  }
  settings.flags = flags;

  auto request = std::make_shared<Request>(connection, std::move(settings));
  request->timeouts().CopyFrom(connection->timeouts());
  // Prepare must succeed before the request is linked to its connection or given a handle, so a
  // failure here leaves neither behind.
  if (DWORD error = request->Prepare(); error != ERROR_SUCCESS) return FailNull(error);
  if (!connection->AdoptChild(request) || !RegisterHandle(request)) return FailNull(ERROR_INVALID_HANDLE);
  return request->handle();
}

extern "C" BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                                 DWORD optionalLength) {
  std::string text;
  // A length of -1 means the headers are NUL-terminated; any other length is taken as a byte count
  // without looking for a terminator. With null headers the length is ignored.
  if (headers) text.assign(headers, headersLength == static_cast<DWORD>(-1) ? std::strlen(headers) : headersLength);
  return SendRequest(request, std::move(text), optional, optionalLength);
}

extern "C" BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional,
                                 DWORD optionalLength) {
  std::string text;
  if (headers) {
    // Here the length counts UTF-16 units, not bytes, and the text is sent on as UTF-8.
    const std::size_t length =
        headersLength == static_cast<DWORD>(-1) ? static_cast<std::size_t>(lstrlenW(headers)) : headersLength;
    text = vantrel::WideToUtf8(std::u16string_view(headers, length));
  }
  return SendRequest(request, std::move(text), optional, optionalLength);
}

extern "C" BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD numberOfBytesToRead, LPDWORD numberOfBytesRead) {
  auto request = Lookup<Request>(file);
  if (!request) return FALSE;
  if (!numberOfBytesRead || (!buffer && numberOfBytesToRead > 0)) return FailFalse(ERROR_INVALID_PARAMETER);
  // Read reports through a local count, which is passed on even when it fails. After a bad handle
  // or bad arguments the caller's count is left untouched.
  DWORD read = 0;
  const DWORD error = request->Read(buffer, numberOfBytesToRead, read);
  *numberOfBytesRead = read;
  return error == ERROR_SUCCESS ? TRUE : FailFalse(error);
}

extern "C" BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index) {
  auto object = Lookup<Request>(request);
  if (!object) return FALSE;
  auto headers = object->Headers();
  // Without response headers there is nothing to query, which is reported as a wrong state of the
  // handle rather than as a missing header.
  if (!headers) return FailFalse(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  const DWORD error = QueryInfo(*headers, infoLevel, buffer, bufferLength, index);
  return error == ERROR_SUCCESS ? TRUE : FailFalse(error);
}

extern "C" BOOL InternetSetOptionA(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength) {
  // A null handle selects the process defaults, while a handle that is not found is an error.
  // object is held to the end of the call because timeout points into it.
  std::shared_ptr<InetObject> object;
  if (internet) {
    object = LookupAnyHandle(internet);
    if (!object) return FALSE;
  }
  std::atomic<DWORD>* timeout = (object ? object->timeouts() : DefaultTimeouts()).ForOption(option);
  // The option is checked before the buffer, so an unsupported option is reported as such even
  // with a bad buffer.
  if (!timeout) return FailFalse(ERROR_INTERNET_INVALID_OPTION);
  if (!buffer || bufferLength < sizeof(DWORD)) return FailFalse(ERROR_INTERNET_BAD_OPTION_LENGTH);
  DWORD value = 0;
  // Copied bytewise because the caller's buffer need not be aligned for a DWORD. Bytes beyond the
  // first four are ignored.
  std::memcpy(&value, buffer, sizeof value);
  timeout->store(value);
  return TRUE;
}

// The handle is taken out of the table before Close runs, so a second close of the same handle
// fails with ERROR_INVALID_HANDLE instead of closing the object again. Calls in other threads that
// already looked the object up hold their own reference, so it is not destroyed under them.
extern "C" BOOL InternetCloseHandle(HINTERNET handle) {
  auto object = UnregisterHandle(handle);
  if (!object) return FailFalse(ERROR_INVALID_HANDLE);
  object->Close();
  return TRUE;
}
