// PNG, PPM and TIFF picture files of the memory raster or of a graphics
// window.
//
// The writers read the picture of the current device (device_picture) row
// by row and take the colours from the current colour table (0xRRGGBB
// entries). Every file is created exclusively and never through a symbolic
// link; a failed write or close gives warning 36 and removes the partial
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace tav {

// A picture that image files are written from and read into.
struct ImageSource {
  int width = 0;
  int height = 0;
  // Row y (0 is the top row) into out: width colour indices.
  std::function<void(int y, unsigned char *out)> read_row;
  // n colour indices into row y from column x; the caller keeps them inside
  // the picture.
  std::function<void(const unsigned char *colours, int x, int y, int n)> write_row;
};

// The picture of the current device (device_picture): the memory raster of
// the raster devices while it is open, with the size it was made with, or
// the image of a window while pixel access is open, with the image's size.
// False when the device has none.
bool current_image_source(ImageSource *source);

// ---- Writers of the raster devices at the end of a plot ---------------------
//
// Each applies the existing-file rule to name (a free version, deletion or a
// stop as filmod selects), creates the file and writes the open raster. When
// name is g_control.plot_file_name, the name actually used is stored back
// into it. True when the file was written completely; false after a warning
// (36 file error, 37 name too long, 53 no memory, 101 compressor failure, 40
// no picture open) with no partial file left behind.
bool write_tiff_file(const char *name);
bool write_png_file(const char *name);
bool write_ppm_file(const char *name);

// ---- Internals of the PNG and PPM writers -----------------------------------

// Writer status: 0 done; -1 the file cannot be opened or written; -2 no
// memory; -3 the compressor cannot be initialised; -4 the compression did not
// finish; -5 the compressor cannot be closed. In buffer mode a positive value
// is the size of the PNG image and 0 means the buffer is too small.
inline constexpr int kImageOk = 0;
inline constexpr int kImageFileError = -1;
inline constexpr int kImageNoMemory = -2;
inline constexpr int kImageZlibInit = -3;
inline constexpr int kImageZlibDeflate = -4;
inline constexpr int kImageZlibEnd = -5;

// CRC-32 of the PNG standard over n bytes.
std::uint32_t qqpcrc(const unsigned char *data, std::size_t n);
// Converts n 32-bit words in place to big-endian order (a no-op on
// big-endian hosts).
void qqpswp(std::uint32_t *words, std::size_t n);
// Appends n bytes at position of a buffer of length bytes and returns the new
// position. With length 0 it only counts; when the bytes would pass the
// length nothing is copied and 0 is returned.
std::size_t qqpbuf(unsigned char *buffer, std::size_t length, std::size_t position,
                   const unsigned char *data, std::size_t n);

// Number of palette entries of the current colour table: 9 for SMAL, 16 for
// VGA, 256 for the others.
int png_table_palette_size();

// The PNG image of a picture. File mode (file != nullptr): written to
// the stream, which the caller has created and closes; returns 0 or a
// negative status. Buffer mode (file == nullptr): into buffer of length bytes
// (length 0 only counts); returns the size, 0 when it does not fit, or a
// negative status. The palette has png_table_palette_size() entries, more
// when a pixel holds a higher index, so every index has a colour.
long long png_image(const ImageSource &picture, std::FILE *file, unsigned char *buffer, std::size_t length);
// The binary PPM (P6) image of a picture into the stream; 0 or a negative
// status.
int ppm_image(const ImageSource &picture, std::FILE *file);
// The palette TIFF image of a picture into the stream (little-endian, one
// strip per row, the 256 table colours as colour map); 0 or a negative
// status. Pictures wider or higher than 65535 pixels cannot be written (-1).
int tiff_image(const ImageSource &picture, std::FILE *file);
// Reads a TIFF file of the layout tiff_image writes into the picture: the
// part selected by tiff_window (when tiff_window_set is 1) goes to
// tiff_origin, clipped to the picture, and the colour map becomes the colour
// table. Everything is read and checked before anything changes. Returns 0,
// 56 (another layout, or a truncated file) or 53 (no memory).
int tiff_read(const ImageSource &picture, std::FILE *file);

// png_image and ppm_image of the current picture (-1 when there is none).
long long qqppng(std::FILE *file, unsigned char *buffer, std::size_t length);
int qqpppm(std::FILE *file);

// ---- Test hook ------------------------------------------------------------------

// The next image file written fails once the given number of bytes has gone
// to it, as on a full disk; -1 (the default) switches this off. The failure
// happens once and then switches itself off.
void set_image_write_failure_after(long long bytes);

}  // namespace tav
