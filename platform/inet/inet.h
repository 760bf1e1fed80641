// Synchronous HTTP client calls, as the quote fetcher makes them.
//
// Replaces: the subset of the Windows internet client API the system calls, over libcurl. The
// handle hierarchy is kept (session → connection → request; closing a parent closes its
// children), InternetConnectA really connects, so an unreachable site fails there, and the
// requests of one connection reuse its TCP connection while the server keeps it open.
// InternetCloseHandle from another thread ends a call blocked on the handle or on one below it at
// once: a request's HttpSendRequest or InternetReadFile, a connection's InternetConnectA (name
// lookup included) when its session is closed; this is how a download is stopped.
// Leaves out: asynchronous mode and status callbacks, the URL cache, cookies, FTP/Gopher, HTTPS
// (INTERNET_FLAG_SECURE; a redirect to https fails too), authentication dialogs, the W variants
// beyond HttpSendRequestW, InternetQueryOption and every option except the connect and receive
// timeouts and this layer's own request time limit (below).
// Fails: every FALSE or NULL return sets the thread's last error (GetLastError). A bogus or
// closed handle gives ERROR_INVALID_HANDLE, a handle of the wrong kind
// ERROR_INTERNET_INCORRECT_HANDLE_TYPE; network failures give the ERROR_INTERNET_* codes below.
// The HTTP status is not an error: a 404 page is read like any other. A body that cannot be read
// whole fails its last read: one cut short, one that stalls past the receive timeout or outlasts
// the request time limit, one whose Content-Length is too large to represent.
#pragma once

#include "platform/base/unique_any.h"
#include "platform/base/errors.h"
#include "platform/base/wintypes.h"

using HINTERNET = void*;
using LPHINTERNET = HINTERNET*;
using INTERNET_PORT = WORD;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;  // the desktop's proxy settings (environment)
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;

constexpr DWORD INTERNET_FLAG_ASYNC = 0x10000000u;  // refused: every call here is synchronous

constexpr DWORD INTERNET_SERVICE_HTTP = 3;
constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;  // the service's default port
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;

// Request flags. Without a cache, RELOAD, NO_CACHE_WRITE and the cache flags change nothing;
// KEEP_CONNECTION is always in effect.
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000u;
constexpr DWORD INTERNET_FLAG_KEEP_CONNECTION = 0x00400000u;
constexpr DWORD INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000u;
constexpr DWORD INTERNET_FLAG_NO_COOKIES = 0x00080000u;
constexpr DWORD INTERNET_FLAG_NO_UI = 0x00000200u;
constexpr DWORD INTERNET_FLAG_PRAGMA_NOCACHE = 0x00000100u;  // sends Pragma/Cache-Control: no-cache

// InternetSetOptionA: timeouts in milliseconds, as a DWORD; 0 or INFINITE for none. On NULL they
// become the defaults of later sessions; on a handle they apply to it and to the children it
// creates afterwards. The receive timeout counts from the last byte received while a call waits.
constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2;
constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;

// HttpQueryInfoA levels; OR in HTTP_QUERY_FLAG_NUMBER to get a DWORD instead of text.
constexpr DWORD HTTP_QUERY_CONTENT_TYPE = 1;
constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD HTTP_QUERY_STATUS_TEXT = 20;
constexpr DWORD HTTP_QUERY_RAW_HEADERS_CRLF = 22;
constexpr DWORD HTTP_QUERY_LOCATION = 33;
constexpr DWORD HTTP_QUERY_CUSTOM = 65535;  // the buffer holds the header name on input
constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000u;

constexpr DWORD HTTP_STATUS_OK = 200;
constexpr DWORD HTTP_STATUS_NOT_FOUND = 404;

constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_INVALID_OPTION = 12009;
constexpr DWORD ERROR_INTERNET_BAD_OPTION_LENGTH = 12010;
constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_STATE = 12019;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_CONNECTION_RESET = 12031;
constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr DWORD ERROR_HTTP_REDIRECT_FAILED = 12156;

// A session: agent is the User-Agent of every request. With INTERNET_OPEN_TYPE_PROXY, proxy is
// "host:port" (or "http=host:port ...") and proxyBypass a list of host patterns ("<local>",
// "*.example.com") separated by ';', ',' or spaces. A proxy setting that does not parse (either
// given here or from the environment) is ignored: the connection goes direct.
extern "C" HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags);

// Resolves serverName and opens a TCP connection to it (or to the proxy that applies) before
// returning; the connect timeout is 30 s unless set otherwise. Only INTERNET_SERVICE_HTTP.
// userName and password, when given, are sent as basic authentication.
extern "C" HINTERNET InternetConnectA(HINTERNET internet, LPCSTR serverName, INTERNET_PORT port, LPCSTR userName,
                                      LPCSTR password, DWORD service, DWORD flags, DWORD_PTR context);

// verb: GET (also for NULL), HEAD or POST; anything else gives ERROR_INVALID_PARAMETER.
// version: NULL or "HTTP/1.1", or "HTTP/1.0". objectName is the path and query; bytes that may not
// appear in a URL (spaces, controls, non-ASCII) are percent-encoded.
extern "C" HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                                      LPCSTR referrer, LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context);

// Sends the request and returns once the status line and headers of the final response (after
// redirects) have arrived; the body then comes through InternetReadFile. headers are extra
// request header lines separated by CRLF; headersLength counts characters, (DWORD)-1 when
// NUL-terminated. optional is the POST body. One send per request handle.
extern "C" BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                                 DWORD optionalLength);
extern "C" BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional,
                                 DWORD optionalLength);

// Blocks until at least one byte of the body is there or the body has ended, then copies up to
// numberOfBytesToRead bytes. The end of the body is TRUE with *numberOfBytesRead = 0. The bytes
// that arrived before a failure (a body cut short, a stall past the receive timeout) are all
// delivered before the call that fails.
extern "C" BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD numberOfBytesToRead, LPDWORD numberOfBytesRead);

// Response headers of a sent request. Text is NUL-terminated; on success *bufferLength is its
// length without the NUL, when the buffer is too small ERROR_INSUFFICIENT_BUFFER and the bytes
// needed with it. index (optional) picks among repeated headers and is advanced.
extern "C" BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);

extern "C" BOOL InternetSetOptionA(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength);

// Closes any of the handles above and every handle opened under it. Safe to call from another
// thread while the handle is in use there: that call fails with ERROR_INTERNET_OPERATION_CANCELLED.
extern "C" BOOL InternetCloseHandle(HINTERNET handle);
namespace vantrel {
// An option of this layer's own for InternetSetOptionA, set like the timeouts above: the longest a
// request may take from HttpSendRequest to the last byte of its body, in milliseconds (0 or
// INFINITE for no limit). Past it the send or read fails with ERROR_INTERNET_TIMEOUT, after the
// bytes that did arrive, so a server that trickles a page cannot hold its client for ever.
constexpr DWORD kInternetOptionRequestTimeLimit = 0x56540001u;
constexpr DWORD kDefaultRequestTimeLimitMs = 30'000;

// An Internet, connection or request handle, closed (with the handles below it) with the owner.
using UniqueHinternet = UniqueAny<HINTERNET, InternetCloseHandle>;
}  // namespace vantrel
