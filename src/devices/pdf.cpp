// PDF 1.3 files, written directly.
//
// A document is a sequence of numbered objects: per page one or more content
// streams (pieces of at most 300000 bytes, deflated unless compression is
// off), the Type 1 standard fonts that text used, and the page object; at
// the end the page tree (object 2), the catalog (object 1), an information
// dictionary, the cross-reference table and the trailer. Objects 1 and 2 are
// reserved at the start because every page names its parent before the page
// tree exists.
//
// The pieces of a page are deflated on a few worker threads while the page
// goes on (devices/deflate_pool.h); they are written in their order, each
// once it is deflated, so the file is the same with any number of workers.
//
// Device units are points. A landscape page that is not kept in its own
// orientation is drawn rotated onto portrait paper: plot x goes up the paper,
// plot y to the right.
#include "devices/pdf.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/internal.h"
#include "core/output_files.h"
#include "core/page.h"
#include "devices/deflate_pool.h"
#include "devices/device.h"
#include "devices/device_table.h"
#include "devices/latin1.h"
#include "devices/pdf_numbers.h"
#include "tavrin.h"

namespace tav {
namespace {

// Content bytes deflated in one piece; more content on a page starts another
// stream.
constexpr std::size_t kStreamCapacity = 300000;
// Most deflate workers of a document, and pieces waiting or being deflated
// per worker before the writer waits for the oldest.
constexpr int kMostWorkers = 7;
constexpr std::size_t kPiecesPerWorker = 2;

// Workers of the documents opened from now on; negative: automatic.
int g_workers_wanted = -1;

// The deflate workers a new document gets.
int deflate_workers() {
  if (g_workers_wanted >= 0) return g_workers_wanted;
  int cores = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
  if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, kMostWorkers);
}

// Objects 1 (catalog) and 2 (page tree) are written last.
constexpr int kFirstFreeObject = 3;

const char *const kFontNames[kPdfFontCount] = {
    "Times-Roman",
    "Times-Bold",
    "Times-Italic",
    "Times-BoldItalic",
    "Helvetica",
    "Helvetica-Bold",
    "Helvetica-Oblique",
    "Helvetica-BoldOblique",
    "Helvetica-Narrow",
    "Helvetica-Narrow-Bold",
    "Helvetica-Narrow-Oblique",
    "Helvetica-Narrow-BoldOblique",
    "NewCenturySchlbk-Roman",
    "NewCenturySchlbk-Italic",
    "NewCenturySchlbk-Bold",
    "NewCenturySchlbk-BoldItalic",
    "ZapfChancery-MediumItalic",
    "ZapfDingbats",
    "Courier",
    "Courier-Bold",
    "Courier-Oblique",
    "Courier-BoldOblique",
    "AvantGarde-Book",
    "AvantGarde-Demi",
    "AvantGarde-BookOblique",
    "AvantGarde-DemiOblique",
    "Bookman-Light",
    "Bookman-LightItalic",
    "Bookman-Demi",
    "Bookman-DemiItalic",
    "Palatino-Roman",
    "Palatino-Italic",
    "Palatino-Bold",
    "Palatino-BoldItalic",
    "Symbol",
};
constexpr int kZapfDingbats = 17;
constexpr int kSymbol = 34;

// Line state of a new page as this library draws it, and the values a PDF
// page starts with.
constexpr float kInitialWidth = 0.709f;
constexpr int kInitialCap = 2;
constexpr int kInitialJoin = 2;
constexpr float kPdfDefaultWidth = 1.0f;
constexpr float kPdfDefaultMiter = 10.0f;

enum class FontState : unsigned char { unused, pending, written };

struct Rgb {
  int r = -1, g = -1, b = -1;  // -1: not set on this page
  bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb &o) const { return !(*this == o); }
};

std::string format(const char *fmt, long long a) {
  char text[64];
  std::snprintf(text, sizeof text, fmt, a);
  return text;
}

// One colour component: "0 ", "1 " or c / 255 with three decimals.
void append_component(std::string &out, int c) {
  if (c <= 0) {
    out += "0 ";
  } else if (c >= 255) {
    out += "1 ";
  } else {
    char text[32];
    std::snprintf(text, sizeof text, "%5.3f ", c / 255.0f);
    out += text;
  }
}

class PdfWriter {
 public:
  // Takes over the open file; starts the document and its first page.
  PdfWriter(std::FILE *file, std::string path, int width, int height, bool compress)
      : file_(file), path_(std::move(path)), width_(width), height_(height), compress_(compress) {
    offsets_.assign(kFirstFreeObject, 0);
    write_file("%PDF-1.3\n");
    open_stream();
    // The line state of the first page; every later page gets the current
    // line state written again when it starts.
    put("0.709 w\n2 J\n2 j\n");
  }

  ~PdfWriter() {
    pool_.reset();  // the workers end before the pieces they may hold
    if (file_ != nullptr) std::fclose(file_);  // a document left unfinished
  }

  PdfWriter(const PdfWriter &) = delete;
  PdfWriter &operator=(const PdfWriter &) = delete;

  bool open() const { return file_ != nullptr; }

  // True while the next line of the open path goes into a stream kept for
  // deflating as a point.
  bool keeping_points() const { return path_pending_ && !text_open_ && buffer_ != nullptr; }

  // The next point of a path going into a stream kept for deflating, the
  // most frequent operation by far, is kept here; the rest goes on to
  // any_operation.
  void operation(float x, float y, int op) {
    if (op == 2 && keeping_points() && std::fabs(x) < kFixed3Direct && std::fabs(y) < kFixed3Direct) {
      const std::size_t n = fixed3_length(x) + fixed3_length(y) + 4;
      if (buffer_->size + n <= kStreamCapacity && buffer_->add_point(x, y, 'l', n)) {
        last_x_ = x;
        last_y_ = y;
        return;
      }
    }
    any_operation(x, y, op);
  }

  // A polyline in device points as operation() takes its points one by one
  // (a move to the first, lines to the others): plot coordinates scaled by
  // s, across the paper when rotated. Runs of points that go into the
  // stream kept for deflating are kept in one loop.
  void polyline(const float *x, const float *y, int n, bool rotated, float s, float height) {
    const auto point = [&](int i, float *u, float *v) {
      if (rotated) {
        *u = y[i] * s;
        *v = x[i] * s;
      } else {
        *u = x[i] * s;
        *v = (height - y[i]) * s;
      }
    };
    float u = 0.0f, v = 0.0f;
    for (int i = 0; i < n;) {
      if (i > 0 && keeping_points()) {
        DeflatePiece &piece = *buffer_;
        PiecePoint *const kept = piece.points.get();
        const auto at = static_cast<std::uint32_t>(piece.text.size());
        std::size_t size = piece.size, count = piece.point_count;
        const std::size_t room = piece.point_room;
        const int first = i;
        // Blocks of points mapped and measured in loops without exits,
        // which the compiler vectorises; a length of 0 leaves a point to
        // the general path (a coordinate of 10^5 or more, or not finite).
        constexpr int kBlock = 64;
        float us[kBlock], vs[kBlock];
        int lengths[kBlock];
        while (i < n && count < room) {
          const int m = std::min(kBlock, n - i);
          if (rotated) {
            for (int j = 0; j < m; ++j) {
              us[j] = y[i + j] * s;
              vs[j] = x[i + j] * s;
            }
          } else {
            for (int j = 0; j < m; ++j) {
              us[j] = x[i + j] * s;
              vs[j] = (height - y[i + j]) * s;
            }
          }
          for (int j = 0; j < m; ++j) lengths[j] = short_fixed3_length(us[j]) + short_fixed3_length(vs[j]) + 4;
          int j = 0;
          for (; j < m && count < room; ++j) {
            if (lengths[j] <= 0) break;
            const auto length = static_cast<std::size_t>(lengths[j]);
            if (size + length > kStreamCapacity) break;
            kept[count++] = PiecePoint{at, static_cast<std::uint8_t>(length), 'l', us[j], vs[j]};
            size += length;
          }
          i += j;
          if (j < m) break;
        }
        piece.size = size;
        piece.point_count = count;
        if (i > first) point(i - 1, &last_x_, &last_y_);
        if (i == n) break;
      }
      point(i, &u, &v);
      operation(u, v, i == 0 ? 3 : 2);
      ++i;
    }
  }

  __attribute__((noinline)) void any_operation(float x, float y, int op) {
    if (!open()) return;
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    end_text();
    if (path_pending_ && op != 2 && op != 5) {
      put("S\n");
      path_pending_ = false;
    }
    switch (op) {
      case 2:
        if (!path_pending_) {
          // A line needs a current point: after a stroke, a fill or a
          // colour change the path continues from the last point drawn.
          if (have_point_) {
            point_op(last_x_, last_y_, 'm');
          } else {
            point_op(x, y, 'm');
          }
        }
        point_op(x, y, 'l');
        break;
      case 3:
        point_op(x, y, 'm');
        break;
      case 5:
        if (path_pending_) {
          put("h\nf*\n");
          path_pending_ = false;  // the fill consumed the path
        }
        break;
      case 6:
        set_width(x);
        break;
      case 7:
        set_join(static_cast<int>(x + 0.5f));
        break;
      case 8:
        set_cap(static_cast<int>(x + 0.5f));
        break;
      case 9:
        set_miter(x);
        break;
      case 4:
        end_page();
        open_stream();
        restore_line_state();
        break;
      case 1:
        end_document();
        break;
      default:
        break;
    }
  }

  void colour(int r, int g, int b, int mode) {
    if (!open()) return;
    stroke_pending();
    end_text();
    const Rgb c{clamp_byte(r), clamp_byte(g), clamp_byte(b)};
    scratch_.clear();
    append_component(scratch_, c.r);
    append_component(scratch_, c.g);
    append_component(scratch_, c.b);
    scratch_ += mode == 1 ? "rg\n" : "RG\n";
    put(scratch_);
    if (mode == 1) fill_ = c;
  }

  Rgb fill_colour() const { return fill_; }

  int workers_running() const { return pool_ ? pool_->workers() : 0; }

  void rectangle(float x, float y, float w, float h) {
    if (!open()) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return;
    // A pending path would otherwise be filled together with the rectangle.
    stroke_pending();
    end_text();
    scratch_.clear();
    append_fixed3(scratch_, x);
    scratch_ += ' ';
    append_fixed3(scratch_, y);
    scratch_ += ' ';
    append_fixed3(scratch_, w);
    scratch_ += ' ';
    append_fixed3(scratch_, h);
    scratch_ += " re\nf\n";
    put(scratch_);
  }

  void character(int code, const float matrix[6], float angle, int font, int size) {
    if (!open() || matrix == nullptr) return;
    // Codes above 255 would need more than three octal digits.
    if (code < 0 || code > 255 || font < 0 || font >= kPdfFontCount) return;
    for (int i = 0; i < 6; ++i)
      if (!std::isfinite(matrix[i])) return;
    if (!std::isfinite(angle)) return;
    stroke_pending();
    if (text_open_ && (font != text_font_ || size != text_size_)) end_text();
    if (font_state_[font] == FontState::unused) font_state_[font] = FontState::pending;
    text_used_ = true;
    scratch_.clear();
    if (!text_open_) {
      scratch_ += "BT\n";
      scratch_ += "/F" + std::to_string(font + 1) + " " + std::to_string(size) + " Tf\n";
      text_open_ = true;
      text_font_ = font;
      text_size_ = size;
    }
    if (angle == 0.0f) {
      scratch_ += "1 0 0 1 ";
    } else if (angle == 90.0f) {
      scratch_ += "0 1 -1 0 ";
    } else {
      for (int i = 0; i < 4; ++i) {
        append_fixed3(scratch_, matrix[i]);
        scratch_ += ' ';
      }
    }
    append_fixed3(scratch_, matrix[4]);
    scratch_ += ' ';
    append_fixed3(scratch_, matrix[5]);
    scratch_ += " Tm\n";
    int byte = code;
    if (code >= 127 && code <= 177) byte = qqgiso(code);
    if (byte >= 32 && byte < 127 && byte != '(' && byte != ')' && byte != '\\') {
      scratch_ += '(';
      scratch_ += static_cast<char>(byte);
      scratch_ += ") Tj\n";
    } else {
      char text[16];
      std::snprintf(text, sizeof text, "(%c%o) Tj\n", 92, static_cast<unsigned>(byte));
      scratch_ += text;
    }
    put(scratch_);
  }

 private:
  static int clamp_byte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

  // ---- output ----

  void write_file(const char *bytes, std::size_t n) {
    if (file_ == nullptr || n == 0) return;
    if (std::fwrite(bytes, 1, n, file_) != n) write_failed_ = true;
    offset_ += static_cast<long long>(n);
  }
  void write_file(const std::string &text) { write_file(text.data(), text.size()); }

  // Content of the open stream: into the deflate buffer, or straight into
  // the file when compression is off.
  void put(const char *bytes, std::size_t n) {
    if (!stream_open_ || !buffer_) {
      write_file(bytes, n);
      return;
    }
    if (buffer_->size != 0 && buffer_->size + n > kStreamCapacity) {
      close_stream(true);
      open_stream();
      if (!buffer_) {
        write_file(bytes, n);
        return;
      }
    }
    buffer_->append(bytes, n);
  }
  void put(const std::string &text) { put(text.data(), text.size()); }
  void put(const char *text) { put(text, std::char_traits<char>::length(text)); }

  // "x y m" or "x y l". A stream kept for deflating keeps the point as it
  // is, and the deflater makes its text; else the text is made here.
  void point_op(float x, float y, char op) {
    path_pending_ = true;
    have_point_ = true;
    last_x_ = x;
    last_y_ = y;
    if (std::fabs(x) < kFixed3Direct && std::fabs(y) < kFixed3Direct) {
      if (buffer_) {
        const std::size_t n = fixed3_length(x) + fixed3_length(y) + 4;
        if (buffer_->size != 0 && buffer_->size + n > kStreamCapacity) {
          close_stream(true);
          open_stream();
        }
        if (buffer_ && buffer_->add_point(x, y, op, n)) return;
      }
      char room[kPointRoom];
      const char *q = point_text(room, PiecePoint{0, 0, op, x, y});
      put(q, static_cast<std::size_t>(room + kPointRoom - q));
    } else {
      scratch_.clear();
      append_fixed3(scratch_, x);
      scratch_ += ' ';
      append_fixed3(scratch_, y);
      scratch_ += ' ';
      scratch_ += op;
      scratch_ += '\n';
      put(scratch_);
    }
  }

  void stroke_pending() {
    if (!path_pending_) return;
    put("S\n");
    path_pending_ = false;
  }

  void end_text() {
    if (!text_open_) return;
    put("ET\n");
    text_open_ = false;
  }

  // ---- line state ----

  void put_value(float v, const char *op) {
    scratch_.clear();
    append_fixed3(scratch_, v);
    scratch_ += op;
    put(scratch_);
  }

  void set_width(float w) {
    width_pt_ = w < 0.0f ? 0.0f : w;
    put_value(width_pt_, " w\n");
  }
  void set_join(int j) {
    join_ = j < 0 ? 0 : (j > 2 ? 2 : j);
    put(std::to_string(join_) + " j\n");
  }
  void set_cap(int c) {
    cap_ = c < 0 ? 0 : (c > 2 ? 2 : c);
    put(std::to_string(cap_) + " J\n");
  }
  void set_miter(float m) {
    miter_ = m < 1.0f ? 1.0f : m;  // a limit below 1 is not allowed
    put_value(miter_, " M\n");
  }

  // Every page starts from the viewer's default graphics state: the line
  // state of the previous page is written again where it differs.
  void restore_line_state() {
    if (width_pt_ != kPdfDefaultWidth) put_value(width_pt_, " w\n");
    if (cap_ != 0) put(std::to_string(cap_) + " J\n");
    if (join_ != 0) put(std::to_string(join_) + " j\n");
    if (miter_ != kPdfDefaultMiter) put_value(miter_, " M\n");
  }

  // ---- objects ----

  int allocate_object() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size()) - 1;
  }

  void begin_object(int n) {
    offsets_[static_cast<std::size_t>(n)] = offset_;
    write_file(format("%lld 0 obj\n", n));
  }

  void open_stream() {
    const int n = allocate_object();
    page_streams_.push_back(n);
    stream_object_ = n;
    stream_open_ = true;
    if (compress_) {
      // The object is written once its content is deflated.
      buffer_ = spare_piece();
      if (buffer_) return;
      write_pieces();  // no memory for the content: it goes to the file as it is
    }
    begin_object(n);
    length_object_ = allocate_object();
    write_file(format("<< /Length %lld 0 R >>\n", length_object_));
    write_file("stream\n");
    data_start_ = offset_;
  }

  // Ends the open stream. A piece closed because it is full goes to the
  // deflate workers (started with the first such piece); the last piece of
  // a page is deflated here unless workers run.
  void close_stream(bool page_goes_on = false) {
    if (!stream_open_) return;
    stream_open_ = false;
    if (!buffer_) {
      const long long length = offset_ - data_start_;
      write_file("endstream\nendobj\n");
      begin_object(length_object_);
      write_file(format("%lld\n", length));
      write_file("endobj\n");
      return;
    }
    std::unique_ptr<DeflatePiece> piece = std::move(buffer_);
    if (!pool_ && page_goes_on && !pool_tried_) {
      pool_tried_ = true;
      pool_ = DeflatePool::start(deflate_workers());
    }
    bool queued = false;
    if (pool_ && pool_->workers() > 0) {
      try {
        queued_pieces_.emplace_back();
        queued = true;
      } catch (const std::bad_alloc &) {
        // deflated here instead
      }
    }
    if (queued) {
      DeflatePiece *handed = piece.get();
      queued_pieces_.back().object = stream_object_;
      queued_pieces_.back().piece = std::move(piece);
      pool_->submit(handed);
      // The pieces deflated by now, and the oldest when too many wait.
      const std::size_t most = kPiecesPerWorker * static_cast<std::size_t>(pool_->workers());
      while (!queued_pieces_.empty() &&
             (queued_pieces_.size() > most || pool_->done(queued_pieces_.front().piece.get())))
        write_oldest_piece();
      return;
    }
    write_pieces();
    if (!own_deflater_.compressor) own_deflater_ = make_deflater();
    deflate_piece(&own_deflater_, piece.get());
    write_stream_object(stream_object_, *piece);
    recycle(std::move(piece));
  }

  // Writes every piece handed to the workers, in order.
  void write_pieces() {
    while (!queued_pieces_.empty()) write_oldest_piece();
  }

  void write_oldest_piece() {
    Queued q = std::move(queued_pieces_.front());
    queued_pieces_.pop_front();
    if (!own_deflater_.compressor) own_deflater_ = make_deflater();
    pool_->wait(q.piece.get(), &own_deflater_);
    write_stream_object(q.object, *q.piece);
    recycle(std::move(q.piece));
  }

  // A content stream object: deflated, or as it is when it could not be.
  void write_stream_object(int object, const DeflatePiece &piece) {
    begin_object(object);
    if (piece.deflated_size > 0) {
      write_file(format("<< /Length %lld\n", static_cast<long long>(piece.deflated_size)));
      write_file("/Filter /FlateDecode\n>>\nstream\n");
      write_file(piece.deflated.data(), piece.deflated_size);
      // The deflated data end anywhere: an end-of-line keeps "endstream" a
      // keyword of its own (it is not counted in the length).
      write_file("\n");
    } else {
      long long length = 0;  // counted: the stream must be as long as it says
      piece.for_each_part([&length](const char *, std::size_t n) { length += static_cast<long long>(n); });
      write_file(format("<< /Length %lld >>\n", length));
      write_file("stream\n");
      piece.for_each_part([this](const char *bytes, std::size_t n) { write_file(bytes, n); });
    }
    write_file("endstream\nendobj\n");
  }

  // A piece to fill: one written before, or a new one; nullptr without
  // memory.
  std::unique_ptr<DeflatePiece> spare_piece() {
    std::unique_ptr<DeflatePiece> piece;
    if (!spare_pieces_.empty()) {
      piece = std::move(spare_pieces_.back());
      spare_pieces_.pop_back();
    } else {
      try {
        piece = std::make_unique<DeflatePiece>();
        piece->text.reserve(kStreamCapacity);
      } catch (const std::bad_alloc &) {
        return nullptr;
      }
    }
    piece->clear();
    return piece;
  }

  void recycle(std::unique_ptr<DeflatePiece> piece) {
    try {
      spare_pieces_.push_back(std::move(piece));
    } catch (const std::bad_alloc &) {
      // freed instead
    }
  }

  // Ends the workers of the document once everything is written.
  void end_workers() {
    write_pieces();
    pool_.reset();
  }

  void write_fonts() {
    for (int i = 0; i < kPdfFontCount; ++i) {
      if (font_state_[i] != FontState::pending) continue;
      const int n = allocate_object();
      begin_object(n);
      std::string text = "<< /Type /Font\n/Subtype /Type1\n/BaseFont /";
      text += kFontNames[i];
      text += "\n";
      // The symbol fonts have encodings of their own.
      if (i != kSymbol && i != kZapfDingbats) text += "/Encoding /WinAnsiEncoding\n";
      text += ">>\nendobj\n";
      write_file(text);
      font_state_[i] = FontState::written;
      font_objects_[i] = n;
    }
  }

  void write_page() {
    const int n = allocate_object();
    begin_object(n);
    pages_.push_back(n);
    std::string text = "<<\n/Type /Page\n";
    text += "/MediaBox [0 0 " + std::to_string(width_) + " " + std::to_string(height_) + "]\n";
    text += "/Parent 2 0 R\n";
    if (text_used_) {
      text += "/Resources << /ProcSet [/PDF /Text]\n/Font <<\n";
      for (int i = 0; i < kPdfFontCount; ++i)
        if (font_state_[i] == FontState::written)
          text += "/F" + std::to_string(i + 1) + " " + std::to_string(font_objects_[i]) + " 0 R\n";
      text += ">>\n";
    } else {
      text += "/Resources << /ProcSet [/PDF]\n";
    }
    text += ">>\n";
    if (page_streams_.size() == 1) {
      text += "/Contents " + std::to_string(page_streams_[0]) + " 0 R\n";
    } else {
      text += "/Contents [\n";
      for (const int s : page_streams_) text += std::to_string(s) + " 0 R\n";
      text += "]\n";
    }
    text += ">>\nendobj\n";
    write_file(text);
    page_streams_.clear();
  }

  void end_page() {
    close_stream();
    write_pieces();
    write_fonts();
    write_page();
    path_pending_ = false;
    have_point_ = false;
    fill_ = Rgb();
  }

  void end_document() {
    end_page();
    end_workers();
    std::string text = "2 0 obj\n<< /Type /Pages /Kids [\n";
    offsets_[2] = offset_;
    for (const int p : pages_) text += std::to_string(p) + " 0 R\n";
    text += "] /Count " + std::to_string(pages_.size()) + "\n>>\nendobj\n";
    write_file(text);
    offsets_[1] = offset_;
    write_file("1 0 obj\n<< /Type /Catalog /Pages 2 0 R\n>>\nendobj\n");
    const int info = allocate_object();
    begin_object(info);
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char line[96];
    std::snprintf(line, sizeof line, "<< /CreationDate (D:%04d%02d%02d%02d%02d%02d)\n", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    write_file(line);
    std::snprintf(line, sizeof line, "/Producer (TAVRIN %3.1f)\n", static_cast<double>(getver()));
    write_file(line);
    write_file(">>\nendobj\n");
    const long long xref = offset_;
    const std::size_t count = offsets_.size();
    text = "xref\n0 " + std::to_string(count) + "\n0000000000 65535 f \n";
    char entry[32];
    for (std::size_t i = 1; i < count; ++i) {
      std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", offsets_[i]);
      text += entry;
    }
    text += "trailer\n<< /Size " + std::to_string(count) + " /Root 1 0 R /Info " + std::to_string(info) +
            " 0 R\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    write_file(text);
    finish_file();
  }

  // Closes the file; a document that did not reach the disk whole is
  // removed after warning 36 rather than left as a broken file.
  void finish_file() {
    bool failed = write_failed_;
    if (std::fflush(file_) != 0 || std::ferror(file_) != 0) failed = true;
    if (std::fclose(file_) != 0) failed = true;
    file_ = nullptr;
    if (failed) {
      warnc1(36, path_.c_str());
      ::unlink(path_.c_str());
    }
  }

  std::FILE *file_;
  std::string path_;
  int width_, height_;  // MediaBox in points
  bool compress_;
  bool write_failed_ = false;
  long long offset_ = 0;
  std::vector<long long> offsets_;  // file offset of each object, 0 reserved

  bool stream_open_ = false;
  int stream_object_ = 0;
  long long data_start_ = 0;  // uncompressed: the stream data in the file
  int length_object_ = 0;
  // The open stream's content while it is kept for deflating; nullptr while
  // the stream goes straight into the file (compression off).
  std::unique_ptr<DeflatePiece> buffer_;
  std::vector<int> page_streams_;
  std::vector<int> pages_;

  bool path_pending_ = false;
  bool have_point_ = false;
  float last_x_ = 0.0f, last_y_ = 0.0f;
  bool text_open_ = false;
  int text_font_ = -1, text_size_ = 0;
  bool text_used_ = false;
  FontState font_state_[kPdfFontCount] = {};
  int font_objects_[kPdfFontCount] = {};

  float width_pt_ = kInitialWidth;
  int cap_ = kInitialCap;
  int join_ = kInitialJoin;
  float miter_ = kPdfDefaultMiter;
  Rgb fill_;  // the fill colour in effect on this page

  std::string scratch_;

  // Deflating: the workers, the pieces handed to them in order with their
  // objects, pieces to fill again, and a compressor for this thread.
  struct Queued {
    int object = 0;
    std::unique_ptr<DeflatePiece> piece;
  };
  bool pool_tried_ = false;
  std::deque<Queued> queued_pieces_;
  std::vector<std::unique_ptr<DeflatePiece>> spare_pieces_;
  Deflater own_deflater_;
  DeflatePool::Handle pool_;  // last: it ends before the pieces it may hold
};

// The document being written (one at a time).
std::unique_ptr<PdfWriter> g_writer;

void report_no_memory() { warnin(53); }
void nothing_more() {}  // the warning is out already

Rgb table_colour(int index) {
  const int i = ((index % 256) + 256) % 256;
  const int32_t entry = g_cycles[cy::colour_table_entries + i];
  return Rgb{(entry >> 16) & 255, (entry >> 8) & 255, entry & 255};
}

// The paper in points, rounded: the hardware page when one was set, else
// 3900 x 5600 plot units.
void paper_points(int *w, int *h) {
  float pw = 3900.0f, ph = 5600.0f;
  if (g_ivray[iv::hardware_page_set] == flag_value::on) {
    pw = 2.0f * static_cast<float>(g_ivray[iv::hardware_page_size]);
    ph = 2.0f * static_cast<float>(g_ivray[iv::hardware_page_size + 1]);
  }
  *w = round_device(pw * (0.5f * 72.0f / 254.0f));
  *h = round_device(ph * (0.5f * 72.0f / 254.0f));
}

// True when the page is drawn rotated onto the paper.
bool rotated_page() {
  return g_ivray[iv::page_size + 1] < g_ivray[iv::page_size] &&
         g_ivray[iv::page_orientation] != page_orientation_value::none;
}

class PdfDevice final : public Device {
 public:
  explicit PdfDevice(int code) : Device(code) {}
  ~PdfDevice() override { g_writer.reset(); }

  void open() override {
    g_writer.reset();
    int w = 0, h = 0;
    paper_points(&w, &h);
    std::FILE *file = create_output_file(g_control.plot_file_name, sizeof g_control.plot_file_name, "wb");
    if (file == nullptr) fatal_stop(nothing_more);
    try {
      g_writer = std::make_unique<PdfWriter>(file, g_control.plot_file_name, w, h,
                                             g_ivray[iv::pdf_compression] != flag_value::off);
    } catch (const std::bad_alloc &) {
      std::fclose(file);
      ::unlink(g_control.plot_file_name);
      fatal_stop(report_no_memory);
    }
    if (g_ivray[iv::screen_background_mode] != screen_mode_value::reversed) {
      qqpdf3(0, 0, 0, 1);
      qqpdf4(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    }
  }

  void line(float x, float y, int pen) override {
    const float s = g_xvray[xv::device_scale_factor];
    const float height = static_cast<float>(g_ivray[iv::page_size + 1]);
    if (rotated_page()) {
      qqpdf2(y * s, x * s, pen);
    } else {
      qqpdf2(x * s, (height - y) * s, pen);
    }
  }

  // The points as line() would send them one by one.
  bool polyline(const float *x, const float *y, int n) override {
    if (g_writer) {
      g_writer->polyline(x, y, n, rotated_page(), g_xvray[xv::device_scale_factor],
                         static_cast<float>(g_ivray[iv::page_size + 1]));
    }
    return true;
  }

  // The line state and the document structure of the writer; each writes
  // the pending path first.
  bool line_width(float width) override {
    qqpdf2(width, width, pdf_pen::width);
    return true;
  }
  bool line_join(int join) override {
    const float j = static_cast<float>(join);
    qqpdf2(j, j, pdf_pen::join);
    return true;
  }
  bool line_cap(int cap) override {
    const float c = static_cast<float>(cap);
    qqpdf2(c, c, pdf_pen::cap);
    return true;
  }
  bool miter_limit(float ratio) override {
    qqpdf2(ratio, ratio, pdf_pen::miter);
    return true;
  }
  bool fill_path() override {
    qqpdf2(0.0f, 0.0f, pdf_pen::close_and_fill);
    return true;
  }
  bool page_break() override {
    qqpdf2(0.0f, 0.0f, pdf_pen::new_page);
    return true;
  }
  bool end_document() override {
    qqpdf2(0.0f, 0.0f, pdf_pen::end_document);
    return true;
  }

  // The box covers the plot units x1..x2 and y1..y2 whole: the rectangle
  // reaches x2 + 1 and y2 + 1.
  void box(int x1, int y1, int x2, int y2, int colour) override {
    if (!g_writer) return;
    flush_pending_output();
    const float s = g_xvray[xv::device_scale_factor];
    const float du = static_cast<float>(static_cast<int64_t>(x2) - x1 + 1) * s;
    const float dv = static_cast<float>(static_cast<int64_t>(y2) - y1 + 1) * s;
    const Rgb c = table_colour(colour);
    const Rgb before = g_writer->fill_colour();
    qqpdf3(c.r, c.g, c.b, 1);
    if (rotated_page()) {
      qqpdf4(static_cast<float>(y1) * s, static_cast<float>(x1) * s, dv, du);
    } else {
      const float height = static_cast<float>(g_ivray[iv::page_size + 1]);
      qqpdf4(static_cast<float>(x1) * s, (height - static_cast<float>(y1)) * s, du, -dv);
    }
    // Native polygon fills use the fill colour: it goes back to the colour
    // the plot has selected.
    if (before.r >= 0 && before != c) qqpdf3(before.r, before.g, before.b, 1);
  }

  bool fill_polygon(const float *x, const float *y, int n) override {
    if (x == nullptr || y == nullptr || n < 3) return true;  // nothing to fill
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return true;
    xjdraw(x[0], y[0], 3);
    for (int i = 1; i < n; ++i) xjdraw(x[i], y[i], 2);
    xjdraw(0.0f, 0.0f, pdf_pen::close_and_fill);
    return true;
  }

  // A character of the standard font of the text settings at its origin,
  // sized as the text engine measures it. A page drawn across the paper
  // turns the text by another 90 degrees.
  bool hardware_char(int code, float x, float y, float /*width*/, float angle) override {
    if (!g_writer) return false;
    flush_pending_output();
    const float s = g_xvray[xv::device_scale_factor];
    float m[6];
    double a = angle;
    if (rotated_page()) {
      m[4] = y * s;
      m[5] = x * s;
      a += 90.0;
    } else {
      m[4] = x * s;
      m[5] = (static_cast<float>(g_ivray[iv::page_size + 1]) - y) * s;
    }
    const double r = a * (3.14159265358979323846 / 180.0);
    m[0] = static_cast<float>(std::cos(r));
    m[1] = static_cast<float>(std::sin(r));
    m[2] = -m[1];
    m[3] = m[0];
    qqpdf5(code, m, static_cast<float>(a), g_ivray[iv::postscript_font_index],
           hardware_font_size(g_ivray[iv::character_height]));
    return true;
  }

  void colour(int index) override {
    const Rgb c = table_colour(index);
    qqpdf3(c.r, c.g, c.b, 0);
    qqpdf3(c.r, c.g, c.b, 1);
  }

  void new_page() override {
    xjdraw(0.0f, 0.0f, pdf_pen::new_page);
    if (g_ivray[iv::screen_background_mode] != screen_mode_value::reversed) fill_page_background();
    qqsclr(g_ivray[iv::current_colour]);
  }

  void trailer() override {
    xjdraw(0.0f, 0.0f, pdf_pen::end_document);
    g_writer.reset();
  }
};

}  // namespace

const char *standard_font_name(int index) {
  if (index < 0 || index >= kPdfFontCount) return "";
  return kFontNames[index];
}

void qqpdf2(float x, float y, int op) {
  if (g_writer) g_writer->operation(x, y, op);
}

void qqpdf3(int r, int g, int b, int mode) {
  if (g_writer) g_writer->colour(r, g, b, mode);
}

void qqpdf4(float x, float y, float w, float h) {
  if (g_writer) g_writer->rectangle(x, y, w, h);
}

void qqpdf5(int code, const float matrix[6], float angle, int font, int size) {
  if (g_writer) g_writer->character(code, matrix, angle, font, size);
}

void set_pdf_deflate_workers(int n) { g_workers_wanted = n < 0 ? -1 : std::min(n, 64); }

int pdf_deflate_workers_running() { return g_writer ? g_writer->workers_running() : 0; }

void append_fixed3(std::string &out, double v) {
  if (!std::isfinite(v)) v = 0.0;
  if (!(std::fabs(v) < kFixed3Direct)) {
    char text[512];
    std::snprintf(text, sizeof text, "%.3f", v);
    out += text;
    return;
  }
  char text[kFixed3Room];
  char *const end = text + sizeof text;
  const char *q = fixed3_ending_at(end, v);
  out.append(q, static_cast<std::size_t>(end - q));
}

std::unique_ptr<Device> make_pdf_device(int code) { return std::make_unique<PdfDevice>(code); }

}  // namespace tav

using namespace tav;

extern "C" void pdfmod(const char *mode, const char *key) {
  if (jqqlev(0, 0, "pdfmod") != 0) return;
  if (keyword_key(key, false) != "COMP") {
    warnc1(2, key != nullptr ? key : "");
    return;
  }
  const int index = jqqind(kPdfCompressionKeywords, mode);
  if (index == 0) return;
  g_ivray[iv::pdf_compression] = index - 1;
}
