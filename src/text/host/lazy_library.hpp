// A shared library opened at its first use, not when the program starts: a run that never
// needs it never maps it. The library stays open as long as this object lives.
#pragma once

namespace qx::host {

class LazyLibrary {
 public:
  // `soname`: the library's name as the dynamic loader finds it ("libmagic.so.1").
  explicit LazyLibrary(const char* soname) : soname_(soname) {}
  ~LazyLibrary();
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // The function `name` of the library, typed as `Function` (a pointer type, for example
  // `decltype(&magic_open)`); null when the library or the function is missing. The library is
  // opened at the first call; a library that could not be opened is never tried again.
  template <typename Function>
  Function function(const char* name) {
    return reinterpret_cast<Function>(symbol(name));
  }
  bool opened() const { return handle_ != nullptr; }

 private:
  void* symbol(const char* name);

  const char* soname_;
  void* handle_ = nullptr;
  bool failed_ = false;
};

}  // namespace qx::host
