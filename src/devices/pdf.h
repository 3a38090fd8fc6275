// The PDF writer: the operations of the PDF device on its document. The
// rest of the library reaches the device through the dispatcher: xjdraw with
// the pdf_pen codes and the capabilities of devices/device.h.
#pragma once

#include <string>

#include "devices/device.h"
#include "devices/standard_fonts.h"

namespace tav {

// The 35 standard Type 1 fonts, index 0..34 ("Times-Roman" .. "Symbol").
inline constexpr int kPdfFontCount = kStandardFontCount;

// The writer operations of the open PDF document; each does nothing when no
// PDF document is open. Coordinates and values are in points.
//
// One operation: op 1 ends the document, 2 line to, 3 move to, 4 new page,
// 5 closes and fills the path, 6 line width x, 7 line join x, 8 line cap x,
// 9 miter limit x.
void qqpdf2(float x, float y, int op);
// A colour of components 0..255: mode 1 the fill colour, otherwise the
// stroke colour.
void qqpdf3(int r, int g, int b, int mode);
// A filled rectangle in the fill colour; a negative height extends downwards.
void qqpdf4(float x, float y, float w, float h);
// One character of standard font (0..34) at size points: code 0..255 in the
// library's character codes (127..177 become Latin-1). matrix is the text
// matrix a b c d e f; for angle 0 and 90 only its translation e f is used.
void qqpdf5(int code, const float matrix[6], float angle, int font, int size);

// Worker threads that deflate the content streams of the PDF documents
// opened from now on: n >= 0 that many (0: each stream is deflated where it
// is written), negative: one for each core the machine has beyond the first,
// at most 7 (the default). The file is the same whatever the number.
void set_pdf_deflate_workers(int n);
// Worker threads running for the open PDF document (0 until its first
// stream fills up while the page goes on, and after the end of the document).
int pdf_deflate_workers_running();

// Appends v as printf's "%.3f" would (round half to even, "-0.000" for small
// negative values); non-finite values are written as 0.000.
void append_fixed3(std::string &out, double v);

}  // namespace tav
