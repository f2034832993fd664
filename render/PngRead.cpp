/*
 * Reads a PNG file one row at a time with libpng, turning any colour type and depth into 8-bit RGB
 * and then into tk::Color. Open must come before Row. libpng errors call OnError, which copies the
 * message into error_ and jumps back into ReadHeader or ReadRow; these return false, and Fail
 * closes everything and throws.
 */
#include "render/PngRead.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace render {

PngRead::~PngRead() { Close(); }

void PngRead::Close() {
  // The info structure is passed only when it was made; Close leaves every handle null, so it can
  // run again from Open, Fail and the destructor.
  if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
  png_ = nullptr;
  info_ = nullptr;
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void PngRead::OnError(png_structp png, png_const_charp message) {
  auto* self = static_cast<PngRead*>(png_get_error_ptr(png));
  // A fixed buffer: a std::string's memory would be lost by the jump out.
  std::snprintf(self->error_, sizeof self->error_, "%s", message ? message : "damaged PNG data");
  // Returns to the setjmp in ReadHeader or ReadRow, never to libpng.
  png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop a read.
void PngRead::OnWarning(png_structp, png_const_charp) {}

[[noreturn]] void PngRead::Fail(const std::string& why) {
  Close();
  throw std::runtime_error("cannot read \"" + path_ + "\": " + why);
}

bool PngRead::ReadHeader() {
  if (setjmp(png_jmpbuf(png_))) return false;
  png_init_io(png_, file_);
  // Open has already read and checked the 8 signature bytes itself.
  png_set_sig_bytes(png_, 8);
  png_read_info(png_, info_);
  // Every colour type and depth as 8-bit red, green, blue.
  png_set_expand(png_);
  png_set_strip_16(png_);
  png_set_strip_alpha(png_);
  png_set_gray_to_rgb(png_);
  png_read_update_info(png_, info_);
  return true;
}

bool PngRead::ReadRow(unsigned char* row) {
  if (setjmp(png_jmpbuf(png_))) return false;
  png_read_row(png_, row, nullptr);
  return true;
}

void PngRead::Open(const std::string& path) {
  Close();
  path_ = path;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) Fail(std::system_category().message(errno));
  unsigned char signature[8];
  if (std::fread(signature, 1, 8, file_) != 8 || png_sig_cmp(signature, 0, 8) != 0) Fail("not a PNG file");
  png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
  if (png_) info_ = png_create_info_struct(png_);
  if (!png_ || !info_) Fail("out of memory");
  if (!ReadHeader()) Fail(error_);
  if (png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE)
    Fail("an interlaced PNG file, which cannot be read a row at a time");
  width_ = static_cast<int>(png_get_image_width(png_, info_));
  height_ = static_cast<int>(png_get_image_height(png_, info_));
  // After the transforms a row is 3 bytes a pixel, e.g. 300 bytes for width 100; any other layout
  // would not fit row_.
  if (png_get_rowbytes(png_, info_) != static_cast<std::size_t>(width_) * 3) Fail("an unexpected pixel format");
  row_.assign(static_cast<std::size_t>(width_) * 3, 0);
}

void PngRead::Row(tk::Color* pixels) {
  if (!png_) throw std::logic_error("PNG file not open");
  if (!ReadRow(row_.data())) Fail(error_);
  for (int x = 0; x < width_; ++x)
    pixels[x] = tk::RGB(row_[3 * x], row_[3 * x + 1], row_[3 * x + 2]);
}

}  // namespace render
