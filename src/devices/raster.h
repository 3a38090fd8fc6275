// The memory raster of the raster devices ("TIFF" .. "PPM"): one byte per
// pixel holding a colour index, rows top to bottom, each row padded to a
// multiple of 4 bytes. The raster device draws into it through these
// routines; the image and pixel routines and the image-file writers and
// readers reach it as the picture of the device (device_picture).
#pragma once

#include <cstddef>
#include <cstdint>

#include "devices/device.h"

namespace tav {

// The size of a picture for a page of page_w x page_h plot units: the
// requested w x h when geometry_mode is not 0 and both lie in 10..32767
// (otherwise a "Bad size" line and the default), else 853 x 603 for a
// landscape page and 603 x 853 otherwise. w and h are in/out.
void picture_size(int page_w, int page_h, int *w, int *h, int geometry_mode);
// Allocates and clears the image for a page of page_w x page_h plot units.
// w and h are in/out: the requested size (used when geometry_mode is not 0
// and both exceed 9) and the size made. No memory is fatal.
void qqvini(int page_w, int page_h, int *w, int *h, int geometry_mode, int background_mode);
// Clears every byte to 0.
void qqvers();
// Sets the drawing colour.
void qqvclr(int colour);
// Frees the image.
void qqvfin();
// Line in the drawing colour, both end points included.
void qqvlin(int x1, int y1, int x2, int y2);
// Filled rectangle, corners inclusive, clamped to the image.
void qqvfll(int x1, int y1, int x2, int y2, int colour);
// Filled triangle, clipped to the image.
void qqvftr(const int xs[3], const int ys[3], int colour);
// One pixel; ignored outside the picture.
void qqvwpx(int x, int y, int colour);
// One pixel; 0 outside the picture.
void qqvrpx(int x, int y, int *colour);
// n bytes from (x, y) to the right, clamped to the picture.
void qqvrow(const unsigned char *colours, int x, int y, int n);
// The block of w x h bytes at (x, y), rows y .. y + h - 1, clamped to the
// picture (bytes outside it read as 0).
void qqvrdr(unsigned char *colours, int x, int y, int w, int h);

// The open image (nullptr pixels and zero sizes when none is open).
using RasterView = PictureView;
RasterView raster_view();

}  // namespace tav
