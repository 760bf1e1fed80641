// sidebar: the desktop sidebar host for display plug-ins.
#include <csignal>
#include <iostream>

#include "host/app/cli.h"
#include "host/app/commands.h"
#include "host/app/runner.h"
#include "platform/com/com.h"

namespace {

using namespace vantrel::sidebar;

// COM for this thread, for as long as main runs.
class ComApartment {
 public:
  ComApartment() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    // Each successful CoInitializeEx, S_FALSE included, needs its own CoUninitialize; a failed one
    // must have none.
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  HRESULT Result() const { return hr_; }

 private:
  HRESULT hr_;
};

int RunSidebar(const Options& options) {
  if (options.command == Command::Help) {
    std::cout << UsageText();
    return 0;
  }
  // Declared before the store and the runner, so it is destroyed after them and COM outlasts
  // whatever they release.
  ComApartment com;
  if (FAILED(com.Result())) {
    std::cerr << "sidebar: cannot initialize COM: " << DescribeHresult(com.Result()) << "\n";
    return 1;
  }
  // Uninstall ends here without opening the store. A successful install goes on, so it also
  // reports a store that cannot be opened.
  if (options.command == Command::Install || options.command == Command::Uninstall) {
    const int code = InstallHost(options.command == Command::Install);
    if (code != 0 || options.command == Command::Uninstall) return code;
  }
  std::string error;
  auto store = Store::Open(Store::DefaultPath(), error);
  if (!store) {
    std::cerr << "sidebar: " << error << "\n";
    return 1;
  }
  switch (options.command) {
    case Command::Install:
      return 0;
    case Command::List:
      return ListStore(*store);
    case Command::Remove:
      return RemoveInstance(*store, options.removeName);
    // Commands without a case of their own, Add and Run among them, go on to the runner.
    default:
      break;
  }

  std::optional<InstanceRecord> added;
  if (options.command == Command::Add) {
    added = PrepareAdd(*store, options);
    if (!added) return 1;
  }
  std::vector<InstanceRecord> records;
  std::vector<std::string> leftOut;
  if (!store->Instances(records, &leftOut)) {
    std::cerr << "sidebar: " << store->Error() << "\n";
    return 1;
  }
  // The rows the store cannot serve are named; the others run.
  for (const std::string& line : leftOut) std::cerr << "sidebar: " << line << "\n";
  // Only Run narrows the list to one name. A row the store left out is not in records, so asking
  // for it also ends in this error, after the line that names it.
  if (options.command == Command::Run && !options.instance.empty()) {
    std::erase_if(records, [&](const InstanceRecord& record) { return record.name != options.instance; });
    if (records.empty()) {
      std::cerr << "sidebar: there is no instance named " << options.instance << "\n";
      return 1;
    }
  }
  // The added instance is handed over apart from the records read from the store.
  Runner runner(options, *store);
  return runner.Run(records, added);
}

}  // namespace

// Returns 2 for a command line that does not parse; the setup failures in RunSidebar return 1 for
// COM, the store or an unknown instance.
int main(int argc, char** argv) {
  // A closed output shows as EPIPE at the next write, so the sidebar can save before it stops.
  std::signal(SIGPIPE, SIG_IGN);
  Options options;
  std::string error;
  if (!ParseCommandLine(argc, argv, options, error)) {
    std::cerr << "sidebar: " << error << "\n";
    return 2;
  }
  return RunSidebar(options);
}
