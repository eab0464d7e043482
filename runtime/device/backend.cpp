#include "device/backend.h"

namespace qj {

namespace {

void listNames(std::span<const BackendRow> rows, std::ostream& err) {
  const char* separator = "";
  for (const BackendRow& row : rows) {
    err << separator << row.name;
    separator = ", ";
  }
}

}  // namespace

const BackendRow& pickBackend(std::span<const BackendRow> rows, const char* wanted, std::ostream& err) {
  const BackendRow& noDisplay = rows.back();
  if (wanted && *wanted) {
    for (const BackendRow& row : rows) {
      if (row.name != wanted) continue;
      if (row.canRun()) return row;
      err << "quickjolt: QJ_DEVICE=" << wanted << " cannot run here (no display it can use); this build has: ";
      listNames(rows, err);
      err << "\n";
      return noDisplay;
    }
    err << "quickjolt: QJ_DEVICE=" << wanted << " names no backend of this build; it has: ";
    listNames(rows, err);
    err << "\n";
    return noDisplay;
  }
  for (const BackendRow& row : rows)
    if (row.canRun()) return row;
  return noDisplay;
}

}  // namespace qj
