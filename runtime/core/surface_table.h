// Every owner of pixels in one table: the screen's back and front buffers, sprites,
// images and window client areas, each found by its kind and number (or by its handle).
#pragma once

#include <array>
#include <cstdint>

#include "core/handles.h"
#include "core/key_runs.h"
#include "core/object_table.h"
#include "core/surface.h"

namespace qj {

struct SurfaceEntry {
  Surface pixels;
  int flags = 0;               // what the surface was made with (MakeSprite: 4 a texture)
  int keyColour = 0;           // colour integer skipped by keyed copies
  std::uint32_t keyPixel = 0;  // the key colour in the surface's format
  // Counts the changes drawing may have made to the pixels, so that what is worked out
  // from them once (the runs of a keyed copy) knows when to work it out again. Whatever
  // writes the pixels, or hands out their address, bumps it.
  std::uint32_t version = 0;
  KeyRunsCache keyRuns;  // for keyed copies from this surface
  // A client area whose pixels are not written yet (see window_hooks.h): the pixel every
  // one of them stands for.
  std::uint32_t unpaintedPixel = 0;
};

class SurfaceTable {
 public:
  // A new entry for (kind, number), replacing any there; -1 takes the lowest free number
  // from 1. nullptr when the number is out of range; `number` receives the one used.
  SurfaceEntry* create(HandleKind kind, int& number);
  SurfaceEntry* find(HandleKind kind, int number);
  SurfaceEntry* find(Handle handle);
  void drop(HandleKind kind, int number);
  void clear();

 private:
  std::array<ObjectTable<SurfaceEntry>, kHandleKinds> kinds_;
};

}  // namespace qj
