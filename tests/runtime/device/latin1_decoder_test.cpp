// The one UTF-8 decoder for text coming in, as typed text uses it (a file's line, which is
// lost on the first bad sequence, is tested with the files).
#include <gtest/gtest.h>

#include <string>

#include "device/common/latin1_decoder.h"

TEST(Latin1Decoder, TypedTextKeepsLatin1AndDropsOrMarksTheRest) {
  const struct {
    const char* utf8;
    std::string dropped;  // no stand-in
    std::string marked;   // '?' for each character without a Latin-1 one
  } cases[] = {
      {"abc", "abc", "abc"},
      {"caf\xC3\xA9", "caf\xE9", "caf\xE9"},
      {"\xC2\x80\xC3\xBF", "\x80\xFF", "\x80\xFF"},
      {"\xE2\x82\xAC 5", " 5", "? 5"},           // U+20AC: above 255
      {"\xF0\x9F\x98\x80!", "!", "?!"},          // four bytes
      {"\xC4\x80x", "x", "?x"},                  // U+0100
      {"\xC0\x80x", "x", "??x"},                 // an overlong NUL: a lead of none and a stray byte
      {"\xE0\x82\xACx", "x", "?x"},             // an overlong U+00AC in three bytes
      {"\xF0\x80\x81\x81x", "x", "?x"},         // an overlong 'A' in four bytes
      {"\x80\xBFx", "x", "??x"},                 // stray continuation bytes
      {"\xC3(", "(", "?("},                      // not continued: the next byte stands
      {"\xE2\x82(", "(", "?("},                  // cut short in the middle
      {"ab\xC3", "ab", "ab?"},                   // ends inside a sequence
      {"\xC3\xC3\xA9", "\xE9", "?\xE9"},         // a lead cut short by another
      {"\xFF\xFE", "", "??"},                    // never in UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qj::latin1OfTypedText(c.utf8), c.dropped) << c.utf8;
    EXPECT_EQ(qj::latin1OfTypedText(c.utf8, '?'), c.marked) << c.utf8;
  }
}

TEST(Latin1Decoder, ABytewiseReaderSeesEachSequenceEnd) {
  qj::Latin1Decoder d;
  EXPECT_EQ(d.push('A'), 'A');
  EXPECT_EQ(d.push(0xC3), qj::Latin1Decoder::kMore);
  EXPECT_TRUE(d.inSequence());
  EXPECT_EQ(d.push(0xA9), 0xE9);
  EXPECT_FALSE(d.inSequence());
  EXPECT_EQ(d.push(0xE2), qj::Latin1Decoder::kMore);
  EXPECT_EQ(d.push(0x82), qj::Latin1Decoder::kMore);
  EXPECT_EQ(d.push(0xAC), qj::Latin1Decoder::kNoLatin1);
  EXPECT_EQ(d.push(0xC3), qj::Latin1Decoder::kMore);
  EXPECT_EQ(d.push('x'), qj::Latin1Decoder::kCutShort);  // not taken: given again it stands
  EXPECT_EQ(d.push('x'), 'x');
}
