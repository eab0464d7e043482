// Which backend a run takes: the first of the table that can run, or the one QJ_DEVICE
// names; a name it cannot take is told, and the run goes without a display.
#include <gtest/gtest.h>

#include <string>

#include "device/backend.h"

namespace {

bool yes() { return true; }
bool no() { return false; }
std::unique_ptr<qj::Backend> none() { return nullptr; }

// The order matters: a row that cannot run stands first, so an unset choice has to skip it and
// take sdl, while a refused name lands on terminal, the last row, and not on sdl.
const qj::BackendRow kRows[] = {
    {"wayland", no, none},
    {"sdl", yes, none},
    {"terminal", yes, none},
};

}  // namespace

TEST(BackendTable, PicksTheFirstThatRunsOrTheOneNamed) {
  const struct {
    // Null and the empty string both count as no choice; other names must match exactly, so SDL is
    // refused though sdl runs.
    const char* wanted;
    const char* picked;
    std::string told;
  } cases[] = {
      {nullptr, "sdl", ""},
      {"", "sdl", ""},
      {"sdl", "sdl", ""},
      {"terminal", "terminal", ""},
      {"wayland", "terminal",
       "quickjolt: QJ_DEVICE=wayland cannot run here (no display it can use); this build has: wayland, sdl, "
       "terminal\n"},
      {"x11", "terminal", "quickjolt: QJ_DEVICE=x11 names no backend of this build; it has: wayland, sdl, terminal\n"},
      {"SDL", "terminal", "quickjolt: QJ_DEVICE=SDL names no backend of this build; it has: wayland, sdl, terminal\n"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so one case's message cannot pass for the next one's.
    std::string told;
    EXPECT_EQ(qj::pickBackend(kRows, c.wanted, told).name, c.picked) << (c.wanted ? c.wanted : "(unset)");
    EXPECT_EQ(told, c.told);
  }
}

TEST(BackendTable, WithNoRowThatRunsTheLastIsTheNoDisplayPath) {
  const qj::BackendRow rows[] = {{"wayland", no, none}, {"sdl", no, none}, {"terminal", yes, none}};
  std::string told;
  EXPECT_EQ(qj::pickBackend(rows, nullptr, told).name, "terminal");
  EXPECT_EQ(told, "");
}

TEST(BackendTable, ThisBuildEndsWithARowThatAlwaysRuns) {
  const auto table = qj::backendTable();
  // Stops the test here on an empty table, where back() would be undefined.
  ASSERT_FALSE(table.empty());
  EXPECT_TRUE(table.back().canRun());
  // Only the presence of a create function is checked; no backend is made.
  for (const qj::BackendRow& row : table) EXPECT_TRUE(row.create != nullptr) << row.name;
}
