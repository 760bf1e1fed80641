#include "platform/registry/transaction.h"

#include "platform/registry/store.h"

namespace vantrel {

RegistryTransaction::RegistryTransaction() : status_(ERROR_SUCCESS) {
  registry::Connection* c = nullptr;
  status_ = registry::ThreadConnection(c);
  if (status_ != ERROR_SUCCESS) return;
  auto scope = std::make_unique<registry::WriteScope>(*c);
  status_ = scope->Status();
  if (status_ == ERROR_SUCCESS) scope_ = std::move(scope);
}

// The scope rolls back unless it was committed.
RegistryTransaction::~RegistryTransaction() = default;

LSTATUS RegistryTransaction::Commit() {
  if (!scope_) return status_ == ERROR_SUCCESS ? ERROR_INVALID_FUNCTION : status_;
  status_ = scope_->Commit();
  scope_.reset();
  return status_;
}

RegistrySnapshot::RegistrySnapshot() : status_(ERROR_SUCCESS) {
  registry::Connection* c = nullptr;
  status_ = registry::ThreadConnection(c);
  if (status_ != ERROR_SUCCESS) return;
  auto scope = std::make_unique<registry::ReadScope>(*c);
  status_ = scope->Status();
  if (status_ == ERROR_SUCCESS) scope_ = std::move(scope);
}

RegistrySnapshot::~RegistrySnapshot() = default;

}  // namespace vantrel
