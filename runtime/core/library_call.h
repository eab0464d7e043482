// A function of a library opened with dlopen, looked up by name into a pointer of its own
// type: the libraries a program needs only now and then are opened when first needed.
#pragma once

#include <dlfcn.h>

namespace qj {

// False, and `into` null, when the library has no such function.
template <class Function>
bool findLibraryCall(void* library, const char* name, Function& into) {
  into = reinterpret_cast<Function>(dlsym(library, name));
  return into != nullptr;
}

}  // namespace qj
