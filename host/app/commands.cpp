/*
 * Loads the host library to register or unregister the sidebar's classes, and reads or changes the
 * store for the other commands. Results go to standard output only once the work has succeeded.
 * PrepareAdd writes nothing: it turns the user's plug-in and name into a record that passes the
 * store's checks, for AddInstance to write later. The store's calls return false for a failure of
 * the store itself, with the text in Error(), while a missing plug-in or instance comes back
 * through a separate flag.
 */
#include "host/app/commands.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <set>

#include "host/app/instance.h"
#include "platform/base/unique_any.h"
#include "platform/base/wstring.h"
#include "platform/com/com.h"

#ifndef VANTREL_SIDEBAR_HOST_LIBRARY
#define VANTREL_SIDEBAR_HOST_LIBRARY "libVantrelSidebarHost.so"
#endif

namespace vantrel::sidebar {

namespace {

// The host library sits in ../lib beside the executable's folder, as the build lays it out.
std::string HostLibraryPath() {
  // The link names the running executable, so the result doesn't depend on the current folder:
  // /opt/app/bin/sidebar gives /opt/app/lib/ and the library's name. When the link can't be read,
  // the name alone is returned, and dlopen searches the loader's own path for a name without a
  // slash.
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return VANTREL_SIDEBAR_HOST_LIBRARY;
  return (self.parent_path().parent_path() / "lib" / VANTREL_SIDEBAR_HOST_LIBRARY).string();
}

// A library of dlopen's, closed with the owner.
using UniqueLibrary = UniqueAny<void*, dlclose>;

}  // namespace

int InstallHost(bool install) {
  const std::string path = HostLibraryPath();
  // RTLD_NOW resolves the library's functions at load, so a missing one is reported here and not
  // halfway through registration. The owner keeps the library loaded until this function returns,
  // which the call through run needs.
  UniqueLibrary library(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!library) {
    std::cerr << "sidebar: cannot load the host library " << path << ": " << dlerror() << "\n";
    return 1;
  }
  const char* entry = install ? "DllRegisterServer" : "DllUnregisterServer";
  // The cast is unchecked: both entry points must take no arguments and return an HRESULT.
  auto run = reinterpret_cast<HRESULT (*)()>(dlsym(library.get(), entry));
  if (run == nullptr) {
    std::cerr << "sidebar: " << path << " has no " << entry << "\n";
    return 1;
  }
  const HRESULT hr = run();
  if (FAILED(hr)) {
    std::cerr << "sidebar: " << (install ? "installing" : "uninstalling") << " the sidebar's classes failed: "
              << DescribeHresult(hr) << "\n";
    return 1;
  }
  std::cout << (install ? "installed" : "uninstalled") << " the sidebar's classes (" << path << ")\n";
  return 0;
}

int ListStore(Store& store) {
  std::vector<DisplayPlugin> plugins;
  std::vector<InstanceRecord> instances;
  std::vector<std::string> pluginsLeftOut;
  std::vector<std::string> instancesLeftOut;
  // Both lists are read before anything is printed, so a failing store leaves no partial listing.
  // If the plug-ins can't be read, the instances aren't tried.
  if (!store.Plugins(plugins, &pluginsLeftOut) || !store.Instances(instances, &instancesLeftOut)) {
    std::cerr << "sidebar: " << store.Error() << "\n";
    return 1;
  }
  std::cout << "display plug-ins:\n";
  if (plugins.empty()) std::cout << "  (none registered)\n";
  for (const DisplayPlugin& plugin : plugins) {
    std::cout << "  " << plugin.clsid << "  " << plugin.title;
    if (!plugin.description.empty()) std::cout << " - " << plugin.description;
    if (!plugin.icon.empty()) std::cout << "  [icon " << plugin.icon << "]";
    std::cout << "\n";
  }
  std::cout << "instances:\n";
  if (instances.empty()) std::cout << "  (none)\n";
  for (const InstanceRecord& instance : instances) {
    // Only the size of the settings is shown, not their content.
    std::cout << "  " << instance.name << "  " << instance.clsid << "  (" << instance.settings.size()
              << " bytes of settings";
    if (!instance.refusal.empty())
      std::cout << ", refused by its plug-in: " << instance.refusal << "; kept as they are until changed";
    if (instance.keptRefusedBytes > 0)
      std::cout << "; " << instance.keptRefusedBytes << " bytes of earlier settings its plug-in refused are kept beside";
    std::cout << ")\n";
  }
  // Entries the store left out are listed apart, and they don't change the exit code.
  if (!pluginsLeftOut.empty() || !instancesLeftOut.empty()) std::cout << "past the store's bounds:\n";
  for (const std::string& line : pluginsLeftOut) std::cout << "  " << line << "\n";
  for (const std::string& line : instancesLeftOut) std::cout << "  " << line << "\n";
  return 0;
}

int RemoveInstance(Store& store, const std::string& name) {
  bool found = false;
  if (!store.RemoveInstance(name, found)) {
    std::cerr << "sidebar: " << store.Error() << "\n";
    return 1;
  }
  // An unknown name is an error too, so a script that removes the same instance twice gets 1 the
  // second time.
  if (!found) {
    std::cerr << "sidebar: there is no instance named " << name << "\n";
    return 1;
  }
  std::cout << "removed " << name << "\n";
  return 0;
}

std::optional<InstanceRecord> PrepareAdd(Store& store, const Options& options) {
  CLSID clsid{};
  // The opening brace alone decides the reading: a GUID typed without braces is looked up as a
  // ProgID.
  if (options.plugin.starts_with("{")) {
    const auto parsed = ParseGuid(std::string_view(options.plugin));
    if (!parsed) {
      std::cerr << "sidebar: \"" << options.plugin << "\" is not a CLSID\n";
      return std::nullopt;
    }
    clsid = *parsed;
  } else if (FAILED(CLSIDFromProgID(Utf8ToWide(options.plugin).c_str(), &clsid))) {
    std::cerr << "sidebar: unknown ProgID " << options.plugin << "\n";
    return std::nullopt;
  }
  InstanceRecord record;
  // The CLSID is written back from its parsed value, so a ProgID and a CLSID typed in either
  // letter case give the same text for the lookup and the record.
  record.clsid = WideToUtf8(GuidToWide(clsid));
  DisplayPlugin plugin;
  bool registered = false;
  if (!store.FindPlugin(record.clsid, plugin, registered)) {
    std::cerr << "sidebar: " << store.Error() << "\n";
    return std::nullopt;
  }
  if (!registered) {
    std::cerr << "sidebar: " << options.plugin << " is not a display plug-in registered with the sidebar\n";
    return std::nullopt;
  }
  std::vector<InstanceRecord> existing;
  if (!store.Instances(existing)) {
    std::cerr << "sidebar: " << store.Error() << "\n";
    return std::nullopt;
  }
  // Names are compared byte for byte, so "Clock" and "clock" count as different here.
  std::set<std::string> taken;
  for (const InstanceRecord& instance : existing) taken.insert(instance.name);
  if (!options.instance.empty()) {
    // A name the user chose is refused when taken, never altered; only names made from the title
    // get a number.
    if (taken.count(options.instance) != 0) {
      std::cerr << "sidebar: there is already an instance named " << options.instance << "\n";
      return std::nullopt;
    }
    record.name = options.instance;
  } else {
    const std::string base = plugin.title.empty() ? record.clsid : plugin.title;
    record.name = base;
    // Counting starts at 2 because the first instance has the plain title. With "Clock" and "Clock
    // 2" taken, n = 2 gives a taken name and n = 3 gives "Clock 3". The set is finite, so a free
    // name is found.
    for (int n = 2; taken.count(record.name) != 0; ++n) record.name = base + " " + std::to_string(n);
  }
  // Before the plug-in starts (AddInstance checks them again, and the count, as it writes).
  if (!store.CheckNewInstance(record.name, record.clsid)) {
    std::cerr << "sidebar: " << store.Error() << "\n";
    return std::nullopt;
  }
  return record;
}

}  // namespace vantrel::sidebar
