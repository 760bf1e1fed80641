// The runner's side of the store: saves, refused settings, and other processes' changes.
#include <iostream>

#include "host/app/runner.h"

namespace vantrel::sidebar {

void Runner::Save(PluginInstance& instance) {
  std::string error;
  switch (looping_ ? sync_.Save(instance, error) : instance.SaveTo(store_, error)) {
    case PluginInstance::Saved::kUnchanged:
    case PluginInstance::Saved::kWritten:
      instance.SetSavePending(false);
      return;
    case PluginInstance::Saved::kLocked:
      if (!looping_) break;
      // Said once; the next ticks try again, and the exit waits for the store as long as it may.
      if (!instance.SavePending()) std::cerr << "sidebar: " << error << "; the change is saved once it is free\n";
      instance.SetSavePending(true);
      return;
    case PluginInstance::Saved::kChanged:
      // The next tick shows the stored settings again.
      instance.SetSavePending(false);
      error += "; this sidebar's change is not saved";
      break;
    case PluginInstance::Saved::kFailed:
      break;
  }
  std::cerr << "sidebar: " << error << "\n";
  exitCode_ = 1;
}

void Runner::Sync() {
  for (auto& instance : instances_)
    if (instance->SavePending()) Save(*instance);
  const std::vector<StoreSync::Change> changes = sync_.Changes(instances_);
  // From the back, so that dropping one leaves the others' indexes as they were.
  for (auto change = changes.rbegin(); change != changes.rend(); ++change) Apply(*change);
}

void Runner::Apply(const StoreSync::Change& change) {
  PluginInstance& old = *instances_[change.index];
  const std::string name = old.Name();
  if (old.SavePending()) {
    std::cerr << "sidebar: " << name << ": another process saved its settings before this sidebar could save "
              << "its change; that change is lost and the instance shows the stored settings\n";
    exitCode_ = 1;
  }
  // The menu, the details and the rows shown may belong to the instance that goes.
  commands_.Release();
  views_.clear();
  changed_ = true;
  old.Stop();
  Outcome outcome;
  outcome.event = "store";
  outcome.command = "reload";
  std::unique_ptr<PluginInstance> fresh;
  std::string error;
  if (!change.problem.empty()) {
    outcome.ok = false;
    outcome.result = name + ": no longer shown: " + change.problem;
  } else if (!change.record) {
    outcome.result = name + ": removed from the store by another process; no longer shown";
  } else if (!(fresh = PluginInstance::Start(*change.record, *this, error))) {
    outcome.ok = false;
    outcome.result = name + ": saved by another process, and cannot start again: " + error;
  } else {
    outcome.result = name + ": shown again as another process saved it";
  }
  if (fresh) {
    fresh->NotifyDisplayState(state_);
    std::string ignored;  // a busy store gets the note when the instance next starts
    if (Store* store = sync_.Quick(ignored)) ReportRefusal(*fresh, *store);
    instances_[change.index] = std::move(fresh);
  } else {
    if (!outcome.ok) std::cerr << "sidebar: " << outcome.result << "\n";
    instances_.erase(instances_.begin() + static_cast<std::ptrdiff_t>(change.index));
  }
  Finish(std::move(outcome));
}

void Runner::ReportRefusal(PluginInstance& instance, Store& store) {
  if (!instance.HoldsRefusedSettings()) return;
  const std::string why = DescribeHresult(instance.LoadResult());
  Outcome outcome = Refused("load", instance.Name() + ": the plug-in refused its settings (" + why +
                                        "); the store keeps them as they are until this instance's settings are "
                                        "changed");
  std::cerr << "sidebar: " << outcome.result << "\n";
  if (!store.NoteRefusal(instance.Name(), instance.Revision(), why))
    std::cerr << "sidebar: " << instance.Name() << ": " << store.Error() << "\n";
  status_ = std::move(outcome);
  changed_ = true;
}

}  // namespace vantrel::sidebar
