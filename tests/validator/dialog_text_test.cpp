// What the dialogs hand to the toolkit: readable UTF-8, line feeds, filters.
#include <gtest/gtest.h>

#include "device/gtk/dialog_text.h"

namespace {

TEST(DialogText, AnyBytesBecomeReadableUtf8) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain /tmp/a.vx", "plain /tmp/a.vx"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"caf\xE9", "caf\xC3\xA9"},                 // a Latin-1 byte shows as its letter
      {"\xFF\xFE", "\xC3\xBF\xC3\xBE"},
      {"\xE2\x82", "\xC3\xA2\xC2\x82"},           // a cut-off sequence, byte by byte
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},  // a surrogate is no character
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},           // overlong
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // above U+10FFFF
      {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(qj::displayableUtf8(c.bytes), c.shown) << c.bytes;
}

TEST(DialogText, CarriageReturnsBreakLines) {
  EXPECT_EQ(qj::lineFeedsFor("a\r\rb\rc"), "a\n\nb\nc");
  EXPECT_EQ(qj::lineFeedsFor("a\r\nb\n"), "a\nb\n");
  EXPECT_EQ(qj::lineFeedsFor("\r"), "\n");
}

TEST(DialogText, PatternEntriesBecomeFilters) {
  const auto filters = qj::parseFilePattern("Voxtrella|*.vx|All files|*.*");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].name, "Voxtrella");
  EXPECT_EQ(filters[0].globs, std::vector<std::string>{"*.vx"});
  EXPECT_EQ(filters[1].name, "All files");
  EXPECT_EQ(filters[1].globs, std::vector<std::string>{"*"});  // also files without a dot

  const auto several = qj::parseFilePattern("Pictures|*.png; *.bmp|Odd");
  ASSERT_EQ(several.size(), 1u);  // a name without globs is left out
  EXPECT_EQ(several[0].globs, (std::vector<std::string>{"*.png", "*.bmp"}));
  EXPECT_TRUE(qj::parseFilePattern("").empty());
}

TEST(DialogText, GlobsIgnoreCase) {
  EXPECT_EQ(qj::caseBlindGlob("*.vx"), "*.[vV][xX]");
  EXPECT_EQ(qj::caseBlindGlob("*"), "*");
  EXPECT_EQ(qj::caseBlindGlob("a[bc]?"), "[aA][bc]?");
}

}  // namespace
