// "!Bitmap" files of the memory raster and of window images, shared by the
// public image routines and the raster device, which writes its picture at
// the end of a plot.
//
// A "!Bitmap" file is an 80-byte text header, "!Bitmap TAVRIN VIRT " (a
// window: "!Bitmap TAVRIN X11  ") and nine "%5d" values (width, height,
// depth, bytes per line, bits per pixel, bitmap pad, x offset, colour mode,
// pixel value of colour 0) separated by blanks and padded with blanks,
// followed by height rows of bytes-per-line bytes.
#pragma once

#include <cstddef>

namespace tav {

// Results of qqvfil.
inline constexpr int kBitmapOk = 0;
inline constexpr int kBitmapFileError = 1;  // cannot be opened, read or written
inline constexpr int kBitmapNoMemory = 2;
inline constexpr int kBitmapBadFormat = 3;  // not a "!Bitmap" file of 8-bit pixels
inline constexpr int kBitmapTooDeep = 4;    // wider pixels than the window's (warning 40)

// Writes (mode 1) or reads (mode 0) a "!Bitmap" file of the picture of the
// current device (the open raster, or a window's image) and gives the warning of a failure itself (36 file error, 37 bad name, 53 no
// memory, 56 incorrect file format). Writing applies the existing-file rule to
// the name field of size bytes (which then holds the name used), creates the
// file and checks every write and the close; a failed file is removed.
// Reading checks the header against the file before anything is used; a
// truncated or foreign file changes nothing.
int qqvfil(char *name, std::size_t size, int mode);

// Pixel access for the time of one image routine: begun unless the program
// has opened it with imgini, and ended again when it was begun here (a
// window fetches its image and puts it back). ok() is false after warning
// 53 when the picture could not be had.
class PictureAccess {
 public:
  PictureAccess();
  ~PictureAccess();
  PictureAccess(const PictureAccess &) = delete;
  PictureAccess &operator=(const PictureAccess &) = delete;
  bool ok() const { return !failed_; }

 private:
  bool opened_ = false;
  bool failed_ = false;
};

}  // namespace tav
