// The running sidebar's link to its store while the interface runs, on a connection that never
// waits for another process's lock, so no save or check holds the interface thread up: a save
// that finds the store busy leaves its change pending (the runner tries again at the next tick),
// and the watch for other processes' changes asks, once a tick, the file's change counter (a
// cheap read) and reads the instances' revisions only when it has moved. A busy store answers
// "nothing yet"; the question is asked again at the next tick.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/app/instance.h"
#include "host/store/store.h"

namespace vantrel::sidebar {

class StoreSync {
 public:
  explicit StoreSync(std::string path) : path_(std::move(path)) {}

  // instance.SaveTo on the quick connection; kLocked also when that cannot be opened now.
  PluginInstance::Saved Save(PluginInstance& instance, std::string& error);

  struct Change {
    std::size_t index = 0;                // into the instances asked about
    std::optional<InstanceRecord> record;  // the stored instance now; none when it was removed
    std::string problem;                   // set instead when its stored row cannot be served
  };
  // What other processes have saved or removed among instances since the last answer, in the
  // order of instances; empty when nothing has, or when the store is busy (asked again later).
  std::vector<Change> Changes(const std::vector<std::unique_ptr<PluginInstance>>& instances);

  // The quick connection, opened on first use; null while it cannot be (error says why).
  Store* Quick(std::string& error);

 private:
  std::string path_;
  std::unique_ptr<Store> store_;
  std::optional<std::int64_t> version_;  // the change counter when last answered
};

}  // namespace vantrel::sidebar
