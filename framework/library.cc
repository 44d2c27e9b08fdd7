#include "framework/library.h"

#include <dlfcn.h>

#include <map>
#include <vector>

namespace fw {

namespace {

std::function<bool(const std::string&)>& Filter() {
  static std::function<bool(const std::string&)> filter;
  return filter;
}

// Libraries opened once stay loaded for the whole run: their functions may be
// called at any time, so their handles are deliberately never closed.
void* OpenLibrary(const std::string& library) {
  static std::map<std::string, void*> handles;
  if (auto found = handles.find(library); found != handles.end()) return found->second;
  std::vector<std::string> names;
  if (library.find(".so") != std::string::npos) {
    names.push_back(library);
  } else {
    names.push_back(library + ".so.0");
    names.push_back(library + ".so");
  }
  void* handle = nullptr;
  for (const std::string& name : names) {
    // A library already in the process is taken as it is.
    handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) handle = dlopen(name.c_str(), RTLD_NOW);
    if (handle) break;
  }
  if (handle) handles.emplace(library, handle);
  return handle;
}

}  // namespace

void* LookupFunction(const std::string& library, const std::string& function) {
  if (Filter() && !Filter()(function)) return nullptr;
  void* handle = OpenLibrary(library);
  if (!handle) return nullptr;
  return dlsym(handle, function.c_str());
}

void SetLookupFilterForTesting(std::function<bool(const std::string& function)> filter) {
  Filter() = std::move(filter);
}

}  // namespace fw
