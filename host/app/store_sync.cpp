/*
 * Saves instances to the store and finds what other processes changed there, both over one
 * connection that Quick opens. Changes compares the store's change counter with the last one
 * answered, then each instance's revision with the stored one. The counter is remembered only
 * after a complete answer.
 */
#include "host/app/store_sync.h"

#include <algorithm>

namespace vantrel::sidebar {

Store* StoreSync::Quick(std::string& error) {
  // A failed open leaves store_ null, so the next call tries again.
  if (!store_) store_ = Store::Open(path_, error, 0);
  return store_.get();
}

PluginInstance::Saved StoreSync::Save(PluginInstance& instance, std::string& error) {
  std::string why;
  Store* store = Quick(why);
  if (store == nullptr) {
    error = instance.Name() + ": " + why;
    return PluginInstance::Saved::kLocked;
  }
  return instance.SaveTo(*store, error);
}

std::vector<StoreSync::Change> StoreSync::Changes(const std::vector<std::unique_ptr<PluginInstance>>& instances) {
  std::string ignored;  // a connection that cannot open now is tried again next time
  Store* store = Quick(ignored);
  std::int64_t version = 0;
  // version_ is empty at first, so the first call always goes on to compare revisions.
  if (store == nullptr || !store->DataVersion(version) || version == version_) return {};
  std::vector<std::pair<std::string, std::int64_t>> revisions;
  if (!store->Revisions(revisions)) return {};
  std::vector<Change> changes;
  for (std::size_t i = 0; i < instances.size(); ++i) {
    const PluginInstance& instance = *instances[i];
    const auto stored = std::find_if(revisions.begin(), revisions.end(),
                                     [&](const auto& revision) { return revision.first == instance.Name(); });
    // An instance with no stored revision falls through with no record, which reports it as
    // removed.
    if (stored != revisions.end() && stored->second == instance.Revision()) continue;
    Change change;
    change.index = i;
    if (stored != revisions.end()) {
      InstanceRecord record;
      bool found = false;
      if (store->FindInstance(instance.Name(), record, found)) {
        // A row removed since the revisions were read also ends up without a record.
        if (found) change.record = std::move(record);
      } else if (store->Failure() == StoreFailure::kLimit) {
        change.problem = store->Error();
      } else {
        return {};  // busy: the counter stays unanswered, so all of it is asked again
      }
    }
    changes.push_back(std::move(change));
  }
  // This version was read before the revisions, so a save that lands in between moves the counter
  // past it and is looked at next time.
  version_ = version;
  return changes;
}

}  // namespace vantrel::sidebar
