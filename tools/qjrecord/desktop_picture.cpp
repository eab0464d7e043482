/*
 * Loads the PNG given as --desktop-picture through libpng's simplified read calls, then repacks
 * its pixels into a 32-bit surface. The checks run from cheap to costly: file kind, PNG header,
 * side lengths, and only then the pixel buffer and the decoding. `picture` is assigned after the
 * last check, so a failed call leaves it untouched.
 */
#include "desktop_picture.h"

#include <png.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "core/quoted_names.h"

namespace qjrecord {

bool readDesktopPicture(const std::string& path, qj::Surface& picture, std::string& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "--desktop-picture: " + qj::quotedName(path, '"') + " is not a readable file";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "--desktop-picture: " + qj::quotedName(path, '"') + " is not a PNG picture (" + image.message + ")";
    return false;
  }
  if (image.width < 1 || image.height < 1 || image.width > qj::kMaxSurfaceSide ||
      image.height > qj::kMaxSurfaceSide) {
    png_image_free(&image);
    error = "--desktop-picture: " + qj::quotedName(path, '"') + " is larger than 16384 pixels on a side";
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  // The zeroed buffer matters: with no background colour given, libpng blends transparent pixels
  // onto what the buffer holds, here black.
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    error = "--desktop-picture: " + qj::quotedName(path, '"') + " cannot be read (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  picture = qj::Surface::make(width, height, qj::PixelFormat::Rgb888);
  const std::uint8_t* in = rgb.data();
  for (int y = 0; y < height; ++y) {
    // Each pixel becomes 0x00RRGGBB: bytes 255, 128, 0 give 0xFF8000.
    auto* row = reinterpret_cast<std::uint32_t*>(picture.row(y));
    for (int x = 0; x < width; ++x, in += 3)
      row[x] = (std::uint32_t(in[0]) << 16) | (std::uint32_t(in[1]) << 8) | in[2];
  }
  return true;
}

}  // namespace qjrecord
