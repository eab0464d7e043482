/*
 * Answers a family name and weight with a font file by opening fontconfig at run time, filling a
 * table with its entry points and running one pattern match through them. The table's pointers
 * hold only while the library stays open, so matchFace opens, resolves, initialises, asks,
 * finishes and closes in that order. A failure at any step before the answer gives false.
 */
#include "face_match.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <mutex>

#include "core/library_call.h"

namespace qj {

namespace {

constexpr const char* kFontconfig = "libfontconfig.so.1";

// The calls a match makes, from the library opened for it.
struct Fontconfig {
  decltype(&::FcInit) init = nullptr;
  decltype(&::FcFini) finish = nullptr;
  decltype(&::FcPatternCreate) makePattern = nullptr;
  decltype(&::FcPatternDestroy) dropPattern = nullptr;
  decltype(&::FcPatternAddString) addString = nullptr;
  decltype(&::FcPatternAddInteger) addInteger = nullptr;
  decltype(&::FcPatternAddBool) addBool = nullptr;
  decltype(&::FcPatternGetString) getString = nullptr;
  decltype(&::FcPatternGetInteger) getInteger = nullptr;
  decltype(&::FcConfigSubstitute) substitute = nullptr;
  decltype(&::FcDefaultSubstitute) substituteDefaults = nullptr;
  decltype(&::FcFontMatch) match = nullptr;
};

// Stops at the first name not found and leaves the later pointers null, so `fc` may be used only
// after true.
bool findAll(void* library, Fontconfig& fc) {
  return findLibraryCall(library, "FcInit", fc.init) && findLibraryCall(library, "FcFini", fc.finish) &&
         findLibraryCall(library, "FcPatternCreate", fc.makePattern) && findLibraryCall(library, "FcPatternDestroy", fc.dropPattern) &&
         findLibraryCall(library, "FcPatternAddString", fc.addString) && findLibraryCall(library, "FcPatternAddInteger", fc.addInteger) &&
         findLibraryCall(library, "FcPatternAddBool", fc.addBool) && findLibraryCall(library, "FcPatternGetString", fc.getString) &&
         findLibraryCall(library, "FcPatternGetInteger", fc.getInteger) && findLibraryCall(library, "FcConfigSubstitute", fc.substitute) &&
         findLibraryCall(library, "FcDefaultSubstitute", fc.substituteDefaults) && findLibraryCall(library, "FcFontMatch", fc.match);
}

// Writes `file` and `index` only when a path is found. FcFontMatch picks the closest font, so the
// file may belong to another family than the one asked for.
bool ask(const Fontconfig& fc, const std::string& family, bool bold, std::string& file, int& index) {
  FcPattern* pattern = fc.makePattern();
  if (!pattern) return false;
  fc.addString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  fc.addInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  fc.addInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  fc.addBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions to have run on the pattern; the null configuration
  // means the current one.
  fc.substitute(nullptr, pattern, FcMatchPattern);
  fc.substituteDefaults(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = fc.match(nullptr, pattern, &result);
  fc.dropPattern(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  const bool found = fc.getString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (found) {
    // The path belongs to `match`, so it is copied before the pattern is destroyed.
    file = reinterpret_cast<const char*>(path);
    if (fc.getInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  }
  fc.dropPattern(match);
  return found;
}

}  // namespace

bool matchFace(const std::string& family, bool bold, std::string& file, int& index) {
  // Held from open to close, so one call's FcFini cannot drop the configuration another is
  // matching with.
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  // Another part of the process may hold fontconfig already (a toolkit drawing a window's
  // frame): its configuration is then theirs too, and stays.
  void* shared = dlopen(kFontconfig, RTLD_NOW | RTLD_NOLOAD);
  void* library = shared ? shared : dlopen(kFontconfig, RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  Fontconfig fc;
  bool found = false;
  if (findAll(library, fc) && fc.init()) {
    found = ask(fc, family, bold, file, index);
    if (!shared) fc.finish();
  }
  // Balances whichever dlopen succeeded, as RTLD_NOLOAD also takes a reference.
  dlclose(library);
  if (!shared) malloc_trim(0);  // the heap pages the configuration took go back to the system
  return found;
}

}  // namespace qj
