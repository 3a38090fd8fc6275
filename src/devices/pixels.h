// "!Bitmap" files of the memory raster, shared by the public image routines
// and the raster device, which writes its picture at the end of a plot.
//
// A "!Bitmap" file is an 80-byte text header, "!Bitmap TAVRIN VIRT " and nine
// "%5d" values (width, height, depth, bytes per line, bits per pixel, bitmap
// pad, x offset, colour mode, pixel value of colour 0) separated by blanks
// and padded with blanks, followed by height rows of bytes-per-line bytes.
#pragma once

#include <cstddef>

namespace tav {

// Results of qqvfil.
inline constexpr int kBitmapOk = 0;
inline constexpr int kBitmapFileError = 1;  // cannot be opened, read or written
inline constexpr int kBitmapNoMemory = 2;
inline constexpr int kBitmapBadFormat = 3;  // not a "!Bitmap" file of 8-bit pixels

// Writes (mode 1) or reads (mode 0) a "!Bitmap" file of the open raster and
// gives the warning of a failure itself (36 file error, 37 bad name, 53 no
// memory, 56 incorrect file format). Writing applies the existing-file rule to
// the name field of size bytes (which then holds the name used), creates the
// file and checks every write and the close; a failed file is removed.
// Reading checks the header against the file before anything is used; a
// truncated or foreign file changes nothing.
int qqvfil(char *name, std::size_t size, int mode);

}  // namespace tav
