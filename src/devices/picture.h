// Pixel access to a picture (devices/device.h PictureView): the memory
// raster or a window, whichever the current device keeps.
//
// Every routine stays inside the picture: writes outside it are dropped,
// reads outside it give 0, and loops run over pixels of the picture only.
#pragma once

#include "devices/device.h"

namespace tav {

// True when the picture has pixels to reach (a raster or a window image).
inline bool has_pixels(const PictureView &picture) { return picture.pixels != nullptr || picture.image != nullptr; }

// Sets one pixel; ignored outside the picture or without pixels.
void write_pixel(const PictureView &picture, int x, int y, int colour);
// One pixel; 0 outside the picture or without pixels.
int read_pixel(const PictureView &picture, int x, int y);
// n colour indices from (x, y) to the right, clamped to the picture.
void write_pixel_row(const PictureView &picture, const unsigned char *colours, int x, int y, int n);
// The block of w x h colour indices at (x, y), rows y .. y + h - 1, into
// colours (w bytes a row); pixels outside the picture read as 0.
void read_pixel_block(const PictureView &picture, unsigned char *colours, int x, int y, int w, int h);

}  // namespace tav
