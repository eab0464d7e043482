#include "frame_files.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qjrecord {

namespace {

std::string systemError(const std::string& path) { return path + ": " + std::strerror(errno); }

// libpng reports errors by longjmp, so this part holds no objects with destructors.
bool encodePng(std::FILE* file, int width, int height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool writeWhole(const std::string& path, const std::string& content, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = systemError(path);
    return false;
  }
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  if (std::fclose(file) != 0 || !written) {
    error = systemError(path);
    return false;
  }
  return true;
}

}  // namespace

std::string frameFileBase(const std::string& dir, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d", number);
  return dir + "/" + name;
}

bool writePng(const std::string& path, const qj::Surface& pixels, std::string& error) {
  std::vector<std::uint8_t> rgb = qj::toRgb24(pixels);
  std::vector<png_bytep> rows(static_cast<std::size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y)
    rows[static_cast<std::size_t>(y)] = rgb.data() + static_cast<std::size_t>(y) * pixels.width * 3;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = systemError(path);
    return false;
  }
  const bool encoded = !pixels.empty() && encodePng(file, pixels.width, pixels.height, rows.data());
  if (std::fclose(file) != 0 || !encoded) {
    error = encoded ? systemError(path) : path + ": cannot encode the picture";
    return false;
  }
  return true;
}

bool writeConsoleFrame(const std::string& base, const qj::ConsoleSnapshot& grid,
                       std::string& error) {
  static const char hex[] = "0123456789abcdef";
  const std::size_t cells = static_cast<std::size_t>(grid.columns) * grid.rows;
  if (grid.columns < 0 || grid.rows < 0 || grid.chars.size() < cells || grid.attributes.size() < cells) {
    error = base + ": the console grid is incomplete";
    return false;
  }
  std::string text, attributes;
  text.reserve(cells + grid.rows);
  attributes.reserve(cells * 2 + grid.rows);
  for (int r = 0; r < grid.rows; ++r) {
    const std::size_t start = static_cast<std::size_t>(r) * grid.columns;
    text.append(grid.chars.data() + start, static_cast<std::size_t>(grid.columns));
    text.push_back('\n');
    for (int c = 0; c < grid.columns; ++c) {
      const std::uint8_t a = grid.attributes[start + c];
      attributes.push_back(hex[a >> 4]);
      attributes.push_back(hex[a & 15]);
    }
    attributes.push_back('\n');
  }
  return writeWhole(base + ".txt", text, error) && writeWhole(base + ".attr", attributes, error);
}

}  // namespace qjrecord
