/*
 * Resolves symbols by name: the first lookup sets either handle_ or failed_, so later ones go
 * straight to dlsym or null.
 */
#include "text/host/lazy_library.hpp"

#include <dlfcn.h>

namespace qx::host {

LazyLibrary::~LazyLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* LazyLibrary::symbol(const char* name) {
  if (handle_ == nullptr && !failed_) {
    handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    failed_ = handle_ == nullptr;
  }
  return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

}  // namespace qx::host
