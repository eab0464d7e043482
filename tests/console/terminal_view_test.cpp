// The terminal view replayed through a model terminal, for several terminal types: the
// screen it leaves must show every frame's grid exactly, in the console palette.
#include <gtest/gtest.h>

#include <random>

#include "device/terminal/terminal_view.h"
#include "terminal_model.h"

namespace {

constexpr int kColumns = 80, kRows = 25;
// Console colour index (text-console order) to ANSI colour number: 1 dark blue is ANSI
// blue (4), 4 dark red is ANSI red (1), 14 yellow is bright yellow (11), ...
constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

qj::ConsoleSnapshot blankGrid(std::uint8_t attribute = 7) {
  qj::ConsoleSnapshot g;
  g.columns = kColumns;
  g.rows = kRows;
  g.chars.assign(kColumns * kRows, ' ');
  g.attributes.assign(kColumns * kRows, attribute);
  return g;
}

class TerminalViewTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    caps = qj::TerminalCaps::forTerminal(GetParam());
    view.emplace(caps, true);
    model.emplace(kColumns, kRows, caps.backColourErase);
  }

  // Renders `g`, feeds the bytes to the model and checks every cell; returns the bytes.
  std::size_t show(const qj::ConsoleSnapshot& g, qj::ConsoleCursor cursor = {}) {
    std::string out;
    view->render(g, cursor, out);
    model->feed(out);
    EXPECT_EQ(model->unknown(), "");
    EXPECT_EQ(model->scrolls(), 0) << "the screen must never scroll";
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) expectCell(g, column, row);
    if (!caps.civis.empty()) {
      EXPECT_EQ(model->cursorShown(), cursor.shown);
    }
    if (cursor.shown) {
      EXPECT_EQ(model->column(), cursor.column);
      EXPECT_EQ(model->row(), cursor.row);
    }
    return out.size();
  }

  void expectCell(const qj::ConsoleSnapshot& g, int column, int row) {
    const std::size_t i = std::size_t(row * kColumns + column);
    const unsigned char c = static_cast<unsigned char>(g.chars[i]);
    const unsigned char shown = (c >= 0x20 && c < 0x7F) || c >= 0xA0 ? c : '?';
    const int front = g.attributes[i] & 15, back = g.attributes[i] >> 4;
    int wantFront = -1, wantBack = -1;
    bool wantBold = false;
    if (caps.colours >= 16) {
      wantFront = kAnsi[front];
      wantBack = kAnsi[back];
    } else if (caps.colours >= 8) {  // the bright half shown as its dark half, bold in front
      wantFront = kAnsi[front] & 7;
      wantBack = kAnsi[back] & 7;
      wantBold = front >= 8;
    }
    const TerminalModel::Cell& got = model->at(column, row);
    ASSERT_EQ(got.ch, shown) << column << "," << row;
    ASSERT_EQ(got.back, wantBack) << column << "," << row;
    if (shown == ' ') return;  // a blank's front colour cannot be seen
    ASSERT_EQ(got.front, wantFront) << column << "," << row;
    ASSERT_EQ(got.bold, wantBold) << column << "," << row;
  }

  qj::TerminalCaps caps;
  std::optional<qj::TerminalView> view;
  std::optional<TerminalModel> model;
};

TEST_P(TerminalViewTest, EveryKindOfFrameEndsUpOnTheScreenExactly) {
  std::mt19937 random(5);
  const std::string alphabet = " abcXYZ*x?\x01\xE9\xFF";
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  qj::ConsoleSnapshot g = blankGrid();
  show(g);
  for (int frame = 0; frame < 60; ++frame) {
    SCOPED_TRACE(frame);
    switch (frame % 6) {
      case 0:  // dense and random
        for (std::size_t i = 0; i < g.chars.size(); ++i) {
          g.chars[i] = alphabet[std::size_t(pick(int(alphabet.size())))];
          g.attributes[i] = std::uint8_t(pick(256));
        }
        break;
      case 1:  // a few cells changed
        for (int k = 0; k < 12; ++k) {
          const std::size_t i = std::size_t(pick(kColumns * kRows));
          g.chars[i] = alphabet[std::size_t(pick(int(alphabet.size())))];
          g.attributes[i] = std::uint8_t(pick(256));
        }
        break;
      case 2:  // wiped in a colour, a short text
        g = blankGrid(std::uint8_t(pick(256)));
        for (int c = 0; c < 10; ++c) g.chars[std::size_t(pick(kRows) * kColumns + c)] = 'w';
        break;
      case 3:  // rows ending in blanks of another back colour
        for (int row = 0; row < kRows; ++row) {
          const int tail = pick(kColumns);
          for (int c = tail; c < kColumns; ++c) {
            g.chars[std::size_t(row * kColumns + c)] = ' ';
            g.attributes[std::size_t(row * kColumns + c)] = std::uint8_t(16 * (row % 16) + 7);
          }
        }
        break;
      case 4:  // the bottom-right cell and the last column
        for (int row = 0; row < kRows; ++row) g.chars[std::size_t(row * kColumns + kColumns - 1)] = 'E';
        g.attributes.back() = 0x4E;
        break;
      case 5: break;  // unchanged
    }
    const std::size_t bytes = show(g);
    if (frame % 6 == 5) {
      EXPECT_EQ(bytes, 0u) << "an unchanged grid costs nothing";
    }
  }
}

TEST_P(TerminalViewTest, OneChangedCellCostsAFewBytesAndTheCursorShowsWhereAsked) {
  qj::ConsoleSnapshot g = blankGrid(0x07);
  show(g);
  g.chars[std::size_t(12 * kColumns + 40)] = '*';
  g.attributes[std::size_t(12 * kColumns + 40)] = 0x0E;
  EXPECT_LE(show(g), 24u);
  qj::ConsoleCursor cursor;
  cursor.shown = true;
  cursor.column = 34;
  cursor.row = 4;
  show(g, cursor);
  cursor.column = 35;
  g.chars[std::size_t(4 * kColumns + 34)] = 'a';
  EXPECT_LE(show(g, cursor), 20u);
  show(g, qj::ConsoleCursor{});
  view->invalidate();  // after a resize or a resume: painted afresh, same picture
  show(g);
}

TEST_P(TerminalViewTest, LineModeTextKeepsItsColoursAndBreaksLinesInTheTerminalsOwn) {
  std::string out;
  view->writeProcessed("ab", 0x1E, out);
  view->writeProcessed("\r\ncd\r\n", 0xF0, out);
  model->feed(out);
  EXPECT_EQ(model->unknown(), "");
  EXPECT_EQ(model->at(0, 0).ch, 'a');
  EXPECT_EQ(model->at(1, 1).ch, 'd');
  if (caps.colours >= 8) {
    EXPECT_EQ(model->at(0, 0).back, kAnsi[1]);
    EXPECT_EQ(model->at(0, 1).front, 0);
    EXPECT_EQ(model->at(0, 1).back, caps.colours >= 16 ? 15 : 7);
  }
  EXPECT_EQ(model->pen().back, -1) << "a line break is made in the terminal's own colours";
  EXPECT_EQ(model->row(), 2);
  EXPECT_EQ(model->column(), 0);
}

// The last one is not in the terminal database: it is driven as a VT100.
INSTANTIATE_TEST_SUITE_P(Terminals, TerminalViewTest,
                         testing::Values("xterm-256color", "tmux-256color", "screen", "xterm", "linux",
                                         "vt100", "qj-no-such-terminal"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

TEST(TerminalCaps, WhatTheDatabaseDoesNotKnowIsAVt100AndADumbTerminalCannotPlaceTheCursor) {
  EXPECT_FALSE(qj::TerminalCaps::load("qj-no-such-terminal"));
  EXPECT_FALSE(qj::TerminalCaps::load(""));
  const qj::TerminalCaps unknown = qj::TerminalCaps::forTerminal("qj-no-such-terminal");
  EXPECT_TRUE(unknown.canPlaceCursor());
  EXPECT_EQ(qj::expandCap(unknown.cup, 4, 34), "\033[5;35H");
  EXPECT_EQ(unknown.colours, 8);

  const qj::TerminalCaps dumb = qj::TerminalCaps::forTerminal("dumb");
  EXPECT_FALSE(dumb.canPlaceCursor());
  // Line mode still works there: the text alone, no control sequence at all.
  qj::TerminalView view(dumb, true);
  std::string out;
  view.writeProcessed("Press enter", 0xF0, out);
  view.writeProcessed("\r\n", 0x07, out);
  EXPECT_EQ(out, "Press enter\r\n");
}

}  // namespace
