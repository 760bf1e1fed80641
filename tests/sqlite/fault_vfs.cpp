/*
 * Puts a shim in front of SQLite's default VFS that can make a chosen write or sync fail. Open
 * lays a ShimFile header before the real file's storage and installs kMethods, whose functions
 * forward to the real file; only Write and Sync first ask Fails whether to return an error. Arm
 * and Disarm steer Fails through the globals below, so a FaultVfs object holds no state of its
 * own. ForEachFaultPoint repeats an operation with the fault one call later each time, until the
 * operation finishes without meeting it.
 */
#include "tests/sqlite/fault_vfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vantrel::sqlite::testing {

namespace {

// The shim's state is process-wide: SQLite calls the VFS through plain function pointers.
sqlite3_vfs* g_real = nullptr;
// SQLite keeps the pointer it is given at registration, so this needs static storage.
sqlite3_vfs g_shim;
std::atomic<bool> g_armed{false};
std::atomic<Failure> g_failure{Failure::kIoErrorOnce};
std::atomic<long> g_at{0};
std::atomic<long> g_counted{0};
std::atomic<bool> g_fired{false};
// Raised by Open and lowered by Close; the destructor requires it to be back at zero.
std::atomic<int> g_openFiles{0};

// The shim's file: its own header, then the real file in the rest of szOsFile.
struct ShimFile {
  // Must stay first: SQLite treats the whole ShimFile as a sqlite3_file and looks for pMethods
  // here.
  sqlite3_file base;
  // Points into the same allocation, just behind this header, so it is not freed separately.
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file)->real; }

// Counts one write (or sync) and says whether it is to fail.
bool Fails(bool isWrite) {
  if (!g_armed.load()) return false;
  const Failure failure = g_failure.load();
  // Syncs are left out of the count for a full disk, so the chosen number then means writes alone.
  if (failure == Failure::kDiskFull && !isWrite) return false;
  const long n = ++g_counted;
  const long at = g_at.load();
  // With at = 3, kIoErrorOnce fails the third call and lets the fourth through, while kDiskFull
  // fails writes 3, 4, 5 and so on.
  if (n == at || (failure == Failure::kDiskFull && n > at)) {
    g_fired = true;
    return true;
  }
  return false;
}

int Close(sqlite3_file* file) {
  const int rc = Real(file)->pMethods->xClose(Real(file));
  --g_openFiles;
  return rc;
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  // A failed write returns before the real file is touched, so none of its bytes land.
  if (Fails(true)) return g_failure.load() == Failure::kDiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
  return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
// Truncation is forwarded without being counted, so it is not a fault point.
int Truncate(sqlite3_file* file, sqlite3_int64 size) { return Real(file)->pMethods->xTruncate(Real(file), size); }
int Sync(sqlite3_file* file, int flags) {
  if (Fails(false)) return SQLITE_IOERR_FSYNC;
  return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

// The entries follow the field order of sqlite3_io_methods. The leading 3 is the version, which
// tells SQLite that the shared-memory and fetch methods are present.
const sqlite3_io_methods kMethods = {
    3,        Close,   Read,       Write,    Truncate,  Sync,       FileSize,   Lock,  Unlock, CheckReservedLock,
    FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(file);
  // This space exists because the constructor adds the header's size to szOsFile.
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
  // SQLite closes a file whose methods are set, even when the open failed.
  if (shim->real->pMethods == nullptr) {
    // Null methods tell SQLite not to call Close, so the open count is rightly left alone.
    shim->base.pMethods = nullptr;
    return rc;
  }
  // kMethods promises version 3 for each file, so a real file with fewer methods would lead to
  // calls through fields it does not have.
  if (shim->real->pMethods->iVersion < 3) {
    std::fprintf(stderr, "fault VFS: the default VFS's files lack version 3 methods\n");
    std::abort();
  }
  shim->base.pMethods = &kMethods;
  // Counted even when rc is an error, because SQLite will still call Close on this file.
  ++g_openFiles;
  return rc;
}

// This and the following functions pass g_real in place of the shim, since the default VFS may
// look into its own structure.
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return g_real->xFullPathname(g_real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void DlError(sqlite3_vfs*, int size, char* out) { g_real->xDlError(g_real, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return g_real->xDlSym(g_real, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { g_real->xDlClose(g_real, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return g_real->xRandomness(g_real, size, out); }
int Sleep(sqlite3_vfs*, int micros) { return g_real->xSleep(g_real, micros); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return g_real->xGetLastError(g_real, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }
int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
  return g_real->xSetSystemCall(g_real, name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name) { return g_real->xGetSystemCall(g_real, name); }
const char* NextSystemCall(sqlite3_vfs*, const char* name) { return g_real->xNextSystemCall(g_real, name); }

}  // namespace

const char* FailureName(Failure failure) {
  return failure == Failure::kDiskFull ? "the disk fills up" : "one write or sync fails";
}

FaultVfs::FaultVfs() {
  g_real = sqlite3_vfs_find(nullptr);
  // The 64-bit clock needs version 2 and the system-call functions version 3, and the shim
  // forwards to both.
  if (g_real == nullptr || g_real->iVersion < 3) {
    std::fprintf(stderr, "fault VFS: no default VFS of version 3\n");
    std::abort();
  }
  g_shim = sqlite3_vfs{};
  g_shim.iVersion = 3;
  // SQLite allocates this many bytes per file: a 16-byte header before a real file of 120 bytes
  // would give 136.
  g_shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
  g_shim.mxPathname = g_real->mxPathname;
  g_shim.zName = "vantrel-fault";
  g_shim.xOpen = Open;
  g_shim.xDelete = Delete;
  g_shim.xAccess = Access;
  g_shim.xFullPathname = FullPathname;
  g_shim.xDlOpen = DlOpen;
  g_shim.xDlError = DlError;
  g_shim.xDlSym = DlSym;
  g_shim.xDlClose = DlClose;
  g_shim.xRandomness = Randomness;
  g_shim.xSleep = Sleep;
  g_shim.xCurrentTime = CurrentTime;
  g_shim.xGetLastError = GetLastError;
  g_shim.xCurrentTimeInt64 = CurrentTimeInt64;
  g_shim.xSetSystemCall = SetSystemCall;
  g_shim.xGetSystemCall = GetSystemCall;
  g_shim.xNextSystemCall = NextSystemCall;
  Disarm();
  // The 1 makes the shim the default. Registration comes last, when its fields are filled in.
  sqlite3_vfs_register(&g_shim, 1);
}

FaultVfs::~FaultVfs() {
  Disarm();
  if (g_openFiles.load() != 0) {
    // A connection would go on calling through a VFS that is gone.
    std::fprintf(stderr, "fault VFS: %d files still open through the shim\n", g_openFiles.load());
    std::abort();
  }
  sqlite3_vfs_unregister(&g_shim);
  // Registering a VFS again with 1 is how SQLite makes an already known one the default.
  sqlite3_vfs_register(g_real, 1);
}

void FaultVfs::Arm(Failure failure, long at) {
  // Counting is off while the values change and comes on last, so a call on another thread does
  // not meet a new fault with the old count.
  g_armed = false;
  g_failure = failure;
  g_at = at;
  g_counted = 0;
  g_fired = false;
  g_armed = true;
}

// The count and the fired flag are kept, so they can still be read afterwards.
void FaultVfs::Disarm() { g_armed = false; }

bool FaultVfs::Fired() const { return g_fired.load(); }

long FaultVfs::Counted() const { return g_counted.load(); }

long ForEachFaultPoint(const std::string& what, const std::function<bool(long n)>& attempt, long limit) {
  long fired = 0;
  // An operation with five fault points fires in attempts 1 to 5; attempt 6 returns false, which
  // ends the loop with a result of 5.
  for (long n = 1; n <= limit && attempt(n); ++n) {
    ++fired;
    // A fatal assertion only leaves the function it is in, so the loop has to look for it and
    // stop.
    if (::testing::Test::HasFatalFailure()) break;
    if (n == limit) ADD_FAILURE() << what << ": still met its fault after " << limit << " writes and syncs";
  }
  ::testing::Test::RecordProperty("fault points: " + what, std::to_string(fired));
  return fired;
}

std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  // Without the create flag, a missing file is an open error instead of a new empty database that
  // would pass the check.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
      // The text belongs to the statement, so it is copied before the finalize below. A damaged
      // file may give several rows, of which the first is returned.
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    } else {
      verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
  }
  // A failed open can still leave a handle to release, and closing null does nothing.
  sqlite3_close(db);
  return verdict;
}

}  // namespace vantrel::sqlite::testing
