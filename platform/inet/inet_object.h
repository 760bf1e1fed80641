// The objects behind HINTERNET handles and the process-wide table of live handles.
//
// A handle is a number, never a pointer: a stale or made-up value finds nothing in the table
// instead of freed memory. The table holds one reference to each open object; every call that
// uses a handle holds another for its duration, so a close from another thread only drops the
// table's and the object dies with its last user.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/inet/inet.h"

namespace vantrel::inet {

enum class HandleKind { Session, Connection, Request };

constexpr DWORD kDefaultConnectTimeoutMs = 30'000;
constexpr DWORD kDefaultReceiveTimeoutMs = 30'000;

struct Timeouts {
  std::atomic<DWORD> connectMs{kDefaultConnectTimeoutMs};
  std::atomic<DWORD> receiveMs{kDefaultReceiveTimeoutMs};
  std::atomic<DWORD> requestMs{kDefaultRequestTimeLimitMs};

  void CopyFrom(const Timeouts& other) {
    connectMs = other.connectMs.load();
    receiveMs = other.receiveMs.load();
    requestMs = other.requestMs.load();
  }
  // The one a settable option names; null for an option that is not a timeout.
  std::atomic<DWORD>* ForOption(DWORD option);
};

// 0 and INFINITE both mean no limit.
constexpr bool IsLimited(DWORD milliseconds) { return milliseconds != 0 && milliseconds != INFINITE; }

class InetObject : public std::enable_shared_from_this<InetObject> {
 public:
  explicit InetObject(HandleKind kind);
  virtual ~InetObject() = default;
  InetObject(const InetObject&) = delete;
  InetObject& operator=(const InetObject&) = delete;

  HandleKind kind() const { return kind_; }
  HINTERNET handle() const { return handle_; }
  Timeouts& timeouts() { return timeouts_; }
  bool IsClosed() const;

  // Links child under this object, so that closing this closes it. False when this object is
  // already closed (the child must then not be handed out).
  bool AdoptChild(const std::shared_ptr<InetObject>& child);

  // Takes the handle out of the table, wakes any call blocked on the object and closes the
  // children. Idempotent; never waits for the blocked call to return.
  void Close();

 protected:
  // Makes a call blocked on this object return; called once, from any thread.
  virtual void Cancel() {}

 private:
  void ForgetChild(const InetObject* child);

  const HandleKind kind_;
  const HINTERNET handle_;
  Timeouts timeouts_;
  mutable std::mutex mutex_;
  bool closed_ = false;
  std::weak_ptr<InetObject> parent_;
  std::vector<std::weak_ptr<InetObject>> children_;
};

// Puts object into the table, making its handle valid. False if the object was closed meanwhile
// (its parent closed while it was being set up).
bool RegisterHandle(const std::shared_ptr<InetObject>& object);

// Takes handle out of the table; returns its object, or null if it was not there.
std::shared_ptr<InetObject> UnregisterHandle(HINTERNET handle);

// The live object behind handle, or null with the last error set: ERROR_INVALID_HANDLE for a
// value that is not an open handle, ERROR_INTERNET_INCORRECT_HANDLE_TYPE for another kind.
std::shared_ptr<InetObject> LookupHandle(HINTERNET handle, HandleKind kind);

// The live object behind handle, whatever its kind, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<InetObject> LookupAnyHandle(HINTERNET handle);

template <typename T>
std::shared_ptr<T> Lookup(HINTERNET handle) {
  return std::static_pointer_cast<T>(LookupHandle(handle, T::kKind));
}

}  // namespace vantrel::inet
