// The PDF device: document structure checked by qpdf and pdfinfo, content
// compared after inflating it with zlib, drawing positions checked on
// pictures rendered by pdftoppm.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/deflate_pool.h"
#include "devices/device.h"
#include "devices/pdf.h"
#include "devices/pdf_numbers.h"
#include "pipeline/pipeline.h"
#include "support.h"
#include "tavrin.h"
#include <sys/resource.h>
#include <csignal>
#include "fresh.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::fresh_state;
using tavtest::read_file;
using tavtest::run_program;

namespace {

// ---- tools ------------------------------------------------------------------

std::string inflate_bytes(const std::string &data) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "<inflateInit failed>";
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char chunk[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef *>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - z.avail_out);
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : "<inflate failed>";
}

// ---- a reader for the files this library writes -------------------------------

struct PdfObject {
  long long offset = 0;
  std::string text;     // dictionary or value, up to "stream" or "endobj"
  bool is_stream = false;
  bool deflated = false;
  std::size_t raw_size = 0;  // stream data as in the file
  std::string content;       // stream data, inflated
};

struct PdfDoc {
  std::string bytes;
  std::map<int, PdfObject> objects;
  std::vector<long long> xref;  // offsets of objects 0..n-1 from the table
  std::string error;            // what the reader found wrong

  static std::vector<int> references(const std::string &text) {
    std::vector<int> out;
    static const std::regex ref("(\\d+) 0 R");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), ref); it != std::sregex_iterator(); ++it)
      out.push_back(std::stoi((*it)[1]));
    return out;
  }

  std::vector<int> pages() const {
    const auto it = objects.find(2);
    if (it == objects.end()) return {};
    return references(it->second.text);
  }

  // The content of page i (0-based): its streams in order, concatenated.
  std::string page_content(std::size_t i) const {
    const std::vector<int> p = pages();
    if (i >= p.size()) return "<no page>";
    const std::string &page = objects.at(p[i]).text;
    const std::size_t at = page.find("/Contents");
    if (at == std::string::npos) return "<no contents>";
    std::string out;
    for (const int n : references(page.substr(at))) out += objects.at(n).content;
    return out;
  }

  std::vector<int> content_streams(std::size_t i) const {
    const std::string &page = objects.at(pages().at(i)).text;
    return references(page.substr(page.find("/Contents")));
  }
};

PdfDoc read_pdf(const std::string &path) {
  PdfDoc doc;
  doc.bytes = read_file(path);
  const std::string &b = doc.bytes;
  if (b.rfind("%PDF-1.3\n", 0) != 0) {
    doc.error = "no header";
    return doc;
  }
  std::size_t pos = 9;
  static const std::regex head("^(\\d+) 0 obj\n");
  std::map<int, std::size_t> length_refs;  // stream object -> its length object
  while (pos < b.size() && b.compare(pos, 5, "xref\n") != 0) {
    std::smatch m;
    const std::string window = b.substr(pos, 24);
    if (!std::regex_search(window, m, head)) {
      doc.error = "no object at " + std::to_string(pos);
      return doc;
    }
    const int n = std::stoi(m[1]);
    PdfObject obj;
    obj.offset = static_cast<long long>(pos);
    pos += static_cast<std::size_t>(m.length(0));
    const std::size_t stream_at = b.find(">>\nstream\n", pos);
    const std::size_t end_at = b.find("endobj\n", pos);
    if (stream_at != std::string::npos && stream_at < end_at) {
      obj.is_stream = true;
      obj.text = b.substr(pos, stream_at + 3 - pos);
      const std::size_t data = stream_at + 10;
      std::smatch lm;
      static const std::regex direct("/Length (\\d+)\n| /Length (\\d+) >>");
      static const std::regex indirect("/Length (\\d+) 0 R");
      std::size_t length = 0;
      if (std::regex_search(obj.text, lm, indirect)) {
        // Written straight to the file: the data end at "endstream".
        length = b.find("endstream\nendobj\n", data) - data;
        length_refs[n] = static_cast<std::size_t>(std::stoi(lm[1]));
      } else if (std::regex_search(obj.text, lm, direct)) {
        length = static_cast<std::size_t>(std::stoll(lm[1].matched ? lm[1].str() : lm[2].str()));
      }
      obj.deflated = obj.text.find("/Filter /FlateDecode") != std::string::npos;
      const std::string raw = b.substr(data, length);
      obj.raw_size = raw.size();
      obj.content = obj.deflated ? inflate_bytes(raw) : raw;
      pos = b.find("endobj\n", data + length) + 7;
    } else {
      obj.text = b.substr(pos, end_at - pos);
      pos = end_at + 7;
    }
    doc.objects[n] = obj;
  }
  // Indirect lengths must name the data length.
  for (const auto &[stream, length_object] : length_refs) {
    const auto it = doc.objects.find(static_cast<int>(length_object));
    if (it == doc.objects.end() ||
        std::stoll(it->second.text) != static_cast<long long>(doc.objects[stream].content.size()))
      doc.error = "length object of " + std::to_string(stream) + " is wrong";
  }
  // The cross-reference table gives the offset of every object.
  std::istringstream xref(b.substr(pos));
  std::string word;
  int first = -1, count = 0;
  xref >> word >> first >> count;
  std::string line;
  std::getline(xref, line);
  for (int i = 0; i < count; ++i) {
    std::getline(xref, line);
    doc.xref.push_back(std::stoll(line.substr(0, 10)));
  }
  for (int i = 1; i < count; ++i) {
    const auto it = doc.objects.find(i);
    if (it == doc.objects.end() || it->second.offset != doc.xref[static_cast<std::size_t>(i)])
      doc.error = "xref entry " + std::to_string(i) + " is wrong";
  }
  if (static_cast<std::size_t>(count) != doc.objects.size() + 1) doc.error = "xref count differs";
  return doc;
}

// ---- pictures ---------------------------------------------------------------

struct Gray {
  int width = 0, height = 0;
  std::string pixels;
  int at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 255;
    return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]);
  }
};

Gray read_pgm(const std::string &path) {
  Gray g;
  const std::string b = read_file(path);
  std::istringstream in(b);
  std::string magic;
  int maxval = 0;
  in >> magic >> g.width >> g.height >> maxval;
  in.get();
  if (magic != "P5" || maxval != 255) return Gray();
  g.pixels = b.substr(static_cast<std::size_t>(in.tellg()));
  if (g.pixels.size() < static_cast<std::size_t>(g.width) * g.height) return Gray();
  return g;
}

struct Recorded {
  float x, y;
  int pen;
};

struct DevicePoint {
  double u, v;  // points, y up
};

// Where a plot point lands on the paper: a landscape page lies rotated on
// portrait paper (plot x up, plot y to the right) unless the orientation is
// kept; otherwise y is turned upwards.
// In single precision, as devices compute.
DevicePoint to_paper(float x, float y) {
  const float s = g_xvray[xv::device_scale_factor];
  const int w = g_ivray[iv::page_size], h = g_ivray[iv::page_size + 1];
  if (h < w && g_ivray[iv::page_orientation] != 2) return {y * s, x * s};
  return {x * s, (static_cast<float>(h) - y) * s};
}

std::string fixed3(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

// ---- the fixture ------------------------------------------------------------

class Pdf : public tavtest::TavTest {
 protected:
  void SetUp() override {
    TavTest::SetUp();
    qpdf_ = tavtest::find_tool("qpdf");
    pdfinfo_ = tavtest::find_tool("pdfinfo");
    pdftoppm_ = tavtest::find_tool("pdftoppm");
    pdffonts_ = tavtest::find_tool("pdffonts");
    ASSERT_FALSE(qpdf_.empty()) << "qpdf is needed (Debian package qpdf)";
    ASSERT_FALSE(pdfinfo_.empty() || pdftoppm_.empty() || pdffonts_.empty())
        << "pdfinfo, pdftoppm and pdffonts are needed (Debian package poppler-utils)";
  }
  void TearDown() override {
    set_draw_recorder(nullptr);
    set_pdf_deflate_workers(-1);
    TavTest::TearDown();
  }

  // A PDF plot: settings before tavini, then the drawing; returns the
  // path of the file and checks it with qpdf and pdftoppm.
  std::string plot(const std::function<void()> &settings, const std::function<void()> &draw,
                   const char *name = "tavrin.pdf") {
    output_ = capture_stdout([&] {
      metafl("PDF");
      settings();
      tavini();
      draw();
      tavfin();
    });
    const std::string path = dir_ + "/" + name;
    check_valid(path);
    return path;
  }

  // qpdf finds nothing wrong and pdftoppm renders every page.
  void check_valid(const std::string &path) {
    const auto check = run_program({qpdf_, "--check", path}, dir_);
    EXPECT_EQ(check.exit_status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;
    const int pages = info_pages(path);
    const std::string prefix = dir_ + "/check";
    const auto render = run_program({pdftoppm_, "-r", "8", "-gray", path, prefix}, dir_);
    EXPECT_EQ(render.exit_status, 0) << render.err;
    EXPECT_EQ(render.err, "");
    for (int i = 1; i <= pages; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, pages < 10 ? "-%d.pgm" : "-%02d.pgm", i);
      const std::string page = prefix + name;
      EXPECT_GT(read_pgm(page).width, 0) << page;
      ::unlink(page.c_str());
    }
  }

  std::string info(const std::string &path) { return run_program({pdfinfo_, path}, dir_).out; }

  int info_pages(const std::string &path) {
    std::smatch m;
    const std::string text = info(path);
    static const std::regex pages("Pages:\\s+(\\d+)");
    return std::regex_search(text, m, pages) ? std::stoi(m[1]) : -1;
  }

  std::string info_size(const std::string &path) {
    std::smatch m;
    const std::string text = info(path);
    static const std::regex size("Page size:\\s+([0-9.]+ x [0-9.]+) pts");
    return std::regex_search(text, m, size) ? m[1].str() : "";
  }

  Gray render(const std::string &path, int dpi) {
    const std::string prefix = dir_ + "/picture";
    const auto r = run_program({pdftoppm_, "-r", std::to_string(dpi), "-gray", "-singlefile", path, prefix}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return read_pgm(prefix + ".pgm");
  }

  std::string output_;
  std::string qpdf_, pdfinfo_, pdftoppm_, pdffonts_;
};

void no_settings() {}

// Colour index 7 becomes 0x336699 and is selected; returns the content that
// the colour change writes.
std::string select_test_colour() {
  g_cycles[cy::colour_table_entries + 7] = 0x336699;
  setclr(7);
  return "0.200 0.400 0.600 RG\n0.200 0.400 0.600 rg\n";
}

// ---- structure --------------------------------------------------------------

TEST_F(Pdf, OnePageWithoutTextHasItsObjectsInOrder) {
  const PdfDoc doc = read_pdf(plot(no_settings, [] { line(100, 100, 2000, 1500); }));
  ASSERT_EQ(doc.error, "");
  // 3 the content stream, 4 the page, 5 the information; 1 and 2 last.
  ASSERT_EQ(doc.objects.size(), 5u);
  EXPECT_TRUE(doc.objects.at(3).is_stream);
  EXPECT_TRUE(doc.objects.at(3).deflated);
  EXPECT_EQ(doc.objects.at(4).text,
            "<<\n/Type /Page\n/MediaBox [0 0 553 794]\n/Parent 2 0 R\n/Resources << /ProcSet [/PDF]\n>>\n"
            "/Contents 3 0 R\n>>\n");
  EXPECT_EQ(doc.objects.at(2).text, "<< /Type /Pages /Kids [\n4 0 R\n] /Count 1\n>>\n");
  EXPECT_EQ(doc.objects.at(1).text, "<< /Type /Catalog /Pages 2 0 R\n>>\n");
  EXPECT_TRUE(std::regex_match(doc.objects.at(5).text,
                               std::regex("<< /CreationDate \\(D:\\d{14}\\)\n/Producer \\(TAVRIN 7\\.0\\)\n>>\n")))
      << doc.objects.at(5).text;
  EXPECT_NE(doc.bytes.find("xref\n0 6\n0000000000 65535 f \n"), std::string::npos);
  EXPECT_NE(doc.bytes.find("trailer\n<< /Size 6 /Root 1 0 R /Info 5 0 R\n>>\nstartxref\n"), std::string::npos);
  EXPECT_EQ(doc.bytes.substr(doc.bytes.size() - 6), "%%EOF\n");
  EXPECT_NE(output_.find("Metafile: tavrin.pdf"), std::string::npos) << output_;
}

TEST_F(Pdf, UncompressedStreamsNameTheirLengthObject) {
  const std::string path = plot([] { pdfmod("OFF", "COMP"); }, [] { line(100, 100, 2000, 1500); });
  const PdfDoc doc = read_pdf(path);
  ASSERT_EQ(doc.error, "");
  EXPECT_EQ(doc.objects.at(3).text, "<< /Length 4 0 R >>\n");
  EXPECT_FALSE(doc.objects.at(3).deflated);
  EXPECT_EQ(doc.objects.at(4).text, std::to_string(doc.objects.at(3).content.size()) + "\n");
  EXPECT_NE(doc.objects.at(5).text.find("/Type /Page"), std::string::npos);
  EXPECT_NE(doc.bytes.find("xref\n0 7\n"), std::string::npos);
}

TEST_F(Pdf, PaperSizeIsTheMediaBox) {
  struct PaperCase {
    std::function<void()> settings;
    const char *size;
  };
  // The default paper 3900 x 5600 plot units; a hardware page of w x h is
  // paper 2w x 2h; both in points (72 per inch, 254 plot units per inch
  // doubled) and rounded.
  const PaperCase cases[] = {
      {no_settings, "553 x 794"},
      {[] { setpag("DA4P"); }, "553 x 794"},
      {[] { hwpage(2100, 2970); }, "595 x 842"},
      {[] { hwpage(1000, 500); }, "283 x 142"},
  };
  for (const auto &c : cases) {
    fresh_state();
    const std::string path = plot(c.settings, [] { line(0, 0, 500, 500); });
    EXPECT_EQ(info_size(path), c.size);
    EXPECT_EQ(info_pages(path), 1);
    ::unlink(path.c_str());
  }
}

// ---- content ----------------------------------------------------------------

TEST_F(Pdf, ContentOfLinesBoxesAndLineState) {
  std::string expected;
  for (const bool compress : {true, false}) {
    fresh_state();
    const std::string path = plot([&] { if (!compress) pdfmod("OFF", "COMP"); },
                                  [&] {
                                    const std::string colour = select_test_colour();
                                    const float s = g_xvray[xv::device_scale_factor];
                                    ::xmove(100, 200);
                                    ::xdraw(300, 400);
                                    ::xdraw(300, 1000);
                                    qqstrk();
                                    xjdraw(2.5f / s, 2.5f / s, pdf_pen::width);
                                    xjdraw(1.0f / s, 1.0f / s, pdf_pen::join);
                                    xjdraw(0.0f, 0.0f, pdf_pen::cap);
                                    xjdraw(4.0f / s, 4.0f / s, pdf_pen::miter);
                                    dbox(1000, 500, 1199, 899, 7);
                                    const DevicePoint a = to_paper(100, 200), b = to_paper(300, 400),
                                                      c = to_paper(300, 1000), d = to_paper(1000, 500);
                                    expected = colour + fixed3(a.u) + " " + fixed3(a.v) + " m\n" + fixed3(b.u) +
                                               " " + fixed3(b.v) + " l\n" + fixed3(c.u) + " " + fixed3(c.v) +
                                               " l\nS\n2.500 w\n1 j\n0 J\n4.000 M\n" + colour.substr(21) +
                                               fixed3(d.u) + " " + fixed3(d.v) + " " + fixed3(400 * s) + " " +
                                               fixed3(200 * s) + " re\nf\n";
                                  });
    const PdfDoc doc = read_pdf(path);
    ASSERT_EQ(doc.error, "");
    const std::string content = doc.page_content(0);
    EXPECT_EQ(content.substr(0, 16), "0.709 w\n2 J\n2 j\n");
    ASSERT_GE(content.size(), expected.size());
    EXPECT_EQ(content.substr(content.size() - expected.size()), expected) << content;
    ::unlink(path.c_str());
  }
}

TEST_F(Pdf, BlackPageUnlessTheBackgroundIsReversed) {
  const std::string black = plot([] { g_ivray[iv::screen_mode] = 0; }, [] {});
  const std::string start = "0.709 w\n2 J\n2 j\n0 0 0 rg\n0.000 0.000 553.000 794.000 re\nf\n";
  EXPECT_EQ(read_pdf(black).page_content(0).substr(0, start.size()), start);
  Gray g = render(black, 10);
  EXPECT_EQ(g.at(g.width / 2, g.height / 2), 0);
  ::unlink(black.c_str());
  // "AUTO", the default, reverses the background of PDF: white paper.
  fresh_state();
  const std::string white = plot(no_settings, [] {});
  EXPECT_EQ(read_pdf(white).page_content(0).find(" re\n"), std::string::npos);
  g = render(white, 10);
  EXPECT_EQ(g.at(g.width / 2, g.height / 2), 255);
}

TEST_F(Pdf, NewPageStartsAFilledPageWithTheSameState) {
  const std::string path = plot([] { g_ivray[iv::screen_mode] = 0; },
                                [] {
                                  g_cycles[cy::colour_table_entries + 0] = 0x000000;
                                  select_test_colour();
                                  line(100, 100, 2000, 100);
                                  newpag();
                                  line(100, 200, 2000, 200);
                                });
  EXPECT_EQ(info_pages(path), 2);
  const PdfDoc doc = read_pdf(path);
  ASSERT_EQ(doc.error, "");
  ASSERT_EQ(doc.pages().size(), 2u);
  const std::string page2 = doc.page_content(1);
  // The line state of the plot, the page filled with colour 0 (the plot's
  // page on the paper) and the current colour again before the line.
  const float s = g_xvray[xv::device_scale_factor];
  const DevicePoint corner = to_paper(0, 0);
  const std::string fill = "0 0 0 rg\n" + fixed3(corner.u) + " " + fixed3(corner.v) + " " + fixed3(2100 * s) + " " +
                           fixed3(2970 * s) + " re\nf\n";
  const std::string colour = "0.200 0.400 0.600 RG\n0.200 0.400 0.600 rg\n";
  EXPECT_EQ(page2.substr(0, 16), "0.709 w\n2 J\n2 j\n");
  EXPECT_NE(page2.find(fill + colour), std::string::npos) << page2;
  EXPECT_NE(page2.find(" m\n"), std::string::npos);
  EXPECT_GT(page2.find(" m\n"), page2.find(colour));
}

TEST_F(Pdf, AReversedBackgroundNewPageIsNotFilled) {
  const std::string path = plot(no_settings, [] {
    line(100, 100, 2000, 100);
    newpag();
    newpag();
  });
  EXPECT_EQ(info_pages(path), 3);
  const PdfDoc doc = read_pdf(path);
  ASSERT_EQ(doc.error, "");
  EXPECT_EQ(doc.page_content(2).find(" re\n"), std::string::npos);
}

TEST_F(Pdf, FillClearsThePathAndUsesTheEvenOddRule) {
  const std::string path = plot(no_settings, [] {
    const float xs[3] = {100, 500, 300}, ys[3] = {100, 100, 400};
    ASSERT_TRUE(current_device()->fill_polygon(xs, ys, 3));
    xjdraw(600, 600, 3);
    xjdraw(700, 700, 2);
  });
  const std::string content = read_pdf(path).page_content(0);
  const DevicePoint next = to_paper(600, 600);
  // No stroke of a path that the fill used up.
  EXPECT_NE(content.find(" l\nh\nf*\n" + fixed3(next.u) + " " + fixed3(next.v) + " m\n"), std::string::npos)
      << content;
  EXPECT_EQ(content.find("S\n"), content.rfind("S\n"));  // only the final stroke
}

TEST_F(Pdf, ADrawWithoutCurrentPointContinuesFromTheLastPoint) {
  const std::string path = plot(no_settings, [] {
    xjdraw(100, 100, 3);
    xjdraw(200, 100, 2);
    qqsclr(3);  // strokes the path
    xjdraw(300, 100, 2);
    xjdraw(0, 0, pdf_pen::close_and_fill);
    xjdraw(0, 0, pdf_pen::close_and_fill);  // no path left: nothing to fill
  });
  const std::string content = read_pdf(path).page_content(0);
  const DevicePoint last = to_paper(200, 100), next = to_paper(300, 100);
  EXPECT_NE(content.find("rg\n" + fixed3(last.u) + " " + fixed3(last.v) + " m\n" + fixed3(next.u) + " " +
                         fixed3(next.v) + " l\nh\nf*\n"),
            std::string::npos)
      << content;
  EXPECT_EQ(content.find("h\nf*\n"), content.rfind("h\nf*\n"));
}

TEST_F(Pdf, LargePageIsSplitIntoStreamsWithTheSameContent) {
  // Some 25000 segments write more than 300000 bytes of content.
  const auto draw = [] {
    for (int i = 0; i < 25000; ++i) {
      if (i % 1000 == 0) ::xmove(0, static_cast<float>(i % 2000));
      ::xdraw(static_cast<float>(i % 2900), static_cast<float>((i * 7) % 2000));
    }
  };
  const PdfDoc compressed = read_pdf(plot(no_settings, draw));
  ASSERT_EQ(compressed.error, "");
  const std::vector<int> streams = compressed.content_streams(0);
  EXPECT_GE(streams.size(), 2u);
  EXPECT_NE(compressed.objects.at(compressed.pages()[0]).text.find("/Contents [\n"), std::string::npos);
  for (const int s : streams) EXPECT_LE(compressed.objects.at(s).content.size(), 300000u);
  fresh_state();
  const PdfDoc plain = read_pdf(plot([] { pdfmod("OFF", "COMP"); }, draw, "tavrin_1.pdf"));
  ASSERT_EQ(plain.error, "");
  EXPECT_EQ(plain.content_streams(0).size(), 1u);
  EXPECT_GT(plain.page_content(0).size(), 300000u);
  EXPECT_EQ(compressed.page_content(0), plain.page_content(0));
}

// Points of a path are kept as coordinates while a piece is filled and get
// their text when it is deflated; the pieces must still split where the
// text written at once splits them, whatever the numbers' lengths, and the
// points whose text is made at once (too large for the fast numbers) or the
// other operations between them must keep their places.
TEST_F(Pdf, PointsKeptForDeflatingGiveTheContentWrittenAtOnce) {
  const auto draw = [] {
    std::mt19937 rng(11);
    // Around the lengths' steps, signs, ties in thousandths, and huge values.
    const std::vector<float> special = {0.0f, -0.0f, -0.0004f, 9.9995f, 9.9994998f, 99.9995f, 999.9995f, 9999.9995f,
                                        0.0625f, -0.0625f, 1e5f, 123456.7f, 1e13f, 9.99e14f, 1e15f, 3e17f, -2e20f};
    std::uniform_int_distribution<std::size_t> pick(0, special.size() - 1);
    std::uniform_real_distribution<float> any(-1000.0f, 1000.0f);
    qqpdf2(10.0f, 10.0f, 3);
    for (int i = 0; i < 60000; ++i) {
      const float x = i % 7 == 0 ? special[pick(rng)] : any(rng);
      const float y = i % 11 == 0 ? special[pick(rng)] : any(rng);
      qqpdf2(x, y, i % 500 == 0 ? 3 : 2);
      if (i % 2000 == 0) qqpdf3(i % 256, 0, 255 - i % 256, 0);
      if (i % 3001 == 0) {
        const float m[6] = {1, 0, 0, 1, 100, 200};
        qqpdf5('A' + i % 26, m, 0.0f, 0, 12);
      }
      if (i % 4999 == 0) qqpdf2(0.0f, 0.0f, pdf_pen::close_and_fill);
    }
  };
  const PdfDoc plain = read_pdf(plot(
      [] {
        setfil("plain.pdf");
        pdfmod("OFF", "COMP");
      },
      draw, "plain.pdf"));
  ASSERT_EQ(plain.error, "");
  for (const int workers : {0, 3}) {
    SCOPED_TRACE(workers);
    fresh_state();
    set_pdf_deflate_workers(workers);
    const std::string name = "kept" + std::to_string(workers) + ".pdf";
    const PdfDoc doc = read_pdf(plot([&] { setfil(name.c_str()); }, draw, name.c_str()));
    ASSERT_EQ(doc.error, "");
    const std::vector<int> streams = doc.content_streams(0);
    EXPECT_GE(streams.size(), 4u);
    for (std::size_t i = 0; i < streams.size(); ++i) {
      const std::size_t size = doc.objects.at(streams[i]).content.size();
      EXPECT_LE(size, 300000u);
      // Every piece but the last is full: the next operation did not fit.
      if (i + 1 < streams.size()) {
        EXPECT_GT(size, 300000u - 64u);
      }
    }
    EXPECT_TRUE(doc.page_content(0) == plain.page_content(0));
  }
}

// ---- deflating ----------------------------------------------------------------

// Two pages of content that needs many pieces: a long polyline, filled and
// hatched polygons and texts. part 0 draws the first page and the start of
// the second, part 1 the rest.
void draw_long_document(int part) {
  if (part == 0) {
    ::xmove(0, 0);
    for (int i = 0; i < 70000; ++i)
      ::xdraw(static_cast<float>(i % 2900), static_cast<float>(1000 + 900 * std::sin(i * 0.01)));
    shdpat(16);
    for (int i = 0; i < 300; ++i) {
      const int x = 100 + (i * 37) % 2700, y = 100 + (i * 53) % 1800;
      const int xs[5] = {x, x + 120, x + 60, x + 150, x - 20};
      const int ys[5] = {y, y + 10, y + 80, y + 140, y + 90};
      areaf(xs, ys, 5);
    }
    newpag();
    simplx();
    for (int i = 0; i < 500; ++i) messag("Deflate 42", 100 + (i * 97) % 2600, 100 + (i * 31) % 1900);
  } else {
    mypat(45, 1, 1, 1);
    for (int i = 0; i < 120; ++i) {
      const int x = 100 + (i * 41) % 2700, y = 100 + (i * 59) % 1800;
      const int xs[4] = {x, x + 160, x + 160, x};
      const int ys[4] = {y, y, y + 120, y + 120};
      areaf(xs, ys, 4);
    }
    for (int i = 0; i < 30000; ++i) ::xdraw(static_cast<float>((i * 13) % 2900), static_cast<float>((i * 7) % 2000));
  }
}

void draw_long_document() {
  draw_long_document(0);
  draw_long_document(1);
}

// The bytes of a file with the creation date blanked out.
std::string without_date(std::string bytes) {
  const std::size_t at = bytes.find("/CreationDate (D:");
  if (at != std::string::npos) bytes.replace(at + 17, 14, 14, '0');
  return bytes;
}

TEST_F(Pdf, DeflatedStreamsInflateToTheContentAndAreNoLargerThanZlibsFastest) {
  const PdfDoc plain = read_pdf(plot(
      [] {
        setfil("plain.pdf");
        pdfmod("OFF", "COMP");
      },
      [] { draw_long_document(); }, "plain.pdf"));
  ASSERT_EQ(plain.error, "");
  ASSERT_EQ(plain.pages().size(), 2u);
  for (const int workers : {0, 3}) {
    SCOPED_TRACE(workers);
    fresh_state();
    set_pdf_deflate_workers(workers);
    const std::string name = "deflated" + std::to_string(workers) + ".pdf";
    const PdfDoc doc = read_pdf(plot([&] { setfil(name.c_str()); }, [] { draw_long_document(); }, name.c_str()));
    ASSERT_EQ(doc.error, "");
    ASSERT_EQ(doc.pages().size(), 2u);
    for (std::size_t page = 0; page < 2; ++page) {
      const std::vector<int> streams = doc.content_streams(page);
      EXPECT_GE(streams.size(), 3u);
      EXPECT_EQ(doc.page_content(page), plain.page_content(page));
      for (const int s : streams) {
        const PdfObject &o = doc.objects.at(s);
        ASSERT_TRUE(o.deflated);
        EXPECT_LE(o.content.size(), 300000u);
        // What zlib's fastest level makes of the same piece.
        uLongf size = compressBound(static_cast<uLong>(o.content.size()));
        std::vector<Bytef> zlib(size);
        ASSERT_EQ(compress2(zlib.data(), &size, reinterpret_cast<const Bytef *>(o.content.data()),
                            static_cast<uLong>(o.content.size()), Z_BEST_SPEED),
                  Z_OK);
        EXPECT_LE(o.raw_size, size) << "stream " << s;
      }
    }
  }
}

TEST_F(Pdf, TheFileIsTheSameWithAnyNumberOfDeflateWorkers) {
  std::string first;
  for (const int workers : {0, 1, 5}) {
    SCOPED_TRACE(workers);
    fresh_state();
    set_pdf_deflate_workers(workers);
    const std::string name = "workers" + std::to_string(workers) + ".pdf";
    const std::string bytes =
        without_date(read_file(plot([&] { setfil(name.c_str()); }, [] { draw_long_document(); }, name.c_str())));
    if (first.empty()) {
      first = bytes;
      const PdfDoc doc = read_pdf(dir_ + "/" + name);
      EXPECT_GE(doc.content_streams(0).size() + doc.content_streams(1).size(), 8u);
    } else {
      EXPECT_TRUE(bytes == first);
    }
  }
}

int threads_of_this_process() {
  int n = 0;
  if (DIR *d = ::opendir("/proc/self/task")) {
    while (const dirent *e = ::readdir(d))
      if (e->d_name[0] != '.') ++n;
    ::closedir(d);
  }
  return n;
}

TEST_F(Pdf, DeflateWorkersStartWithAFullPieceAndEndWithTheDocument) {
  for (const int workers : {0, 3}) {
    SCOPED_TRACE(workers);
    fresh_state();
    set_pdf_deflate_workers(workers);
    const int before = threads_of_this_process();
    int at_start = -1, during = -1, running = -1;
    plot(no_settings, [&] {
      line(0, 0, 100, 100);
      at_start = threads_of_this_process();
      draw_long_document(0);
      during = threads_of_this_process();
      running = pdf_deflate_workers_running();
    });
    EXPECT_EQ(at_start, before);
    EXPECT_EQ(during, before + workers);
    EXPECT_EQ(running, workers);
    EXPECT_EQ(threads_of_this_process(), before);
    EXPECT_EQ(pdf_deflate_workers_running(), 0);
  }
}

// A process forked in the middle of a document has no deflate workers: the
// child that goes on with the document, or the parent after its child, each
// write the same file as a process that never forked.
TEST_F(Pdf, AForkedProcessFinishesTheDocumentAsOneThatNeverForked) {
  for (const char *scenario : {"pdf_fork_and_the_child_finishes", "pdf_fork_and_the_parent_finishes"}) {
    SCOPED_TRACE(scenario);
    const auto r = tavtest::run_fresh(scenario, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("child exit 0"), std::string::npos) << r.out;
    const std::string forked = dir_ + "/" + scenario + ".pdf";
    check_valid(forked);
    fresh_state();
    set_pdf_deflate_workers(0);
    const std::string alone = plot(
        [] {
          setfil("alone.pdf");
          filmod("DELE");
        },
        [] { draw_long_document(); }, "alone.pdf");
    EXPECT_TRUE(without_date(read_file(forked)) == without_date(read_file(alone)));
  }
}

// ---- text -------------------------------------------------------------------

TEST_F(Pdf, CharactersFontsAndEscapes) {
  const std::string path = plot(no_settings, [] {
    float m[6] = {1, 0, 0, 1, 100, 600};
    for (const int code : {'a', 'b', 'g'}) {
      qqpdf5(code, m, 0.0f, 34, 60);  // Symbol: alpha beta gamma
      m[4] += 50;
    }
    float t[6] = {1, 0, 0, 1, 100, 400};
    for (const int code : {40, 41, 92, 130, 120, 300, -1}) qqpdf5(code, t, 0.0f, 0, 20);
    qqpdf5('Z', t, 90.0f, 0, 20);
    const float r[6] = {0.5f, 0.25f, -0.25f, 0.5f, 10, 20};
    qqpdf5('Z', r, 30.0f, 0, 24);
    qqpdf5('Y', r, 30.0f, 17, 24);
    line(0, 0, 100, 100);
  });
  const PdfDoc doc = read_pdf(path);
  ASSERT_EQ(doc.error, "");
  const std::string content = doc.page_content(0);
  EXPECT_NE(content.find("BT\n/F35 60 Tf\n1 0 0 1 100.000 600.000 Tm\n(a) Tj\n1 0 0 1 150.000 600.000 Tm\n(b) Tj\n"),
            std::string::npos)
      << content;
  // Font changes close the text object; ( ) \ and Latin-1 letters in octal;
  // codes beyond 255 are not written.
  EXPECT_NE(content.find("(g) Tj\nET\nBT\n/F1 20 Tf\n1 0 0 1 100.000 400.000 Tm\n(\\50) Tj\n"), std::string::npos);
  EXPECT_NE(content.find("(\\51) Tj\n"), std::string::npos);
  EXPECT_NE(content.find("(\\134) Tj\n"), std::string::npos);
  EXPECT_NE(content.find("(\\344) Tj\n1 0 0 1 100.000 400.000 Tm\n(x) Tj\n0 1 -1 0 100.000 400.000 Tm\n(Z) Tj\nET\n"),
            std::string::npos);
  EXPECT_NE(content.find("BT\n/F1 24 Tf\n0.500 0.250 -0.250 0.500 10.000 20.000 Tm\n(Z) Tj\nET\nBT\n/F18 24 Tf\n"),
            std::string::npos);
  EXPECT_NE(content.find("(Y) Tj\nET\n"), std::string::npos) << "a line closes the text object";
  EXPECT_EQ(content.find("(\\454)"), std::string::npos);
  // Font objects; Symbol and ZapfDingbats keep their own encodings.
  const std::string page = doc.objects.at(doc.pages()[0]).text;
  EXPECT_NE(page.find("/Resources << /ProcSet [/PDF /Text]\n/Font <<\n/F1 "), std::string::npos) << page;
  const std::string fonts = run_program({pdffonts_, path}, dir_).out;
  EXPECT_TRUE(std::regex_search(fonts, std::regex("Times-Roman +Type 1 +WinAnsi"))) << fonts;
  EXPECT_TRUE(std::regex_search(fonts, std::regex("Symbol +Type 1 +Symbol"))) << fonts;
  EXPECT_TRUE(std::regex_search(fonts, std::regex("ZapfDingbats +Type 1 +ZapfDingbats"))) << fonts;
  int encodings = 0;
  for (const auto &[n, obj] : doc.objects)
    if (obj.text.find("/Encoding /WinAnsiEncoding") != std::string::npos) ++encodings;
  EXPECT_EQ(encodings, 1);
  // The Greek letters are drawn: dark pixels where they stand.
  const Gray g = render(path, 72);
  int dark = 0;
  for (int y = 794 - 640; y < 794 - 590; ++y)
    for (int x = 100; x < 250; ++x) dark += g.at(x, y) < 128;
  EXPECT_GT(dark, 100);
}

// Hardware characters of the text engine stand at their origin, turned by
// another 90 degrees on a page that lies across the paper, in the standard
// font of the text settings at the size of the height: on a DA4 page on the
// default paper trunc(1.857143 x height / 4).
TEST_F(Pdf, HardwareCharactersAtTheirOrigin) {
  struct Case {
    const char *format;
    const char *upright, *turned;  // the text matrices of angles 0 and 30
  };
  const Case cases[] = {{"DA4P", "1 0 0 1 ", "0.866 0.500 -0.500 0.866 "},
                        {"DA4L", "0 1 -1 0 ", "-0.500 0.866 -0.866 -0.500 "}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.format);
    fresh_state();
    float s = 0;
    int h = 0;
    bool taken = false;
    const std::string path = plot(
        [&] {
          setpag(c.format);
          pdfmod("OFF", "COMP");
        },
        [&] {
          g_ivray[iv::postscript_font_index] = 4;  // Helvetica
          height(100);
          taken = device_hardware_char('H', 100, 200, 50, 0) && device_hardware_char('i', 100, 200, 50, 30);
          s = g_xvray[xv::device_scale_factor];
          h = g_ivray[iv::page_size + 1];
        });
    EXPECT_TRUE(taken);
    const std::string content = read_pdf(path).page_content(0);
    const bool across = std::string(c.format) == "DA4L";
    const std::string at = fixed3(across ? 200 * s : 100 * s) + " " + fixed3(across ? 100 * s : (h - 200) * s);
    EXPECT_NE(content.find("BT\n/F5 46 Tf\n" + std::string(c.upright) + at + " Tm\n(H) Tj\n" + c.turned + at +
                           " Tm\n(i) Tj\n"),
              std::string::npos)
        << content;
    ::unlink(path.c_str());
  }
}

// ---- positions on rendered pictures ----------------------------------------

TEST_F(Pdf, LinesAndBoxesLandWhereTheDeviceCallsSay) {
  struct OrientationCase {
    const char *name;
    std::function<void()> settings;
  };
  const OrientationCase cases[] = {
      {"landscape page rotated", no_settings},
      {"portrait page", [] { setpag("DA4P"); }},
      {"landscape page kept", [] { pagmod("NONE"); }},
  };
  constexpr int kDpi = 100;
  constexpr double k = kDpi / 72.0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_state();
    std::vector<Recorded> draws;
    DevicePoint box_a{}, box_b{};
    const std::string path = plot(c.settings, [&] {
      g_cycles[cy::colour_table_entries + 9] = 0x000000;
      setclr(9);
      set_draw_recorder([&](float x, float y, int pen) { draws.push_back({x, y, pen}); });
      line(300, 300, 1900, 300);
      line(1000, 500, 1000, 1800);
      qqstrk();
      set_draw_recorder(nullptr);
      dbox(1300, 700, 1699, 999, 9);
      // The box covers the plot units 1300..1699 and 700..999 whole.
      box_a = to_paper(1300, 700);
      box_b = to_paper(1700, 1000);
    });
    const int paper_h = std::stoi(info_size(path).substr(info_size(path).find(" x ") + 3));
    const Gray g = render(path, kDpi);
    ASSERT_GT(g.width, 0);
    const auto px = [&](DevicePoint p) { return std::make_pair(p.u * k, (paper_h - p.v) * k); };
    // Each drawn segment: at its middle the darkest pixel across it lies
    // within two pixels of the recorded line.
    ASSERT_EQ(draws.size(), 4u);
    for (std::size_t i = 0; i + 1 < draws.size(); i += 2) {
      ASSERT_EQ(draws[i].pen, 3);
      ASSERT_EQ(draws[i + 1].pen, 2);
      const auto [x1, y1] = px(to_paper(draws[i].x, draws[i].y));
      const auto [x2, y2] = px(to_paper(draws[i + 1].x, draws[i + 1].y));
      const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
      const bool horizontal = std::fabs(y2 - y1) < std::fabs(x2 - x1);
      int best = 256;
      double best_at = 0;
      for (int d = -8; d <= 8; ++d) {
        const int v = horizontal ? g.at(static_cast<int>(mx), static_cast<int>(my) + d)
                                 : g.at(static_cast<int>(mx) + d, static_cast<int>(my));
        if (v < best) {
          best = v;
          best_at = (horizontal ? static_cast<int>(my) : static_cast<int>(mx)) + d + 0.5;
        }
      }
      EXPECT_LT(best, 160) << "segment " << i / 2;
      EXPECT_NEAR(best_at, horizontal ? my : mx, 2.0) << "segment " << i / 2;
      // The ends: dark just inside, white a few pixels beyond.
      const double ux = (x2 - x1) / std::hypot(x2 - x1, y2 - y1), uy = (y2 - y1) / std::hypot(x2 - x1, y2 - y1);
      int inside = 256;
      for (int d = -2; d <= 2; ++d)
        inside = std::min(inside, horizontal ? g.at(static_cast<int>(x2 - 3 * ux), static_cast<int>(y2) + d)
                                             : g.at(static_cast<int>(x2) + d, static_cast<int>(y2 - 3 * uy)));
      EXPECT_LT(inside, 160);
      EXPECT_EQ(g.at(static_cast<int>(x2 + 4 * ux), static_cast<int>(y2 + 4 * uy)), 255);
    }
    // The box: solid inside, its edges within two pixels, white beyond.
    const auto [ax, ay] = px(box_a);
    const auto [bx, by] = px(box_b);
    const double left = std::min(ax, bx), right = std::max(ax, bx);
    const double top = std::min(ay, by), bottom = std::max(ay, by);
    const int cy = static_cast<int>((top + bottom) / 2), cx = static_cast<int>((left + right) / 2);
    EXPECT_EQ(g.at(cx, cy), 0);
    EXPECT_EQ(g.at(static_cast<int>(left + 2), cy), 0);
    EXPECT_EQ(g.at(static_cast<int>(right - 2), cy), 0);
    EXPECT_EQ(g.at(cx, static_cast<int>(top + 2)), 0);
    EXPECT_EQ(g.at(cx, static_cast<int>(bottom - 2)), 0);
    EXPECT_EQ(g.at(static_cast<int>(left - 2), cy), 255);
    EXPECT_EQ(g.at(static_cast<int>(right + 2), cy), 255);
    EXPECT_EQ(g.at(cx, static_cast<int>(top - 2)), 255);
    EXPECT_EQ(g.at(cx, static_cast<int>(bottom + 2)), 255);
    ::unlink(path.c_str());
  }
}

TEST_F(Pdf, SelfIntersectingFillLeavesTheCoreOpen) {
  // A five-pointed star drawn in one path: with the even-odd rule its inner
  // pentagon stays white, as on the PostScript device.
  const double cx = 1400, cy = 1000, r = 800;
  std::vector<float> xs, ys;
  for (int i = 0; i < 5; ++i) {
    const double a = (90 + i * 144) * M_PI / 180;
    xs.push_back(static_cast<float>(cx + r * std::cos(a)));
    ys.push_back(static_cast<float>(cy - r * std::sin(a)));
  }
  DevicePoint centre{}, tip{};
  const std::string path = plot(no_settings, [&] {
    g_cycles[cy::colour_table_entries + 9] = 0x000000;
    setclr(9);
    current_device()->fill_polygon(xs.data(), ys.data(), 5);
    centre = to_paper(cx, cy);
    tip = to_paper(cx, cy - 0.7 * r);  // inside the upper point
  });
  const Gray g = render(path, 72);
  EXPECT_EQ(g.at(static_cast<int>(centre.u), 794 - static_cast<int>(centre.v)), 255);
  EXPECT_EQ(g.at(static_cast<int>(tip.u), 794 - static_cast<int>(tip.v)), 0);
}

// ---- pdfmod and number formatting ----------------------------------------------

TEST_F(Pdf, PdfmodKeysModesAndLevel) {
  const std::string out = capture_stdout([] {
    pdfmod("off", "comp");
    EXPECT_EQ(g_ivray[iv::pdf_compression], 0);
    pdfmod("ON", "COMPRESSION");
    EXPECT_EQ(g_ivray[iv::pdf_compression], 1);
    pdfmod("OFF", "SIZE");
    pdfmod("HALF", "COMP");
    EXPECT_EQ(g_ivray[iv::pdf_compression], 1);
  });
  EXPECT_NE(out.find("Warning   2: Incorrect parameter in pdfmod!   (SIZE)"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning   2: Incorrect parameter in pdfmod!   (HALF)"), std::string::npos) << out;
  const std::string late = capture_stdout([] {
    metafl("PDF");
    tavini();
    pdfmod("OFF", "COMP");
    tavfin();
  });
  EXPECT_NE(late.find("Warning   3: Incorrect level in pdfmod!"), std::string::npos) << late;
  EXPECT_EQ(g_ivray[iv::pdf_compression], 1);
}

TEST(PdfNumbers, FixedThreeDecimalsAsPrintf) {
  std::vector<double> values = {0.0,    -0.0,    0.0005,   0.0015,  0.0625, -0.0625, 0.1875,   1.0005,
                                -0.0004, 552.756, 793.7008, 1e-9,    999.9995, 12345678.0625, -3.5e7, 1e14,
                                2.5e15,  0.709,   0.7085,   -0.7085, 4096.0004883, 1.23456789e10,
                                // around 2^52 thousandths
                                4503599627.3705, 4503599627370.4, 4503599627370.5625, -4503599627369.9375,
                                8999999999999.9995, -8999999999999.123, 1e15, 123456789012.0625};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> any(-20000.0f, 20000.0f);
  for (int i = 0; i < 20000; ++i) values.push_back(any(rng));
  // Multiples of 1/16 are exact ties in thousandths.
  for (int i = -400; i <= 400; ++i) values.push_back(i / 16.0);
  // Where the number of digits changes, and ties just below it.
  for (double ten = 1.0; ten < 1e15; ten *= 10.0) {
    const float tf = static_cast<float>(ten - 0.0005);
    for (const double v : {ten, ten - 0.0005, std::nextafter(ten - 0.0005, 0.0), std::nextafter(ten - 0.0005, 1e16),
                           ten - 0.001, ten - 0.0004, static_cast<double>(std::nextafter(tf, 0.0f)),
                           static_cast<double>(tf), static_cast<double>(std::nextafter(tf, 1e16f))}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  for (const double v : values) {
    std::string got;
    append_fixed3(got, v);
    EXPECT_EQ(got, fixed3(v)) << v;
    // The writer splits its content by this length before the text is made.
    if (std::fabs(v) < kFixed3Direct) {
      EXPECT_EQ(fixed3_length(v), got.size()) << v;
      // Points are floats, measured without the tie test of doubles.
      const float f = static_cast<float>(v);
      std::string as_double;
      append_fixed3(as_double, static_cast<double>(f));
      EXPECT_EQ(fixed3_length(f), as_double.size()) << f;
      if (std::fabs(f) < 1e5f) {
        EXPECT_EQ(short_fixed3_length(f), static_cast<int>(as_double.size())) << f;
      } else {
        EXPECT_LT(short_fixed3_length(f), 0) << f;
      }
      EXPECT_EQ(fixed3_thousandths(std::fabs(f)), fixed3_thousandths(std::fabs(static_cast<double>(f)))) << f;
    }
  }
  EXPECT_LT(short_fixed3_length(NAN), 0);
  EXPECT_LT(short_fixed3_length(-INFINITY), 0);
  std::string nan;
  append_fixed3(nan, NAN);
  EXPECT_EQ(nan, "0.000");
}

}  // namespace

// A piece's content made in place for deflating: with the lengths the points
// were kept with it is the content handed out part by part; with a wrong
// length it is refused, and nothing is written outside the room in front of
// it and the content's own bytes.
TEST(PdfPieces, ContentIsMadeInPlaceOrRefusedWithinItsRoom) {
  struct Kept {
    float x, y;
    char op;
    int length_error;  // added to the right length
  };
  const std::vector<std::vector<Kept>> cases = {
      {{1.5f, -2.25f, 'm', 0}, {999.9995f, 0.0f, 'l', 0}, {-0.0f, 12345.678f, 'l', 0}},
      {{1.5f, 2.5f, 'm', 0}, {3.5f, 4.5f, 'l', -1}},
      {{1.5f, 2.5f, 'm', 1}},
      {{-12345.5f, -99999.0f, 'm', -17}},
      {{1.0f, 2.0f, 'l', -12}, {3.0f, 4.0f, 'l', 0}},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    tav::DeflatePiece piece;
    piece.append("q 1 w\n", 6);
    bool wrong = false;
    for (std::size_t i = 0; i < cases[c].size(); ++i) {
      const Kept &k = cases[c][i];
      const int length = static_cast<int>(tav::fixed3_length(k.x) + tav::fixed3_length(k.y)) + 4 + k.length_error;
      wrong = wrong || k.length_error != 0;
      ASSERT_TRUE(piece.add_point(k.x, k.y, k.op, static_cast<std::size_t>(length)));
      if (i == 0) piece.append("0 g\n", 4);
    }
    piece.append("Q\n", 2);
    std::string parts;
    piece.for_each_part([&](const char *bytes, std::size_t n) { parts.append(bytes, n); });

    const char kUntouched = '#';
    std::vector<char> room(3 * tav::kPointRoom + piece.size, kUntouched);
    char *const out = room.data() + tav::kPointRoom;
    const bool made = piece.make_content(out);
    EXPECT_EQ(made, !wrong);
    if (made) {
      EXPECT_EQ(std::string(out, piece.size), parts);
    }
    for (std::size_t i = tav::kPointRoom + piece.size; i < room.size(); ++i) ASSERT_EQ(room[i], kUntouched) << i;
  }
}

// ---- files that cannot be written -------------------------------------------

namespace {

class PdfFiles : public tavtest::TavTest {};

TEST_F(PdfFiles, AFileThatCannotBeCreatedEndsTheProcess) {
  struct FileCase {
    const char *scenario;
    const char *name;
  };
  const FileCase cases[] = {
      {"pdf_in_a_missing_directory", "(no/such/directory/plot.pdf)"},
      {"pdf_over_a_directory_in_delete_mode", "(tavrin.pdf)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.scenario);
    const auto r = tavtest::run_fresh(c.scenario, dir_);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.out.find(" <<<< Warning  36: File error in tavini!"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.name), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("not reached"), std::string::npos);
  }
}

TEST_F(PdfFiles, AFileThatCannotBeWrittenWholeIsRemovedWithAWarning) {
  const auto r = tavtest::run_fresh("pdf_larger_than_the_disk_allows", dir_);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.out.find(" <<<< Warning  36: File error in tavfin!   (tavrin.pdf)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("file removed"), std::string::npos) << r.out;
}

}  // namespace

// ---- scenarios that the tests above run in a process of their own ----

// The document of draw_long_document with two deflate workers; the process
// forks after the first part. In one scenario the child draws the rest and
// ends the document while the parent waits and leaves without touching it,
// in the other the child leaves at once and the parent goes on.
// A process that waits for ever is ended by its alarm.
void pdf_fork_scenario(bool child_finishes, const char *file) {
  ::alarm(120);
  set_pdf_deflate_workers(2);
  setfil(file);
  metafl("PDF");
  tavini();
  draw_long_document(0);
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(120);
    if (!child_finishes) ::_exit(0);
    draw_long_document(1);
    tavfin();
    std::exit(0);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  std::printf("child exit %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  std::fflush(stdout);
  if (child_finishes) ::_exit(0);  // the document is the child's
  draw_long_document(1);
  tavfin();
}

TAV_FRESH_CASE(pdf_fork_and_the_child_finishes) { pdf_fork_scenario(true, "pdf_fork_and_the_child_finishes.pdf"); }

TAV_FRESH_CASE(pdf_fork_and_the_parent_finishes) { pdf_fork_scenario(false, "pdf_fork_and_the_parent_finishes.pdf"); }

// Scenarios of the PDF device that end the process or limit it: a file that
// cannot be created, and a file that cannot be written whole.
TAV_FRESH_CASE(pdf_in_a_missing_directory) {
  setfil("no/such/directory/plot.pdf");
  metafl("PDF");
  tavini();
  std::puts("not reached");
}

TAV_FRESH_CASE(pdf_over_a_directory_in_delete_mode) {
  ::mkdir("tavrin.pdf", 0755);
  std::FILE *f = std::fopen("tavrin.pdf/keep", "w");
  if (f != nullptr) std::fclose(f);
  filmod("DELE");
  metafl("PDF");
  tavini();
  std::puts("not reached");
}

// The process may write only a few kilobytes: the document cannot be
// completed, and the partial file must not be left behind as a plot.
TAV_FRESH_CASE(pdf_larger_than_the_disk_allows) {
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = {4096, 4096};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  pdfmod("OFF", "COMP");
  metafl("PDF");
  tavini();
  for (int i = 0; i < 2000; ++i) line(0, i % 2000, 2900, (i * 7) % 2000);
  tavfin();
  struct stat st;
  std::puts(::lstat("tavrin.pdf", &st) == 0 ? "file kept" : "file removed");
}
