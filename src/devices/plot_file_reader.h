// Readers of plot files written earlier: TAVMET metafiles and binary CGM
// files, as incfil draws them into a box.
//
// The input is outside data: every read is bounded, a damaged or cut file
// ends the reading (what was reported stays reported), nothing ends the
// process. The readers report what the file draws to a sink, so that they
// need no device.
#pragma once

#include <cstdio>
#include <functional>

namespace tav {

// What a plot file draws. The picture is extent_w x extent_h units of its
// own, with the origin at its upper left corner and y downwards; extent comes
// once, before the first point, with both sides positive and finite.
struct PlotFileSink {
  std::function<void(double w, double h)> extent;
  // A point of the picture with pen 3 (move) or 2 (draw); finite.
  std::function<void(double x, double y, int pen)> point;
  // A colour index of the file (TAVMET: 0..255; CGM in indexed mode:
  // 0..255).
  std::function<void(int index)> colour_index;
  // A direct colour of the file, components 0..255.
  std::function<void(int r, int g, int b)> colour_rgb;
};

enum class PlotFileResult {
  done,           // read to its end mark
  too_short,      // fewer than two bytes
  foreign,        // a PostScript, HPGL or Kyocera file
  bad_header,     // a TAVMET header without a usable page size
  tavmet_cut,     // a TAVMET file that ends (or breaks) before its end mark
  cgm_cut,        // a CGM file that ends inside a word or an element
};

// Recognises the file by its first bytes and reads it (file opened "rb" and
// seekable, read from its current position on; a CGM is read twice).
PlotFileResult read_plot_file(std::FILE *file, const PlotFileSink &sink);
// The two readers alone, from the start of the file.
PlotFileResult read_tavmet_file(std::FILE *file, const PlotFileSink &sink);
PlotFileResult read_cgm_file(std::FILE *file, const PlotFileSink &sink);

}  // namespace tav
