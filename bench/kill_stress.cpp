// kill -9 against the two stores: RUNS times, a child re-registers a server in the registry and
// saves a sidebar instance's settings, over and over, and is killed with SIGKILL at a random
// moment; then both files must open, pass SQLite's integrity check and hold one whole state: the
// registration of one round in every key, settings of one round in every byte, and nothing
// older than what the child had reported as saved. Prints "K of RUNS intact"; exits 1 unless
// all are. Not a test of the suite: scripts/kill_stress.sh builds and runs it.
//   kill-stress [RUNS] [FOLDER]    FOLDER (a new temporary one by default) keeps the stores
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/store/store.h"
#include "platform/base/wstring.h"
#include "platform/registry/registry.h"
#include "platform/registry/transaction.h"
#include "tests/sqlite/fault_vfs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr const char16_t* kClassKey = u"CLSID\\{7A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}";
constexpr const char16_t* kClsid = u"{7A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}";
constexpr std::size_t kSettingsBytes = 6000;

std::u16string Wide(long round) { return vantrel::Utf8ToWide(std::to_string(round)); }

LSTATUS SetText(const std::u16string& path, const char16_t* name, const std::u16string& text) {
  vantrel::UniqueHkey key;
  LSTATUS status =
      RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
  if (status == ERROR_SUCCESS)
    status = RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  return status;
}

std::optional<std::u16string> GetText(const std::u16string& path, const char16_t* name) {
  char16_t buffer[512];
  DWORD bytes = sizeof buffer;
  if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return std::u16string(buffer);
}

// What a server's re-registration writes for round: its class keys afresh, the ProgID of the
// round before it gone, the new one made.
LSTATUS Register(long round) {
  vantrel::RegistryTransaction transaction;
  LSTATUS status = transaction.Status();
  const std::u16string r = Wide(round);
  const std::u16string server = std::u16string(kClassKey) + u"\\InprocServer32";
  if (status == ERROR_SUCCESS) status = RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey);
  if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  if (status == ERROR_SUCCESS)
    status = RegDeleteTreeW(HKEY_CLASSES_ROOT, (u"Vantrel.Stress." + Wide(round - 1)).c_str());
  if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  if (status == ERROR_SUCCESS) status = SetText(kClassKey, nullptr, u"Stress " + r);
  if (status == ERROR_SUCCESS) status = SetText(server, nullptr, u"/lib/libstress" + r + u".so");
  if (status == ERROR_SUCCESS) status = SetText(server, u"ThreadingModel", u"Apartment");
  if (status == ERROR_SUCCESS)
    status = SetText(std::u16string(kClassKey) + u"\\ProgID", nullptr, u"Vantrel.Stress." + r);
  if (status == ERROR_SUCCESS) status = SetText(u"Vantrel.Stress." + r + u"\\CLSID", nullptr, kClsid);
  return status == ERROR_SUCCESS ? transaction.Commit() : status;
}

// The round whose registration the registry holds, or nullopt (with why) when it is not whole.
std::optional<long> RegisteredRound(std::string& why) {
  const auto name = GetText(kClassKey, nullptr);
  if (!name || !name->starts_with(u"Stress ")) {
    why = "the class has no name";
    return std::nullopt;
  }
  const long round = std::strtol(vantrel::WideToUtf8(name->substr(7)).c_str(), nullptr, 10);
  const std::u16string r = Wide(round);
  const std::u16string server = std::u16string(kClassKey) + u"\\InprocServer32";
  if (GetText(server, nullptr) != u"/lib/libstress" + r + u".so" ||
      GetText(server, u"ThreadingModel") != u"Apartment" ||
      GetText(std::u16string(kClassKey) + u"\\ProgID", nullptr) != u"Vantrel.Stress." + r ||
      GetText(u"Vantrel.Stress." + r + u"\\CLSID", nullptr) != kClsid) {
    why = "the registration of round " + std::to_string(round) + " is not whole";
    return std::nullopt;
  }
  vantrel::UniqueHkey older;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, (u"Vantrel.Stress." + Wide(round - 1)).c_str(), 0, KEY_READ, older.put()) ==
      ERROR_SUCCESS) {
    why = "the ProgID of round " + std::to_string(round - 1) + " outlived it";
    return std::nullopt;
  }
  return round;
}

// Settings of one round: the round in the first eight bytes, its low byte in all the others.
Bytes SettingsOf(long round) {
  Bytes bytes(kSettingsBytes, static_cast<std::uint8_t>(round & 0xFF));
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(static_cast<unsigned long>(round) >> (8 * i));
  return bytes;
}

std::optional<long> RoundOf(const Bytes& bytes) {
  if (bytes.size() != kSettingsBytes) return std::nullopt;
  unsigned long round = 0;
  for (int i = 0; i < 8; ++i) round |= static_cast<unsigned long>(bytes[i]) << (8 * i);
  if (bytes != SettingsOf(static_cast<long>(round))) return std::nullopt;
  return static_cast<long>(round);
}

// The child: both saves, one after the other, until killed; a line after each commit.
int Child(const std::string& storePath) {
  std::string error;
  auto store = vantrel::sidebar::Store::Open(storePath, error);
  if (!store) {
    std::fprintf(stderr, "kill-stress child: %s\n", error.c_str());
    return 1;
  }
  std::string why;
  long round = RegisteredRound(why).value_or(0);
  std::vector<vantrel::sidebar::InstanceRecord> instances;
  long saved = 0;
  if (store->Instances(instances) && instances.size() == 1) saved = RoundOf(instances[0].settings).value_or(0);
  // Where it starts from: what the stores held before its first save.
  std::printf("ready %ld %ld\n", round, saved);
  std::fflush(stdout);
  while (true) {
    ++round;
    if (const LSTATUS status = Register(round); status != ERROR_SUCCESS) {
      std::fprintf(stderr, "kill-stress child: registering round %ld failed with %ld\n", round,
                   static_cast<long>(status));
      return 1;
    }
    std::printf("r %ld\n", round);
    std::fflush(stdout);
    if (!store->SaveSettings("panel", SettingsOf(round))) {
      std::fprintf(stderr, "kill-stress child: %s\n", store->Error().c_str());
      return 1;
    }
    std::printf("s %ld\n", round);
    std::fflush(stdout);
  }
}

struct Reported {
  long registered = 0;
  long saved = 0;
  bool ready = false;
};

// Runs one child, kills it after delayMs, and collects what it reported.
bool RunAndKill(const std::string& self, const std::string& storePath, int delayMs, Reported& reported) {
  int pipe[2];
  if (::pipe(pipe) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe[0]);
  std::vector<std::string> args = {self, "--child", storePath};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  if (spawned != 0) {
    ::close(pipe[0]);
    return false;
  }
  FILE* out = ::fdopen(pipe[0], "r");
  char line[64];
  // Ready first, so the kill lands among the saves rather than in the start-up.
  if (std::fgets(line, sizeof line, out) != nullptr &&
      std::sscanf(line, "ready %ld %ld", &reported.registered, &reported.saved) == 2)
    reported.ready = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  ::kill(pid, SIGKILL);
  while (std::fgets(line, sizeof line, out) != nullptr) {
    long round = 0;
    if (std::sscanf(line, "r %ld", &round) == 1) reported.registered = round;
    if (std::sscanf(line, "s %ld", &round) == 1) reported.saved = round;
  }
  std::fclose(out);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Both stores after a kill: whole, and each at the last round the child reported as saved there
// or at the one it was saving.
bool Intact(const std::string& registryPath, const std::string& storePath, const Reported& reported,
            long& registered, long& saved, std::string& why) {
  for (const std::string* path : {&registryPath, &storePath}) {
    if (const std::string verdict = vantrel::sqlite::testing::IntegrityOf(*path); verdict != "ok") {
      why = *path + ": integrity check says " + verdict;
      return false;
    }
  }
  // On a thread of its own, so its connection closes (and folds the log back) before the next run.
  std::optional<long> round;
  std::thread([&] { round = RegisteredRound(why); }).join();
  if (!round) return false;
  if (*round < reported.registered || *round > reported.registered + 1 || *round < registered) {
    why = "the registry holds round " + std::to_string(*round) + " after the child reported " +
          std::to_string(reported.registered);
    return false;
  }
  registered = *round;
  std::string error;
  auto store = vantrel::sidebar::Store::Open(storePath, error);
  std::vector<vantrel::sidebar::InstanceRecord> instances;
  if (!store || !store->Instances(instances) || instances.size() != 1) {
    why = "the sidebar store: " + (store ? store->Error() : error);
    return false;
  }
  // A round's settings are saved after its registration, and a child starting where the last
  // one was killed between the two skips to the next round's settings: they lie between the
  // last reported save and the registration the registry holds.
  const std::optional<long> settings = RoundOf(instances[0].settings);
  if (!settings || *settings < reported.saved || *settings > *round || *settings < saved) {
    why = "the sidebar store holds settings " + (settings ? "of round " + std::to_string(*settings) : "of no round") +
          " after the child reported " + std::to_string(reported.saved);
    return false;
  }
  saved = *settings;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2]);
  const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 400;
  if (runs <= 0 || argc > 3) {
    std::fprintf(stderr, "usage: kill-stress [RUNS] [FOLDER]\n");
    return 2;
  }
  std::string folder;
  if (argc == 3) {
    folder = argv[2];
    fs::create_directories(folder);
  } else {
    std::string pattern = (fs::temp_directory_path() / "vantrel-kill-stress-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    folder = pattern;
  }
  const std::string registryPath = folder + "/registry.sqlite3";
  const std::string storePath = folder + "/sidebar.db";
  ::setenv("VANTREL_REGISTRY", registryPath.c_str(), 1);
  const std::string self = fs::read_symlink("/proc/self/exe").string();

  {
    std::string error;
    auto store = vantrel::sidebar::Store::Open(storePath, error);
    if (!store || !store->AddInstance("panel", "{1}", SettingsOf(0))) {
      std::fprintf(stderr, "kill-stress: cannot set up %s: %s\n", storePath.c_str(),
                   store ? store->Error().c_str() : error.c_str());
      return 1;
    }
  }

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delayMs(0, 30);
  long intact = 0, registered = 0, saved = 0;
  for (long run = 1; run <= runs; ++run) {
    Reported reported;
    if (!RunAndKill(self, storePath, delayMs(random), reported) || !reported.ready) {
      std::fprintf(stderr, "kill-stress: run %ld: the child did not run until killed\n", run);
      continue;
    }
    std::string why;
    if (Intact(registryPath, storePath, reported, registered, saved, why)) {
      ++intact;
    } else {
      std::fprintf(stderr, "kill-stress: run %ld: %s\n", run, why.c_str());
    }
  }
  std::printf("%ld of %ld intact (registry at round %ld, settings at round %ld, in %s)\n", intact, runs, registered,
              saved, folder.c_str());
  if (argc < 3) fs::remove_all(folder);
  return intact == runs ? 0 : 1;
}
