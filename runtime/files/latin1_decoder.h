// UTF-8 text turned into one byte per character, for code points 0..255. Only two
// kinds of sequence can stand for such a code point: a byte below 0x80, and a lead byte
// 0xC2 or 0xC3 followed by one continuation byte. Every other byte starts either a
// malformed sequence or a code point above 255, and either way the line is unusable.
#pragma once

#include <cstddef>
#include <string_view>

namespace qj {

// The first index from i on whose byte is not ASCII, or n.
std::size_t asciiRunEnd(const unsigned char* p, std::size_t i, std::size_t n);

class Latin1Decoder {
 public:
  // Decodes the next bytes of a line (a sequence may be split between two calls) and
  // hands the characters to `emit(std::string_view)` in runs. False from the first
  // unusable byte on: the line is then lost and nothing more is emitted.
  template <class Emit>
  bool feed(std::string_view bytes, Emit&& emit) {
    if (lost_) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    if (lead_ != 0 && n > 0) {
      if (!completes(p[0])) return lose();
      const char c = combine(lead_, p[0]);
      lead_ = 0;
      emit(std::string_view(&c, 1));
      i = 1;
    }
    std::size_t runStart = i;
    while (i < n) {
      i = asciiRunEnd(p, i, n);
      if (i == n) break;
      if (i > runStart) emit(bytes.substr(runStart, i - runStart));
      if (p[i] != 0xC2 && p[i] != 0xC3) return lose();
      if (i + 1 == n) {
        lead_ = p[i];
        return true;
      }
      if (!completes(p[i + 1])) return lose();
      const char c = combine(p[i], p[i + 1]);
      emit(std::string_view(&c, 1));
      i += 2;
      runStart = i;
    }
    if (i > runStart) emit(bytes.substr(runStart, i - runStart));
    return true;
  }

  // Ends the line: false when it was lost or ends inside a sequence.
  bool finish() {
    if (lead_ != 0) lose();
    return !lost_;
  }

  void reset() {
    lead_ = 0;
    lost_ = false;
  }

 private:
  static bool completes(unsigned char b) { return (b & 0xC0) == 0x80; }
  static char combine(unsigned char lead, unsigned char next) {
    return static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
  }
  bool lose() {
    lost_ = true;
    lead_ = 0;
    return false;
  }

  unsigned char lead_ = 0;
  bool lost_ = false;
};

}  // namespace qj
