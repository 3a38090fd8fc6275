// Readers of TAVMET metafiles and binary CGM files.
#include "devices/plot_file_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tav {
namespace {

// ---- TAVMET ------------------------------------------------------------------

constexpr int kField = 10;
// Lines are read in pieces of whole fields.
constexpr int kLinePiece = 16 * kField;
// Colour fields "99.0000000" add this much to the colour that follows.
constexpr int kColourStep = 89;
constexpr int kColourSumLimit = 1 << 20;
// Header values (centimetres) below this give no usable page.
constexpr double kSmallestSide = 0.1;

// A header field as a number: blanks around one number and nothing else.
bool header_value(const char *field, double *value) {
  char text[kField + 1];
  std::memcpy(text, field, kField);
  text[kField] = '\0';
  char *end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text) return false;
  for (; *end != '\0'; ++end)
    if (*end != ' ') return false;
  if (!std::isfinite(v) || v < kSmallestSide) return false;
  *value = v;
  return true;
}

// The integer part (first two characters, blanks counting as nothing) and
// the seven decimals of a field "dd.ddddddd"; false for any other field.
bool parse_field(const char *f, int *whole, long *decimals) {
  int w = 0;
  for (int i = 0; i < 2; ++i) {
    if (f[i] == ' ') continue;
    if (f[i] < '0' || f[i] > '9') return false;
    w = 10 * w + (f[i] - '0');
  }
  if (f[2] != '.') return false;
  long d = 0;
  for (int i = 3; i < kField; ++i) {
    if (f[i] < '0' || f[i] > '9') return false;
    d = 10 * d + (f[i] - '0');
  }
  *whole = w;
  *decimals = d;
  return true;
}

// Skips the rest of a line that did not fit into a piece.
void skip_line(std::FILE *file) {
  int c;
  while ((c = std::getc(file)) != EOF && c != '\n') {
  }
}

// ---- CGM ---------------------------------------------------------------------

// The parameter words of one element, streamed: a long-form length with the
// partition flag set is followed by further partitions, each with a length
// word of its own. No read leaves the element.
class CgmStream {
 public:
  explicit CgmStream(std::FILE *file) : file_(file) {}

  bool cut() const { return cut_; }

  // One big-endian word; false (and cut) at the end of the file.
  bool gbyte2(unsigned *w) {
    const int a = std::getc(file_);
    const int b = a == EOF ? EOF : std::getc(file_);
    if (b == EOF) {
      cut_ = true;
      return false;
    }
    *w = static_cast<unsigned>(a) << 8 | static_cast<unsigned>(b);
    return true;
  }

  // The next element header; false at the end of the file.
  bool element(int *cls, int *id) {
    unsigned h = 0;
    if (!gbyte2(&h)) return false;
    *cls = static_cast<int>(h >> 12);
    *id = static_cast<int>((h >> 5) & 0x7F);
    partition_ = false;
    words_ = 0;
    return length(h & 0x1F);
  }

  // The next parameter word of the element; false at its end.
  bool parameter(unsigned *w) {
    while (words_ == 0 && partition_) {
      unsigned l = 0;
      if (!gbyte2(&l) || !length(l | kLongForm)) return false;
    }
    if (words_ == 0) return false;
    --words_;
    return gbyte2(w);
  }

  // Reads the rest of the element.
  void skip() {
    unsigned w;
    while (parameter(&w)) {
    }
  }

 private:
  static constexpr unsigned kLongForm = 0x10000;  // marks a long-form length word

  // Takes a short length (0..31) or, with kLongForm, a long-form length word.
  bool length(unsigned l) {
    if ((l & kLongForm) == 0 && l == 31) {
      unsigned word = 0;
      if (!gbyte2(&word)) return false;
      l = word | kLongForm;
    }
    if (l & kLongForm) {
      partition_ = (l & 0x8000) != 0;
      l &= 0x7FFF;
    }
    words_ = (l + 1) / 2;  // odd lengths are padded to a whole word
    return true;
  }

  std::FILE *file_;
  bool cut_ = false;
  bool partition_ = false;
  unsigned words_ = 0;
};

constexpr int kClassDelimiter = 0, kEndMetafileId = 2;
constexpr int kClassPicture = 2, kColourSelectionModeId = 2;
constexpr int kClassPrimitive = 4, kPolylineId = 1;
constexpr int kClassAttribute = 5, kLineColourId = 4;

// A coordinate word: signed, and in indexed colour mode shifted by 32767.
int coordinate(unsigned w, bool direct) {
  const int v = static_cast<int16_t>(static_cast<uint16_t>(w));
  return direct ? v : v + 32767;
}

// One pass over the elements up to END METAFILE. The first pass (sink
// nullptr) finds the extent of the polylines, the second reports them.
PlotFileResult cgm_pass(std::FILE *file, const PlotFileSink *sink, int64_t *max_x, int64_t *max_y) {
  std::fseek(file, 0, SEEK_SET);
  CgmStream in(file);
  bool direct = false;
  int cls = 0, id = 0;
  while (in.element(&cls, &id)) {
    if (cls == kClassDelimiter && id == kEndMetafileId) return PlotFileResult::done;
    unsigned a = 0, b = 0;
    if (cls == kClassPicture && id == kColourSelectionModeId) {
      if (in.parameter(&a)) direct = a == 1;
    } else if (cls == kClassPrimitive && id == kPolylineId) {
      bool first = true;
      while (in.parameter(&a) && in.parameter(&b)) {
        const int x = coordinate(a, direct), y = coordinate(b, direct);
        if (sink == nullptr) {
          const int64_t px = static_cast<int64_t>(x * 0.5 + 0.5), py = static_cast<int64_t>(y * 0.5 + 0.5);
          if (px > *max_x) *max_x = px + 1;
          if (py > *max_y) *max_y = py + 1;
        } else if (sink->point) {
          sink->point(0.5 * x, static_cast<double>(*max_y) - 0.5 * y, first ? 3 : 2);
        }
        first = false;
      }
    } else if (cls == kClassAttribute && id == kLineColourId && sink != nullptr) {
      if (!direct) {
        if (in.parameter(&a) && sink->colour_index) sink->colour_index(static_cast<int>(a >> 8));
      } else if (in.parameter(&a) && in.parameter(&b) && sink->colour_rgb) {
        sink->colour_rgb(static_cast<int>(a >> 8), static_cast<int>(a & 0xFF), static_cast<int>(b >> 8));
      }
    }
    in.skip();
    if (in.cut()) break;
  }
  return PlotFileResult::cgm_cut;
}

}  // namespace

PlotFileResult read_tavmet_file(std::FILE *file, const PlotFileSink &sink) {
  std::fseek(file, 0, SEEK_SET);
  char line[kLinePiece + 2];
  if (std::fgets(line, sizeof line, file) == nullptr) return PlotFileResult::bad_header;
  std::size_t n = std::strlen(line);
  if (n == 0 || line[n - 1] != '\n') skip_line(file);
  // The two fields of the header, blank-padded.
  char header[2 * kField];
  std::memset(header, ' ', sizeof header);
  for (std::size_t i = 0; i < sizeof header && i < n && line[i] != '\n' && line[i] != '\r'; ++i) header[i] = line[i];
  double fw = 0.0, fh = 0.0;
  if (!header_value(header, &fw) || !header_value(header + kField, &fh)) return PlotFileResult::bad_header;
  fw *= 100.0;
  fh *= 100.0;
  const double m = std::max(fw, fh);
  if (sink.extent) sink.extent(fw, fh);

  int pen = 3;
  double pending[2] = {0.0, 0.0};
  int count = 0;
  int colour_sum = 0;
  const auto draw_pending = [&] {
    if (count == 2 && sink.point) sink.point(pending[0] * m, fh - pending[1] * m, pen);
    count = 0;
  };
  // Pieces of exactly kLinePiece characters keep the fields of a longer line
  // in step.
  while (std::fgets(line, kLinePiece + 1, file) != nullptr) {
    n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
    for (std::size_t at = 0; at + kField <= n; at += kField) {
      int whole = 0;
      long decimals = 0;
      if (!parse_field(line + at, &whole, &decimals)) return PlotFileResult::tavmet_cut;
      if (whole <= 1) {
        if (count == 2) draw_pending();
        pending[count++] = whole + static_cast<double>(decimals) / 1e7;
      } else if (whole == 2 || whole == 3) {
        pen = whole;
      } else if (whole == 99) {
        colour_sum = std::min(colour_sum + kColourStep, kColourSumLimit);
      } else if (whole == 9) {
        draw_pending();
        return PlotFileResult::done;
      } else {
        draw_pending();
        int colour = whole - 9 + colour_sum;
        if (colour == 256) colour = 0;
        if (colour >= 0 && colour <= 255 && sink.colour_index) sink.colour_index(colour);
        colour_sum = 0;
      }
    }
  }
  // A pair is drawn only when something follows it.
  return PlotFileResult::tavmet_cut;
}

PlotFileResult read_cgm_file(std::FILE *file, const PlotFileSink &sink) {
  int64_t max_x = 0, max_y = 0;
  const PlotFileResult extent = cgm_pass(file, nullptr, &max_x, &max_y);
  if (extent != PlotFileResult::done) return extent;
  if (max_x <= 0 || max_y <= 0) return PlotFileResult::done;  // nothing to draw
  if (sink.extent) sink.extent(static_cast<double>(max_x), static_cast<double>(max_y));
  return cgm_pass(file, &sink, &max_x, &max_y);
}

PlotFileResult read_plot_file(std::FILE *file, const PlotFileSink &sink) {
  std::fseek(file, 0, SEEK_SET);
  const int a = std::getc(file);
  const int b = a == EOF ? EOF : std::getc(file);
  if (b == EOF) return PlotFileResult::too_short;
  const unsigned head = static_cast<unsigned>(a) << 8 | static_cast<unsigned>(b);
  if ((head >> 12) == 0 && ((head >> 5) & 0x7F) == 1) return read_cgm_file(file, sink);
  // A text file: the first line tells the formats that cannot be included.
  std::fseek(file, 0, SEEK_SET);
  char first[82] = {};
  if (std::fgets(first, sizeof first, file) == nullptr) return PlotFileResult::bad_header;
  for (const char *mark : {"!R!", " SP1", "%!PS-Adobe"})
    if (std::strncmp(first, mark, std::strlen(mark)) == 0) return PlotFileResult::foreign;
  return read_tavmet_file(file, sink);
}

}  // namespace tav
