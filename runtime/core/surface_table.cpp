/*
 * Keeps a separate ObjectTable for each handle kind, so one number can be in use under several
 * kinds at once.
 */
#include "core/surface_table.h"

namespace qj {

SurfaceEntry* SurfaceTable::create(HandleKind kind, int& number) {
  if (kind == HandleKind::None) return nullptr;
  return kinds_[static_cast<int>(kind)].create(number);
}

SurfaceEntry* SurfaceTable::find(HandleKind kind, int number) {
  if (kind == HandleKind::None) return nullptr;
  return kinds_[static_cast<int>(kind)].find(number);
}

SurfaceEntry* SurfaceTable::find(Handle handle) {
  const DecodedHandle h = decodeHandle(handle);
  // A value that is no handle decodes to kind None, which the other find answers with nullptr.
  return find(h.kind, h.number);
}

void SurfaceTable::drop(HandleKind kind, int number) {
  if (kind != HandleKind::None) kinds_[static_cast<int>(kind)].drop(number);
}

void SurfaceTable::clear() {
  for (auto& table : kinds_) table.clear();
}

}  // namespace qj
