// Several registry changes as one.
//
// A RegistryTransaction begins a transaction on the calling thread's connection to the store;
// every Reg* call the same thread makes while it lives joins it, and other threads and processes
// see none of the changes until Commit. Destroying it without Commit rolls every change back, so
// a failure part-way through a series (a registrar script that turns out malformed) changes
// nothing. Transactions nest: an inner one commits into the outer one, and an inner roll-back
// undoes only the inner changes. While one is open the thread keeps its store even if
// VANTREL_REGISTRY changes, and other writers wait until it ends, so keep it short.
// Fails: Status() and Commit() return ERROR_SUCCESS or the registry error code (the store could
// not be opened or locked, or the commit failed, in which case everything was rolled back).
#pragma once

#include <memory>

#include "platform/registry/registry.h"

namespace vantrel {

namespace registry {
class WriteScope;
}

class RegistryTransaction {
 public:
  RegistryTransaction();
  ~RegistryTransaction();
  RegistryTransaction(const RegistryTransaction&) = delete;
  RegistryTransaction& operator=(const RegistryTransaction&) = delete;

  // ERROR_SUCCESS when the transaction began.
  LSTATUS Status() const { return status_; }
  // Makes the changes visible (or hands them to the enclosing transaction). Once only.
  LSTATUS Commit();

 private:
  LSTATUS status_;
  std::unique_ptr<registry::WriteScope> scope_;
};

}  // namespace vantrel
