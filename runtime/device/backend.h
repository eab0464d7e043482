// Backends and the table they sit in. A backend (one folder under device/) makes the
// roles of a run; its row in the table says its name, whether it can run here and how
// to make it. The runtime takes the first row that can run, or the one QJ_DEVICE names.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "device/device.h"

namespace qj {

// The roles one backend plays in a run, made together and owned together.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual Devices roles() = 0;
  // The seed of the random numbers when the run is to repeat a recorded one (a web
  // page's ?seed=S); empty: seeded from the system's entropy.
  virtual std::optional<std::uint32_t> chosenSeed() = 0;
  // The program has ended with `code` and everything it made is released (a web page
  // says so; a process just exits).
  virtual void programEnded(int code) = 0;
};

struct BackendRow {
  std::string_view name;
  // True when the backend can run here: its display is reachable and offers what the
  // backend needs. Cheap, and leaves nothing open.
  bool (*canRun)();
  std::unique_ptr<Backend> (*create)();
};

// The row to run on: the one named by `wanted` (QJ_DEVICE) when it can run, else the first
// that can. A name no row has, or a row that cannot run, is told on `err` with the
// names of every row (appended to `told`, for the caller to print: no stream library in a
// web build), and the program then takes its no-display path: the last row, which must
// always be able to run.
const BackendRow& pickBackend(std::span<const BackendRow> rows, const char* wanted, std::string& told);

// This build's table, in the order the rows are tried (backend_table.cpp).
std::span<const BackendRow> backendTable();

}  // namespace qj
