/*
 * Checks that changes made under a RegistryTransaction are kept by Commit and undone when the
 * object is destroyed without it, and that a RegistrySnapshot holds its thread's reads at one
 * moment. The Reg* calls take no transaction argument: an open transaction covers the calls its
 * own thread makes, so the C++ scopes in these tests decide what belongs to it. Status tells
 * whether it could begin and is checked before the work that relies on it. WriteClass supplies a
 * series of writes that can be made to fail at its last step.
 */
#include "platform/registry/transaction.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/registry/registry.h"
#include "tests/registry/private_registry.h"
#include "tests/registry/registry_helpers.h"

namespace {

using vantrel::RegistryTransaction;
using vantrel::UniqueHkey;
using vantrel::testing::CreateKey;
using vantrel::testing::KeyExists;
using vantrel::testing::ReadString;
using vantrel::testing::SetString;

class RegistryTransactions : public ::testing::Test {
 protected:
  vantrel::testing::PrivateRegistry registry_;
};

// A registrar-like series: two keys with values, then a step that may fail.
LSTATUS WriteClass(bool failAtTheEnd) {
  UniqueHkey progId = CreateKey(HKEY_CLASSES_ROOT, u"Vantrel.Test.1\\CLSID");
  LSTATUS status = SetString(progId.get(), nullptr, u"{00000000-0000-0000-0000-000000000001}");
  if (status != ERROR_SUCCESS) return status;
  UniqueHkey server = CreateKey(HKEY_CLASSES_ROOT, u"CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32");
  status = SetString(server.get(), nullptr, u"/lib/libtest.so");
  if (status != ERROR_SUCCESS) return status;
  // Deleting a key that does not exist fails with ERROR_FILE_NOT_FOUND. It comes last, so both
  // values are already written and there is something to undo.
  return failAtTheEnd ? RegDeleteKeyW(HKEY_CLASSES_ROOT, u"NoSuchKey") : ERROR_SUCCESS;
}

TEST_F(RegistryTransactions, CommitKeepsEveryChange) {
  RegistryTransaction transaction;
  ASSERT_EQ(transaction.Status(), ERROR_SUCCESS);
  ASSERT_EQ(WriteClass(false), ERROR_SUCCESS);
  ASSERT_EQ(transaction.Commit(), ERROR_SUCCESS);
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, u"CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32", nullptr),
            u"/lib/libtest.so");
  // The first Commit ended the transaction, so a second one has nothing to act on and is refused.
  EXPECT_EQ(transaction.Commit(), ERROR_INVALID_FUNCTION);
}

TEST_F(RegistryTransactions, AFailedSeriesWithoutCommitChangesNothing) {
  CreateKey(HKEY_CLASSES_ROOT, u"Before");
  {
    // The closing brace of this block destroys the transaction without a Commit, and that is what
    // undoes the changes.
    RegistryTransaction transaction;
    ASSERT_EQ(transaction.Status(), ERROR_SUCCESS);
    EXPECT_EQ(WriteClass(true), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, u"Vantrel.Test.1"));  // this thread sees its own changes
    // A deletion has to be undone as well: Before was there ahead of the transaction and must be
    // back after it.
    ASSERT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"Before"), ERROR_SUCCESS);
  }
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"Vantrel.Test.1"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"CLSID"));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, u"Before"));
}

TEST_F(RegistryTransactions, AnInnerRollbackUndoesOnlyTheInnerChanges) {
  RegistryTransaction outer;
  CreateKey(HKEY_CURRENT_USER, u"Outer");
  {
    // Nested in outer and left without a Commit, so Inner goes while Outer, written earlier,
    // stays.
    RegistryTransaction inner;
    ASSERT_EQ(inner.Status(), ERROR_SUCCESS);
    CreateKey(HKEY_CURRENT_USER, u"Inner");
  }
  {
    // Begins after the inner rollback, which shows that outer can still take further changes.
    RegistryTransaction kept;
    CreateKey(HKEY_CURRENT_USER, u"Kept");
    ASSERT_EQ(kept.Commit(), ERROR_SUCCESS);
  }
  ASSERT_EQ(outer.Commit(), ERROR_SUCCESS);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Outer"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Inner"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Kept"));
}

TEST_F(RegistryTransactions, AFailedCallInsideLeavesTheRestOfTheTransactionIntact) {
  RegistryTransaction transaction;
  UniqueHkey key = CreateKey(HKEY_CURRENT_USER, u"Partial");
  ASSERT_EQ(SetString(key.get(), u"a", u"1"), ERROR_SUCCESS);
  UniqueHkey bad;
  // The path holds two backslashes in a row and is refused. Only this call fails; the value
  // written before it is still there to commit.
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Partial\\\\Bad", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, bad.put(),
                            nullptr),
            ERROR_INVALID_PARAMETER);
  ASSERT_EQ(transaction.Commit(), ERROR_SUCCESS);
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, u"Partial", u"a"), u"1");
}

TEST_F(RegistryTransactions, ASnapshotReadsOneMomentWhileOthersWriteAndWritesNothingItself) {
  UniqueHkey key = CreateKey(HKEY_CURRENT_USER, u"Snap");
  ASSERT_EQ(SetString(key.get(), u"v", u"before"), ERROR_SUCCESS);
  {
    const vantrel::RegistrySnapshot snapshot;
    ASSERT_EQ(snapshot.Status(), ERROR_SUCCESS);
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, u"Snap", u"v"), u"before");
    // Runs on another thread because the snapshot binds only the thread that took it. The join
    // makes sure the write is finished before the reads below, so an unchanged value is due to the
    // snapshot and not to timing.
    std::thread([] {
      UniqueHkey other = CreateKey(HKEY_CURRENT_USER, u"Snap");
      EXPECT_EQ(SetString(other.get(), u"v", u"after"), ERROR_SUCCESS) << "others write while the snapshot reads";
      UniqueHkey added = CreateKey(HKEY_CURRENT_USER, u"Snap\\Added");
    }).join();
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, u"Snap", u"v"), u"before");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Snap\\Added"));
    // The same handle wrote a value before the snapshot began, so the refusal comes from the
    // snapshot and not from the handle's access.
    EXPECT_EQ(SetString(key.get(), u"mine", u"x"), ERROR_ACCESS_DENIED);
  }
  // With the snapshot gone, this thread sees what the other one wrote in the meantime.
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, u"Snap", u"v"), u"after");
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Snap\\Added"));
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, u"Snap", u"mine"), std::nullopt);

  RegistryTransaction transaction;
  // The transaction above is still open on this thread, so the temporary snapshot cannot begin and
  // says so through Status.
  EXPECT_EQ(vantrel::RegistrySnapshot().Status(), ERROR_INVALID_FUNCTION) << "not inside a transaction";
}

}  // namespace
