// The one decoder of UTF-8 text coming in (files, typed keys, a terminal's input) into one
// byte per character, for code points 0..255. Only two kinds of sequence stand for such a
// code point: a byte below 0x80, and a lead byte 0xC2 or 0xC3 followed by one continuation
// byte; every other sequence is malformed or stands for a code point above 255, and has
// no Latin-1 character. What a reader does with such a sequence is its own choice: a
// file's line is lost, typed text drops the character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qj {

// The first index from i on whose byte is not ASCII, or n.
std::size_t asciiRunEnd(const unsigned char* p, std::size_t i, std::size_t n);

class Latin1Decoder {
 public:
  // What push() makes of a byte, besides a character 0..255.
  static constexpr int kMore = -1;      // taken: a sequence has begun, give the next byte
  static constexpr int kNoLatin1 = -2;  // taken: the sequence it ends has no Latin-1 character
  static constexpr int kCutShort = -3;  // not taken: it does not continue the sequence begun
                                        // (which has no character); give it again

  // Takes the next byte, which may be one of a sequence split between two calls.
  int push(unsigned char b) {
    if (need_ == 0) {
      if (b < 0x80) return b;
      need_ = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
      if (need_ == 0) return kNoLatin1;  // a stray continuation byte or a lead of none
      twoBytes_ = need_ == 1;
      code_ = b & (0x3F >> need_);
      return kMore;
    }
    if (!continues(b)) {
      need_ = 0;
      return kCutShort;
    }
    code_ = (code_ << 6) | (b & 0x3Fu);
    if (--need_ > 0) return kMore;
    // (A longer sequence for a code point below 256 is an overlong one, not UTF-8.)
    return twoBytes_ && code_ <= 0xFF ? static_cast<int>(code_) : kNoLatin1;
  }
  static bool continues(unsigned char b) { return (b & 0xC0) == 0x80; }
  // True while a sequence waits for its next byte.
  bool inSequence() const { return need_ != 0; }

  // A file's line: decodes its next bytes and hands the characters to
  // `emit(std::string_view)` in runs. False from the first sequence without a Latin-1
  // character on: the line is then lost and nothing more is emitted.
  template <class Emit>
  bool feed(std::string_view bytes, Emit&& emit) {
    if (lost_) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0, runStart = 0;
    while (i < n) {
      if (!inSequence()) {
        i = asciiRunEnd(p, i, n);
        if (i > runStart) emit(bytes.substr(runStart, i - runStart));
        if (i == n) break;
      }
      const int c = push(p[i++]);
      if (c == kNoLatin1 || c == kCutShort) return lose();
      if (c >= 0) {
        const char ch = static_cast<char>(c);
        emit(std::string_view(&ch, 1));
      }
      runStart = i;
    }
    return true;
  }

  // Ends a file's line: false when it was lost or ends inside a sequence.
  bool finish() {
    if (inSequence()) lose();
    return !lost_;
  }

  void reset() {
    need_ = 0;
    lost_ = false;
  }

 private:
  bool lose() {
    lost_ = true;
    need_ = 0;
    return false;
  }

  int need_ = 0;  // continuation bytes the sequence still needs
  unsigned code_ = 0;
  bool twoBytes_ = false;
  bool lost_ = false;
};

// Typed text (a window system's text input, a line from a terminal) as the programs take
// it: a character without a Latin-1 one becomes `stand_in`, or is dropped when that is 0.
std::string latin1OfTypedText(std::string_view utf8, char standIn = 0);

}  // namespace qj
