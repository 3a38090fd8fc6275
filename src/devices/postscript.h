// PostScript output: what writers of other records need.
//
// The PostScript device ("POST" and "PSCL") collects polylines
// in runs of up to 50 points. A writer of any other record (line width, caps,
// joins, hardware text, fills, sectors, triangles) must write the pending run
// first, so that the file keeps the order of the drawing; ps_record does both.
// Records are blank-terminated tokens appended through the record buffer, so
// no line exceeds 80 characters and no token is split.
#pragma once

#include <string>

namespace tav {

// True while the open plot writes PostScript ("POST" or "PSCL"; PDF has a
// writer of its own).
bool postscript_active();

// The polyline encoder: device coordinates (PostScript device units), pen 2
// draw, 3 move, 999 write the pending run. Outside a PostScript plot it does
// nothing.
void drwpsc(float x, float y, int pen);

// Writes the pending polyline run (drwpsc with pen 999).
void ps_flush_run();

// Writes the pending run, then appends text, a sequence of tokens each ended
// by a blank ("1 setlinecap "). Characters after the last blank are ignored.
void ps_record(const char *text);
inline void ps_record(const std::string &text) { ps_record(text.c_str()); }

// A plot point (origin shift already added) in rounded PostScript device
// units, with the page orientation mapping of the device.
void ps_device_point(float x, float y, int *ix, int *iy);

// The miter-limit record "<ratio> setmiterlimit ": the ratio itself (a
// length would make renderers raise a range error), at least 1; NaN gives 1
// and very large ratios are capped at 1e6 (mitering is then unlimited in
// practice).
std::string ps_miter_limit_record(float ratio);
// Writes the pending run and the miter-limit record.
void ps_miter_limit(float ratio);

}  // namespace tav
