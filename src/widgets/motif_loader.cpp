// Opens the Motif module when the first dialog is to appear on a display.
#include "widgets/motif_loader.h"

#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/internal.h"
#include "devices/x11_driver.h"
#include "widgets/motif_host.h"
#include "widgets/widgets.h"

namespace tav::wg {
namespace {

MotifHost g_host;
bool g_tried = false;

// The file of the program itself, through /proc (the loader names the
// program by an empty path).
std::string program_file() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  return std::string(path, static_cast<std::size_t>(n));
}

void report(const std::string &reason) {
  std::printf(">>>> Dialog windows are not available: %s\n", reason.c_str());
}

}  // namespace

std::string library_directory() {
  Dl_info info{};
  void *extra = nullptr;
  if (dladdr1(reinterpret_cast<void *>(&library_directory), &info, &extra, RTLD_DL_LINKMAP) == 0 ||
      extra == nullptr) {
    return "";
  }
  const link_map *map = static_cast<const link_map *>(extra);
  std::string file = map->l_name != nullptr ? map->l_name : "";
  if (file.empty()) file = program_file();
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return "";
  return file.substr(0, slash + 1);
}

Backend *load_motif_backend() {
  if (g_tried) return nullptr;
  g_tried = true;
  // A program linked with the module has its entry point already.
  void *entry = dlsym(RTLD_DEFAULT, kMotifEntryName);
  std::string module = kMotifModuleName;
  if (entry == nullptr) {
    const std::string directory = library_directory();
    if (directory.empty()) {
      report(std::string("the directory of the library is unknown, ") + kMotifModuleName + " cannot be found");
      return nullptr;
    }
    // A full path: the run-time search path is not consulted.
    module = directory + kMotifModuleName;
    void *handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char *error = dlerror();
      report(error != nullptr ? error : module + " cannot be opened");
      return nullptr;
    }
    dlerror();
    entry = dlsym(handle, kMotifEntryName);
    if (entry == nullptr) {
      const char *error = dlerror();
      report(error != nullptr ? error : module + " has no entry point");
      return nullptr;
    }
  }
  g_host = MotifHost();
  g_host.state = &state();
  g_host.call_user_callback = &call_user_callback;
  g_host.split_items = &split_items;
  g_host.run_command = &run_command;
  g_host.stop_process = &tav::stop_process;
  g_host.show_window = &tav::x11::show_window;
  Backend *backend = reinterpret_cast<MotifEntry>(entry)(&g_host);
  if (backend == nullptr) report(module + " gives no backend");
  return backend;
}

}  // namespace tav::wg
