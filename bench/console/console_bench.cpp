// Bytes written to the terminal per frame and frames per second: our terminal view
// against ncurses' refresh, both driving the very same grid frames of consolespin,
// consolewave, bannercycle and consolestars (80 x 25, as xterm-256color and as tmux's
// tmux-256color, which lacks back colour erase). Also the frame
// time of consolestars, whose every frame projects its 80 001 stars.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "device/terminal/terminal_view.h"
#include "device/headless/headless_device.h"

#define NCURSES_NOMACROS
#include <curses.h>

int consolestarsMain();
int consolewaveMain();
int bannercycleMain();
int consolespinMain();

namespace {

const char* const kTerminals[] = {"xterm-256color", "tmux-256color"};
// Swaps bits 0 and 2 of a console colour, since the console keeps blue in bit 0 and red in bit 2
// while ANSI has them the other way round. Bit 3, brightness, stays: 1 becomes 4, 14 becomes 11.
constexpr int kAnsiOfConsole[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

struct Program {
  const char* name;
  int (*entry)();
  int frames;
};
const Program kPrograms[] = {
    {"consolespin", consolespinMain, 300},
    {"consolewave", consolewaveMain, 240},
    {"bannercycle", bannercycleMain, 112},
    {"consolestars", consolestarsMain, 200},
};

// Runs the program headless on the first call and keeps its snapshots under its name, so both
// renderers and both terminals replay identical frames. The returned reference stays good as other
// programs are added, because std::map does not move its elements.
const std::vector<qj::ConsoleSnapshot>& framesOf(const Program& p) {
  static std::map<std::string, std::vector<qj::ConsoleSnapshot>> cache;
  std::vector<qj::ConsoleSnapshot>& frames = cache[p.name];
  if (frames.empty()) {
    qj::HeadlessOptions options;
    options.maxFrames = p.frames;
    options.onFrame = [&frames](const qj::Frame& f) {
      if (f.console) frames.push_back(*f.console);
    };
    qj::runHeadless(p.entry, std::move(options));
  }
  return frames;
}

// Builds a new view on each call, so every benchmark iteration starts from the same state and
// yields the byte total of one whole pass.
std::size_t renderOurs(const std::vector<qj::ConsoleSnapshot>& frames, const qj::TerminalCaps& caps) {
  qj::TerminalView view(caps, true);
  std::string out;
  std::size_t bytes = 0;
  for (const qj::ConsoleSnapshot& g : frames) {
    // Emptied for each frame, so that out.size() below is that frame's bytes alone.
    out.resize(0);
    view.render(g, qj::ConsoleCursor{}, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  return bytes;
}

// ncurses on a file of its own: one colour pair per console attribute, cursor hidden and
// left wherever the update leaves it, as ours.
std::size_t renderNcurses(const std::vector<qj::ConsoleSnapshot>& frames, const char* terminal,
                          benchmark::State* state) {
  if (state) state->PauseTiming();
  // The output is a plain file with no window size to ask for, so the environment fixes the screen
  // at 80 x 25.
  setenv("COLUMNS", "80", 1);
  setenv("LINES", "25", 1);
  std::FILE* output = std::tmpfile();
  std::FILE* input = std::fopen("/dev/null", "r");
  SCREEN* screen = newterm(terminal, output, input);
  set_term(screen);
  start_color();
  // Pair 0 is reserved by curses, so attribute a uses pair a + 1. The low four bits are the front
  // colour, the high four the background: 0x1E gives pair 31, front 11 on back 4.
  for (int a = 0; a < 256; ++a) init_pair(short(a + 1), short(kAnsiOfConsole[a & 15]), short(kAnsiOfConsole[a >> 4]));
  curs_set(0);
  leaveok(stdscr, TRUE);
  // Puts the setup output in the file before its size is taken, so that it is left out of the byte
  // count.
  std::fflush(output);
  struct stat before {};
  fstat(fileno(output), &before);
  if (state) state->ResumeTiming();
  for (const qj::ConsoleSnapshot& g : frames) {
    for (int row = 0; row < g.rows; ++row)
      for (int column = 0; column < g.columns; ++column) {
        const std::size_t i = std::size_t(row * g.columns + column);
        // The result is ignored: in the bottom right cell curses reports an error, as the cursor
        // cannot advance, yet the character is stored.
        mvwaddch(stdscr, row, column,
                 chtype(static_cast<unsigned char>(g.chars[i])) | COLOR_PAIR(g.attributes[i] + 1));
      }
    wrefresh(stdscr);
  }
  if (state) state->PauseTiming();
  // Flushed and measured before endwin, whose restoring sequences belong to no frame.
  std::fflush(output);
  struct stat after {};
  fstat(fileno(output), &after);
  endwin();
  delscreen(screen);
  std::fclose(output);
  std::fclose(input);
  if (state) state->ResumeTiming();
  return std::size_t(after.st_size - before.st_size);
}

// Fetches the frames before the timed loop, so the headless run is not timed. Each iteration
// overwrites bytes with the total of one pass, hence the division by the frame count alone.
void viewBench(benchmark::State& state, const Program& p, const char* terminal, bool ours) {
  const std::vector<qj::ConsoleSnapshot>& frames = framesOf(p);
  const std::optional<qj::TerminalCaps> caps = qj::TerminalCaps::load(terminal);
  if (!caps) {
    state.SkipWithError("no terminfo entry for the terminal");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) bytes = ours ? renderOurs(frames, *caps) : renderNcurses(frames, terminal, &state);
  const double perFrame = double(bytes) / double(frames.size());
  state.counters["frames"] = double(frames.size());
  state.counters["bytes_per_frame"] = perFrame;
  state.counters["frames_per_second"] =
      benchmark::Counter(double(frames.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// consolestars' own frame: projecting all 80 001 stars and drawing the visible ones.
void consolestarsFrame(benchmark::State& state) {
  std::vector<std::uint64_t> micros;
  for (auto _ : state) {
    qj::HeadlessOptions options;
    options.maxFrames = 300;
    const qj::HeadlessResult result = qj::runHeadless(consolestarsMain, std::move(options));
    micros.insert(micros.end(), result.frameMicros.begin(), result.frameMicros.end());
  }
  const double mean = double(std::accumulate(micros.begin(), micros.end(), std::uint64_t(0))) / double(micros.size());
  std::vector<std::uint64_t> sorted = micros;
  std::sort(sorted.begin(), sorted.end());
  state.counters["us_per_frame_mean"] = mean;
  // With 900 samples this reads index 855 of the sorted times.
  state.counters["us_per_frame_p95"] = double(sorted[sorted.size() * 95 / 100]);
}

// Initialising this constant registers the benchmarks before main runs. The lambdas may hold p by
// reference because it names an element of the static kPrograms.
const int registered = [] {
  for (const char* terminal : kTerminals) {
    for (const Program& p : kPrograms) {
      const std::string name = std::string("/") + terminal + "/" + p.name;
      benchmark::RegisterBenchmark(("ConsoleView/ours" + name).c_str(),
                                   [&p, terminal](benchmark::State& s) { viewBench(s, p, terminal, true); })
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("ConsoleView/ncurses" + name).c_str(),
                                   [&p, terminal](benchmark::State& s) { viewBench(s, p, terminal, false); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RegisterBenchmark("Consolestars/frame", consolestarsFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
