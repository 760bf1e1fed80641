#include "platform/inet/inet_object.h"

#include <algorithm>
#include <unordered_map>

namespace vantrel::inet {
namespace {

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<HINTERNET, std::shared_ptr<InetObject>> live;
};

HandleTable& Table() {
  // Leaked on purpose: handles still open at exit must not be torn down under other threads.
  static auto* table = new HandleTable;
  return *table;
}

// Values are never reused within a process, so a closed handle stays invalid for good. They start
// high and step by 4 so that they look like nothing else (not a small integer, not a pointer).
HINTERNET NextHandleValue() {
  static std::atomic<std::uintptr_t> next{0x00CC0004};
  return reinterpret_cast<HINTERNET>(next.fetch_add(4));
}

}  // namespace

std::atomic<DWORD>* Timeouts::ForOption(DWORD option) {
  switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
      return &connectMs;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
      return &receiveMs;
    case kInternetOptionRequestTimeLimit:
      return &requestMs;
    default:
      return nullptr;
  }
}

InetObject::InetObject(HandleKind kind) : kind_(kind), handle_(NextHandleValue()) {}

bool InetObject::IsClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool InetObject::AdoptChild(const std::shared_ptr<InetObject>& child) {
  {
    // Set before the child becomes visible to a closing thread through children_.
    std::lock_guard childLock(child->mutex_);
    child->parent_ = weak_from_this();
  }
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  std::erase_if(children_, [](const std::weak_ptr<InetObject>& c) { return c.expired(); });
  children_.push_back(child);
  return true;
}

void InetObject::ForgetChild(const InetObject* child) {
  std::lock_guard lock(mutex_);
  std::erase_if(children_, [child](const std::weak_ptr<InetObject>& c) {
    auto alive = c.lock();
    return !alive || alive.get() == child;
  });
}

void InetObject::Close() {
  std::vector<std::weak_ptr<InetObject>> children;
  std::shared_ptr<InetObject> parent;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    children.swap(children_);
    parent = parent_.lock();
  }
  (void)UnregisterHandle(handle_);
  Cancel();
  for (auto& weak : children)
    if (auto child = weak.lock()) child->Close();
  if (parent) parent->ForgetChild(this);
}

bool RegisterHandle(const std::shared_ptr<InetObject>& object) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  // Checked under the table lock: a Close that starts after this point finds the handle there.
  if (object->IsClosed()) return false;
  table.live.emplace(object->handle(), object);
  return true;
}

std::shared_ptr<InetObject> UnregisterHandle(HINTERNET handle) {
  HandleTable& table = Table();
  std::shared_ptr<InetObject> object;
  {
    std::lock_guard lock(table.mutex);
    auto it = table.live.find(handle);
    if (it == table.live.end()) return nullptr;
    object = std::move(it->second);
    table.live.erase(it);
  }
  return object;
}

std::shared_ptr<InetObject> LookupAnyHandle(HINTERNET handle) {
  std::shared_ptr<InetObject> object;
  {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.live.find(handle);
    if (it != table.live.end()) object = it->second;
  }
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

std::shared_ptr<InetObject> LookupHandle(HINTERNET handle, HandleKind kind) {
  std::shared_ptr<InetObject> object = LookupAnyHandle(handle);
  if (!object) return nullptr;
  if (object->kind() != kind) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return object;
}

}  // namespace vantrel::inet
