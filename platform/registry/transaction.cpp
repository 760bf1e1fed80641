#include "platform/registry/transaction.h"

#include "platform/registry/store.h"

namespace vantrel {

namespace {

// A scope on the thread's connection, kept in out only when it began; its status either way.
template <typename Scope>
LSTATUS Begin(std::unique_ptr<Scope>& out) {
  registry::Connection* c = nullptr;
  LSTATUS status = registry::ThreadConnection(c);
  if (status != ERROR_SUCCESS) return status;
  auto scope = std::make_unique<Scope>(*c);
  status = scope->Status();
  if (status == ERROR_SUCCESS) out = std::move(scope);
  return status;
}

}  // namespace

RegistryTransaction::RegistryTransaction() : status_(Begin(scope_)) {}

// The scope rolls back unless it was committed.
RegistryTransaction::~RegistryTransaction() = default;

LSTATUS RegistryTransaction::Commit() {
  if (!scope_) return status_ == ERROR_SUCCESS ? ERROR_INVALID_FUNCTION : status_;
  status_ = scope_->Commit();
  scope_.reset();
  return status_;
}

RegistrySnapshot::RegistrySnapshot() : status_(Begin(scope_)) {}

RegistrySnapshot::~RegistrySnapshot() = default;

}  // namespace vantrel
