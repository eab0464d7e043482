/*
 * Picks a row and returns a reference into the caller's table, which must therefore outlive it. A
 * wanted name settles the choice alone: if it fails, the other rows are not tried and the last one
 * is returned.
 */
#include "device/backend.h"

namespace qj {

namespace {

void listNames(std::span<const BackendRow> rows, std::string& told) {
  const char* separator = "";
  for (const BackendRow& row : rows) {
    told.append(separator).append(row.name);
    separator = ", ";
  }
}

}  // namespace

const BackendRow& pickBackend(std::span<const BackendRow> rows, const char* wanted, std::string& told) {
  // Needs at least one row: back() on an empty span is undefined.
  const BackendRow& noDisplay = rows.back();
  // An empty name counts as none given.
  if (wanted && *wanted) {
    for (const BackendRow& row : rows) {
      if (row.name != wanted) continue;
      if (row.canRun()) return row;
      told.append("quickjolt: QJ_DEVICE=").append(wanted)
          .append(" cannot run here (no display it can use); this build has: ");
      listNames(rows, told);
      told.append("\n");
      return noDisplay;
    }
    told.append("quickjolt: QJ_DEVICE=").append(wanted).append(" names no backend of this build; it has: ");
    listNames(rows, told);
    told.append("\n");
    return noDisplay;
  }
  for (const BackendRow& row : rows)
    if (row.canRun()) return row;
  return noDisplay;
}

}  // namespace qj
