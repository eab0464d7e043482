// Faces rendered ahead of time: a web build carries the glyphs its program loads, written
// by the native build's qjfaces tool and registered when the program starts. A face that
// was not rendered for it is not there, as a font missing from the system would not be.
#include "graphics/face_archive.h"
#include "graphics/prerendered_faces.h"

namespace qj {

namespace {

std::vector<ArchivedFace>& prerendered() {
  static std::vector<ArchivedFace> faces;
  return faces;
}

}  // namespace

void addPrerenderedFaces(const std::uint8_t* data, std::size_t size) {
  for (ArchivedFace& face : readFaceArchive(data, size)) prerendered().push_back(std::move(face));
}

std::unique_ptr<Font> Font::loadFace(const std::string& family, int pixelSize, bool bold,
                                     bool smooth, const char*) {
  for (const ArchivedFace& face : prerendered()) {
    const FontRequest& r = face.request;
    if (r.family == family && r.pixelSize == pixelSize && r.bold == bold && r.smooth == smooth)
      return std::make_unique<Font>(*face.font);
  }
  return nullptr;
}

}  // namespace qj
