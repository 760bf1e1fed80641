// Several registry changes as one; reads that see one moment of the registry.
//
// A RegistryTransaction begins a transaction on the calling thread's connection to the store;
// every Reg* call the same thread makes while it lives joins it, and other threads and processes
// see none of the changes until Commit. Destroying it without Commit rolls every change back, so
// a failure part-way through a series (a registrar script that turns out malformed) changes
// nothing. Transactions nest: an inner one commits into the outer one, and an inner roll-back
// undoes only the inner changes. While one is open the thread keeps its store even if
// VANTREL_REGISTRY changes, and other writers wait until it ends, so keep it short.
// A RegistrySnapshot makes every Reg* read of the calling thread see the registry as it was when
// the snapshot began, until it ends, while other threads and processes go on writing; for
// walking many keys (a dump) without meeting a change half-way. Changes on the same thread fail
// while it lives (ERROR_ACCESS_DENIED); it may not begin inside a RegistryTransaction.
// Fails: Status() and Commit() return ERROR_SUCCESS or the registry error code (the store could
// not be opened or locked, or the commit failed, in which case everything was rolled back;
// ERROR_ACCESS_DENIED for a store open for reading only). A snapshot's Status() is ERROR_SUCCESS,
// ERROR_INVALID_FUNCTION inside a transaction, or ERROR_CANTREAD when the store stayed busy past
// its timeout or could not be read.
#pragma once

#include <memory>

#include "platform/registry/registry.h"

namespace vantrel {

namespace registry {
class WriteScope;
class ReadScope;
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
  // The scope first: the status is what beginning it answered.
  std::unique_ptr<registry::WriteScope> scope_;
  LSTATUS status_;
};

class RegistrySnapshot {
 public:
  RegistrySnapshot();
  ~RegistrySnapshot();
  RegistrySnapshot(const RegistrySnapshot&) = delete;
  RegistrySnapshot& operator=(const RegistrySnapshot&) = delete;

  LSTATUS Status() const { return status_; }

 private:
  std::unique_ptr<registry::ReadScope> scope_;
  LSTATUS status_;
};

}  // namespace vantrel
