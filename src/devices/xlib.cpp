// Opens libX11 when the window driver first needs a display.
#include "devices/xlib.h"

#include <dlfcn.h>

#include <string>

namespace tav::x11 {
namespace {

Xlib g_xlib;
bool g_tried = false;
bool g_loaded = false;
std::string g_file = kXlibFile;

template <typename Pointer>
bool resolve(void *handle, const char *name, Pointer *out) {
  void *symbol = dlsym(handle, name);
  if (symbol == nullptr) return false;
  *out = reinterpret_cast<Pointer>(symbol);
  return true;
}

}  // namespace

const Xlib *xlib() {
  if (g_tried) return g_loaded ? &g_xlib : nullptr;
  g_tried = true;
  // A program that links libX11 already has it: the same copy is returned.
  void *handle = dlopen(g_file.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  Xlib table;
  bool complete = true;
#define TAV_XLIB_RESOLVE(name) complete = resolve(handle, #name, &table.name) && complete;
  TAV_XLIB_ROUTINES(TAV_XLIB_RESOLVE)
#undef TAV_XLIB_RESOLVE
  if (!complete) return nullptr;
  g_xlib = table;
  g_loaded = true;
  return &g_xlib;
}

void set_xlib_file(const char *file) { g_file = file != nullptr ? file : kXlibFile; }

}  // namespace tav::x11
