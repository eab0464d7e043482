/*
 * Packs fonts with the requests they answer into one run of bytes, and rebuilds them from it.
 * After the magic and a face count, each face is its request, its height and 256 glyphs, with
 * numbers as 32-bit little-endian. Fields carry no tags, so writer and reader must change
 * together, in the same order. Reading is all or nothing: one bad or cut field discards the faces
 * already read.
 */
#include "graphics/face_archive.h"

#include <cstring>

namespace qj {

namespace {

constexpr char kMagic[8] = {'Q', 'J', 'F', 'A', 'C', 'E', 'S', '1'};

void put32(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A cursor over borrowed bytes, which must outlive it and the pointers take() hands out; a failed
// take() leaves the position where it was.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool take(std::size_t n, const std::uint8_t*& at) {
    // pos_ never passes size_, so this difference cannot wrap, whereas pos_ + n could for a huge
    // n.
    if (size_ - pos_ < n) return false;
    at = data_ + pos_;
    pos_ += n;
    return true;
  }
  bool get32(std::int32_t& value) {
    const std::uint8_t* p;
    if (!take(4, p)) return false;
    value = static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                      std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<std::uint8_t> writeFaceArchive(const std::vector<const ArchivedFace*>& faces) {
  std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
  put32(out, static_cast<std::int32_t>(faces.size()));
  for (const ArchivedFace* face : faces) {
    const FontRequest& r = face->request;
    put32(out, static_cast<std::int32_t>(r.family.size()));
    out.insert(out.end(), r.family.begin(), r.family.end());
    put32(out, r.pixelSize);
    // Bit 0 is bold and bit 1 smooth, so a face with both stores 3.
    put32(out, (r.bold ? 1 : 0) | (r.smooth ? 2 : 0));
    put32(out, face->font->height());
    for (int c = 0; c < 256; ++c) {
      const Glyph& g = face->font->glyph(static_cast<unsigned char>(c));
      for (int v : {g.left, g.top, g.width, g.rows, g.advance}) put32(out, v);
      // No length is stored: the reader takes width * rows bytes, so coverage must hold exactly
      // that many.
      out.insert(out.end(), g.coverage.begin(), g.coverage.end());
    }
  }
  return out;
}

// An empty result means either a refused archive or one with no faces. Bytes after the last face
// are ignored.
std::vector<ArchivedFace> readFaceArchive(const std::uint8_t* data, std::size_t size) {
  std::vector<ArchivedFace> faces;
  Reader in(data, size);
  const std::uint8_t* magic;
  std::int32_t count = 0;
  if (!in.take(sizeof kMagic, magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
      !in.get32(count) || count < 0)
    return {};
  for (std::int32_t i = 0; i < count; ++i) {
    ArchivedFace face;
    std::int32_t length = 0, style = 0, height = 0;
    const std::uint8_t* family;
    if (!in.get32(length) || length < 0 || !in.take(static_cast<std::size_t>(length), family) ||
        !in.get32(face.request.pixelSize) || !in.get32(style) || !in.get32(height))
      return {};
    face.request.family.assign(reinterpret_cast<const char*>(family), static_cast<std::size_t>(length));
    face.request.bold = (style & 1) != 0;
    face.request.smooth = (style & 2) != 0;
    std::array<Glyph, 256> glyphs;
    for (Glyph& g : glyphs) {
      std::int32_t v[5];
      for (std::int32_t& x : v)
        if (!in.get32(x)) return {};
      // Bounds the product below to 4096 * 4096 = 16777216 and keeps negatives out of the size_t
      // casts; a glyph of zero width or rows passes and takes no coverage bytes.
      if (v[2] < 0 || v[3] < 0 || v[2] > 4096 || v[3] > 4096) return {};
      g.left = v[0];
      g.top = v[1];
      g.width = v[2];
      g.rows = v[3];
      g.advance = v[4];
      const std::uint8_t* coverage;
      const std::size_t n = static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows);
      if (!in.take(n, coverage)) return {};
      g.coverage.assign(coverage, coverage + n);
    }
    face.font = Font::fromGlyphs(height, glyphs);
    faces.push_back(std::move(face));
  }
  return faces;
}

}  // namespace qj
