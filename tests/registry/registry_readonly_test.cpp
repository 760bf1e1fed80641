// A registry that cannot be written (its file or folder read-only, its disk full) is still read:
// classes are found, and every change is refused as such, with a line that names the file.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/debugout.h"
#include "platform/base/wstring.h"
#include "platform/com/apartment.h"
#include "platform/com/classes.h"
#include "platform/registry/registry.h"
#include "tests/registry/private_registry.h"
#include "tests/registry/registry_helpers.h"
#include "tests/sqlite/child_run.h"

namespace {

namespace fs = std::filesystem;
using vantrel::sqlite::testing::RunInChild;

// A class whose library has gone: found in the registry, CoGetClassObject says CO_E_DLLNOTFOUND.
constexpr GUID kClass = {0x3F5C2A10, 0x7B4D, 0x4E21, {0x9C, 0x8A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};
constexpr const char16_t* kClassKey = u"CLSID\\{3F5C2A10-7B4D-4E21-9C8A-112233445566}\\InprocServer32";

// Runs calls on a thread of their own, so that thread's connection to the store is closed, and
// the store's log folded back into the file, when they return.
template <typename Calls>
void OnOwnConnection(Calls calls) {
  std::thread(calls).join();
}

void Register() {
  OnOwnConnection([] {
    vantrel::UniqueHkey server = vantrel::testing::CreateKey(HKEY_CLASSES_ROOT, kClassKey);
    ASSERT_EQ(vantrel::testing::SetString(server.get(), nullptr, u"/nonexistent/libgone.so"), ERROR_SUCCESS);
    vantrel::UniqueHkey probe = vantrel::testing::CreateKey(HKEY_CURRENT_USER, u"Software\\Probe");
    ASSERT_EQ(vantrel::testing::SetString(probe.get(), u"v", u"stored"), ERROR_SUCCESS);
  });
}

// The value a writer commits just before it dies.
void WriteLate() {
  vantrel::UniqueHkey probe = vantrel::testing::CreateKey(HKEY_CURRENT_USER, u"Software\\Probe");
  vantrel::testing::SetString(probe.get(), u"late", u"in the log");
}

// What a process that cannot write the store finds: the values, the class, and how two changes
// are refused. One line, so a parent can compare it whole.
std::string Probe(const char16_t* valueName) {
  std::ostringstream out;
  const auto value = vantrel::testing::ReadString(HKEY_CURRENT_USER, u"Software\\Probe", valueName);
  out << "value=" << (value ? vantrel::WideToUtf8(*value) : "none");
  CoInitialize(nullptr);
  void* factory = nullptr;
  const HRESULT hr = CoGetClassObject(kClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &factory);
  out << " class=" << (hr == CO_E_DLLNOTFOUND ? "found" : hr == REGDB_E_CLASSNOTREG ? "CLASSNOTREG" : "other");
  CoUninitialize();
  vantrel::DebugOutputCapture lines;
  vantrel::UniqueHkey probe;
  out << " create=" << RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Probe\\New", 0, nullptr, 0, KEY_ALL_ACCESS,
                                        nullptr, probe.put(), nullptr);
  out << " set=" << vantrel::testing::SetString(HKEY_CURRENT_USER, u"Software", u"written");
  const char* file = std::getenv("VANTREL_REGISTRY");
  bool named = false;
  for (const std::string& line : lines.Lines())
    named = named || (line.find(file) != std::string::npos && line.find("reading only") != std::string::npos);
  out << " said=" << (named ? "yes" : "no");
  return out.str();
}

// The stored files of folder (the database and its log, not the log's index) with a digest of
// their bytes: what a reader must leave as it found.
std::vector<std::pair<std::string, std::size_t>> Stored(const fs::path& folder) {
  std::vector<std::pair<std::string, std::size_t>> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().string().ends_with("-shm")) continue;
    std::stringstream bytes;
    bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    files.emplace_back(entry.path().filename().string(), std::hash<std::string>()(bytes.str()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string Expected(const char* value) {
  return std::string("value=") + value + " class=found create=" + std::to_string(ERROR_ACCESS_DENIED) +
         " set=" + std::to_string(ERROR_ACCESS_DENIED) + " said=yes";
}

class ReadOnlyRegistry : public ::testing::Test {
 protected:
  vantrel::testing::PrivateRegistry registry_;
};

TEST_F(ReadOnlyRegistry, IsReadAndRefusesChangesAsAUserWhoCannotWriteIt) {
  struct Case {
    const char* name;
    mode_t fileMode;
    mode_t folderMode;
    bool logLeftBehind;  // a writer died after its commit, before the log went back into the file
  };
  const Case cases[] = {
      {"the file read-only", 0444, 0700, false},
      {"the folder read-only", 0600, 0500, false},
      {"file and folder read-only", 0444, 0500, false},
      {"all read-only, with a dead writer's log", 0444, 0500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = fs::path(registry_.Folder()) / c.name;
    fs::create_directories(folder);
    const std::string file = (folder / "registry.sqlite3").string();
    ::setenv("VANTREL_REGISTRY", file.c_str(), 1);
    Register();
    if (c.logLeftBehind) {
      // Exits without closing its connection, so its commit stays in the log.
      RunInChild([] {
        WriteLate();
        ::_exit(0);
        return std::string();
      });
      ASSERT_TRUE(fs::exists(file + "-wal"));
    }
    vantrel::sqlite::testing::GiveToUnprivileged(registry_.Folder());
    for (const auto& entry : fs::directory_iterator(folder)) ::chmod(entry.path().c_str(), c.fileMode);
    ::chmod(folder.c_str(), c.folderMode);
    const auto before = Stored(folder);

    const std::string report = RunInChild([&] {
      std::string why;
      if (!vantrel::sqlite::testing::BecomeUnprivileged(why)) return "skip: " + why;
      // The probe goes in the private folder above, which this user may write.
      if (!vantrel::sqlite::testing::PermissionsApply(registry_.Folder(), why)) return "skip: " + why;
      return Probe(c.logLeftBehind ? u"late" : u"v");
    });
    ::chmod(folder.c_str(), 0700);
    if (report.starts_with("skip: ")) GTEST_SKIP() << report.substr(6);
    EXPECT_EQ(report, Expected(c.logLeftBehind ? "in the log" : "stored"));
    // Files the reader made (an empty log) are no change to what is stored.
    auto after = Stored(folder);
    std::erase_if(after, [&](const auto& made) {
      return std::find_if(before.begin(), before.end(), [&](const auto& b) { return b.first == made.first; }) ==
                 before.end() &&
             fs::file_size(folder / made.first) == 0;
    });
    EXPECT_EQ(after, before) << "reading wrote to the store";
  }
}

TEST_F(ReadOnlyRegistry, WithItsLogButNotTheLogsIndexIsAFailureToReadNotAMissingClass) {
  const fs::path folder = registry_.Folder();
  Register();
  RunInChild([] {
    WriteLate();
    ::_exit(0);
    return std::string();
  });
  ASSERT_TRUE(fs::remove(registry_.File() + "-shm"));
  vantrel::sqlite::testing::GiveToUnprivileged(folder.string());
  ::chmod(folder.c_str(), 0500);
  const std::string report = RunInChild([&] {
    std::string why;
    if (!vantrel::sqlite::testing::BecomeUnprivileged(why)) return "skip: " + why;
    if (!vantrel::sqlite::testing::PermissionsApply(fs::temp_directory_path().string(), why)) return "skip: " + why;
    CoInitialize(nullptr);
    void* factory = nullptr;
    const HRESULT hr = CoGetClassObject(kClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &factory);
    CoUninitialize();
    // Reading the file without its log would show a registry from before the log's changes.
    return std::to_string(hr);
  });
  ::chmod(folder.c_str(), 0700);
  if (report.starts_with("skip: ")) GTEST_SKIP() << report.substr(6);
  EXPECT_EQ(report, std::to_string(HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED)));
}

TEST_F(ReadOnlyRegistry, OnAFullDiskIsReadAndRefusesChanges) {
  Register();
  const std::string source = registry_.File();
  const std::string mounted = registry_.Folder() + "/full";
  fs::create_directories(mounted);
  const std::string report = RunInChild([&] {
    // A small file system of this process's own, filled to the last byte.
    if (::unshare(CLONE_NEWNS) != 0) return std::string("skip: no mount namespace: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=512k") != 0)
      return std::string("skip: cannot mount a small file system: ") + std::strerror(errno);
    const std::string file = mounted + "/registry.sqlite3";
    std::error_code error;
    if (!fs::copy_file(source, file, error)) return "copy failed: " + error.message();
    ::setenv("VANTREL_REGISTRY", file.c_str(), 1);
    const int fill = ::open((mounted + "/fill").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::vector<char> block(4096, 0);
    while (::write(fill, block.data(), block.size()) > 0) {
    }
    ::close(fill);
    return Probe(u"v");
  });
  if (report.starts_with("skip: ")) GTEST_SKIP() << report.substr(6);
  EXPECT_EQ(report, Expected("stored"));
}

TEST_F(ReadOnlyRegistry, AStoreThatCannotBeOpenedIsReportedAsSuchNotAsAMissingClass) {
  ::setenv("VANTREL_REGISTRY", "/proc/vantrel/none/registry.sqlite3", 1);  // cannot be made
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  void* factory = nullptr;
  EXPECT_EQ(CoGetClassObject(kClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &factory),
            HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED));
  LPOLESTR progId = nullptr;
  EXPECT_EQ(ProgIDFromCLSID(kClass, &progId), HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED));
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"Vantrel.Nothing", &clsid), HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED));
  CoUninitialize();
}

}  // namespace
