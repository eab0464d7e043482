// qjicons SOURCE.png OUT_PREFIX NAME SIZE...: writes OUT_PREFIX/SIZExSIZE/apps/NAME.png for
// every SIZE, scaled down from the square icon SOURCE.png (build step of the install).
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "icon_scaling.h"

namespace {

// False when the file cannot be opened or decoded; `into` may already have its size set by then,
// so use it only after true.
bool readPng(const char* path, qjicons::Rgba& into) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  // The format must be set between the two calls: PNG_IMAGE_SIZE and the final read both depend on
  // it. It gives 8-bit channels with alpha not multiplied in, as scaledDown expects.
  image.format = PNG_FORMAT_RGBA;
  into.width = int(image.width);
  into.height = int(image.height);
  into.pixels.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, into.pixels.data(), 0, nullptr) != 0;
}

bool writePng(const std::string& path, const qjicons::Rgba& icon) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(icon.width);
  image.height = png_uint_32(icon.height);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, icon.pixels.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "Usage: qjicons SOURCE.png OUT_PREFIX NAME SIZE...\n");
    return 2;
  }
  qjicons::Rgba source;
  if (!readPng(argv[1], source) || source.width != source.height) {
    std::fprintf(stderr, "qjicons: %s: not a square PNG picture\n", argv[1]);
    return 2;
  }
  // Sizes are handled in the order given, and the first failure ends the run, leaving the icons
  // already written in place.
  for (int i = 4; i < argc; ++i) {
    const int size = std::stoi(argv[i]);
    // scaledDown only shrinks, so a size may equal the source's side but not pass it; the source
    // is square, so its width stands for both sides.
    if (size < 1 || size > source.width) {
      std::fprintf(stderr, "qjicons: %s: no %d x %d icon from a %d x %d one\n", argv[1], size, size,
                   source.width, source.width);
      return 2;
    }
    const std::string folder = std::string(argv[2]) + "/" + argv[i] + "x" + argv[i] + "/apps";
    // Folders that already exist are no error, so a repeated run writes over its earlier icons.
    std::filesystem::create_directories(folder);
    if (!writePng(folder + "/" + argv[3] + ".png", qjicons::scaledDown(source, size))) {
      std::fprintf(stderr, "qjicons: %s: cannot be written\n", folder.c_str());
      return 2;
    }
  }
  return 0;
}
