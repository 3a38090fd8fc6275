// Java applet source: class names, the header, statements, methods split for
// the byte-code limit, javac on every file, and paint rendered headless
// against the raster picture of the same plot.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "devices/java_applet.h"
#include "render_support.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::read_file;

namespace {

// Renders paint of a compiled class on a w x h picture filled with 1, 2, 3
// and writes it as a binary PPM to standard output. Applet's constructor
// refuses to run headless, so the instance is made without it.
const char *kRenderer = R"(import java.awt.*;
import java.awt.image.BufferedImage;
import java.io.*;
import java.lang.reflect.Field;

public class Render {
  public static void main(String[] a) throws Exception {
    Class<?> c = Class.forName(a[0]);
    Field f = Class.forName("sun.misc.Unsafe").getDeclaredField("theUnsafe");
    f.setAccessible(true);
    sun.misc.Unsafe u = (sun.misc.Unsafe) f.get(null);
    Object o = u.allocateInstance(c);
    int w = Integer.parseInt(a[1]), h = Integer.parseInt(a[2]);
    BufferedImage img = new BufferedImage(w, h, BufferedImage.TYPE_INT_RGB);
    Graphics2D g = img.createGraphics();
    g.setColor(new Color(1, 2, 3));
    g.fillRect(0, 0, w, h);
    c.getMethod("paint", Graphics.class).invoke(o, g);
    OutputStream out = new BufferedOutputStream(System.out);
    out.write(("P6\n" + w + " " + h + "\n255\n").getBytes("US-ASCII"));
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        int p = img.getRGB(x, y);
        out.write((p >> 16) & 255); out.write((p >> 8) & 255); out.write(p & 255);
      }
    out.flush();
  }
}
)";

class Java : public tavtest::TavTest {
 protected:
  void SetUp() override {
    TavTest::SetUp();
    javac_ = tavtest::find_tool("javac");
    java_ = tavtest::find_tool("java");
  }

  // Plots into a Java file with standard output captured and returns the file's text; before runs
  // between metafl and tavini, where page settings such as pagmod are given, and without a file
  // the default tavrin.java is read from dir_.
  std::string plot(const std::function<void()> &draw, const char *file = nullptr,
                   const std::function<void()> &before = nullptr) {
    capture_stdout([&] {
      metafl("JAVA");
      if (file != nullptr) setfil(file);
      if (before) before();
      tavini();
      draw();
      tavfin();
    });
    return read_file(dir_ + "/" + (file != nullptr ? file : "tavrin.java"));
  }

  // javac on a file of the test directory; the classes go to dir_.
  void compile(const std::string &file) {
    // -d puts the classes in dir_ beside the sources, where the later java runs find them with -cp
    // .; -Xlint:-removal and -nowarn keep warnings about the deprecated Applet API out of the
    // error output.
    const tavtest::ProcessResult r =
        tavtest::run_program({javac_, "-Xlint:-removal", "-nowarn", "-d", dir_, dir_ + "/" + file}, dir_);
    // Only the first 2000 characters of javac's errors are shown, because a generated file that
    // fails can produce a very long report.
    EXPECT_EQ(r.exit_status, 0) << file << "\n" << r.err.substr(0, 2000);
  }

  std::string javac_, java_;
};

TEST_F(Java, ClassNamesAreIdentifiers) {
  // Each case gives a path, the class name expected and whether it had to change: the directory
  // and the .java suffix are dropped, a name without the suffix is taken whole, an empty name
  // gives _, a leading digit, a Java keyword or literal, _, Applet or Graphics gets a leading
  // underscore, and every other character not allowed in an identifier, each byte of a non-ASCII
  // letter included, becomes an underscore.
  const struct {
    const char *file;
    const char *name;
    bool changed;
  } cases[] = {
      {"dir.v2/plot.java", "plot", false}, {"tavrin.java", "tavrin", false}, {"$ok_1.java", "$ok_1", false},
      {"x{static{}}.java", "x_static___", true}, {"9lives.java", "_9lives", true}, {"class.java", "_class", true},
      {"Applet.java", "_Applet", true}, {"Graphics", "_Graphics", true}, {".java", "_", true},
      {"_.java", "__", true}, {"a-b c.java", "a_b_c", true}, {"\xc3\xbcml.java", "__ml", true},
      {"true.java", "_true", true}, {"var.java", "_var", true},
  };
  for (const auto &c : cases) {
    // Starts as the opposite of the expected flag, so the second check fails unless
    // java_class_name writes it.
    bool changed = !c.changed;
    EXPECT_EQ(java_class_name(c.file, &changed), c.name) << c.file;
    EXPECT_EQ(changed, c.changed) << c.file;
  }
}

TEST_F(Java, HeaderStatementsAndEnd) {
  int first = -1;
  // Pen 3 moves and pen 2 draws, so the three xjdraw calls give two drawLine statements; the box
  // in colour 3 adds a setColor and a fillRect, and erase a clearRect of the whole raster.
  const std::string text = plot([&] {
    first = g_ivray[iv::current_colour];
    xjdraw(0, 0, 3);
    xjdraw(2969, 2099, 2);
    xjdraw(0, 2099, 2);
    dbox(0, 0, 100, 50, 3);
    erase();
  });
  std::istringstream in(text);
  std::vector<std::string> l;
  for (std::string s; std::getline(in, s);) l.push_back(s);
  ASSERT_GE(l.size(), 12u);
  EXPECT_EQ(l[0], "// TAVRIN Java Metafile");
  EXPECT_EQ(l[1], "// Creator: TAVRIN  7.0");
  EXPECT_EQ(l[2].substr(0, 11), "// Date   :");
  EXPECT_EQ(l[3], "// Size   : 853 603");
  EXPECT_EQ(l[4], "");
  EXPECT_EQ(l[5], "import java.applet.*;");
  EXPECT_EQ(l[6], "import java.awt.*;");
  EXPECT_EQ(l[8], "public class tavrin extends Applet {");
  EXPECT_EQ(l[9], "public void paint(Graphics g) {");
  // The far corner 2969, 2099 must land on the last column and row: 852 / 2969 is about 0.28697
  // and 602 / 2099 about 0.28680, so the height ratio wins, y comes to 602 and x to about 851.5
  // before rounding.
  const float s = std::min(852.0f / 2969.0f, 602.0f / 2099.0f);
  const int x = round_device(2969 * s), y = round_device(2099 * s);
  // Colour table entries hold red, green and blue in bits 16, 8 and 0, unpacked here into the
  // three arguments of Color.
  const int32_t e = g_cycles[cy::colour_table_entries + 3];
  char colour[64];
  std::snprintf(colour, sizeof colour, "  g.setColor (new Color (%d,%d,%d));", (e >> 16) & 255, (e >> 8) & 255, e & 255);
  // The body holds the two drawLine lines, the box's colour and fill, the clear and the braces
  // closing paint and the class; fillRect takes a width and height, so each side is the rounded
  // extent plus one to count both end pixels.
  const std::vector<std::string> body(l.begin() + 11, l.end());
  EXPECT_EQ(body, (std::vector<std::string>{
                      "  g.drawLine (0,0," + std::to_string(x) + "," + std::to_string(y) + ");",
                      "  g.drawLine (" + std::to_string(x) + "," + std::to_string(y) + ",0," + std::to_string(y) + ");",
                      colour, "  g.fillRect (0,0," + std::to_string(round_device(100 * s) + 1) + "," +
                                  std::to_string(round_device(50 * s) + 1) + ");",
                      "  g.clearRect (0,0,853,603);", "  }", "}"}));
  (void)first;
}

TEST_F(Java, TurnedPageTakesTheRasterSize) {
  // pagmod must precede tavini, so it goes in the hook; the portrait page swaps the size line to
  // 603 853.
  const std::string text = plot([] {}, nullptr, [] { pagmod("PORT"); });
  EXPECT_NE(text.find("// Size   : 603 853\n"), std::string::npos);
}

TEST_F(Java, JavacCompilesEveryNameAndLongPlots) {
  if (javac_.empty()) GTEST_SKIP() << "javac is not installed";
  // A polyline of n points is n - 1 drawLine statements; past 1000
  // statements paint calls paintRest, which calls the later methods.
  const std::string text = plot(
      [] {
        xjdraw(0, 0, 3);
        // 2599 draws after one move; x is i mod 2969, which rises with i below 2600, so no two
        // consecutive points are equal.
        for (int i = 1; i < 2600; ++i) xjdraw(static_cast<float>(i % 2969), static_cast<float>((i * 7) % 2099), 2);
      },
      "9lives.java");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n') > 2600, true);
  std::size_t lines = 0;
  // One g.drawLine per draw is expected, none lost where paint is split into further methods.
  for (std::size_t at = text.find("g.drawLine"); at != std::string::npos; at = text.find("g.drawLine", at + 1)) ++lines;
  EXPECT_EQ(lines, 2599u);
  // The class is not public: the file is 9lives.java while the class is _9lives, and javac accepts
  // a public top-level class only in a file of its own name.
  EXPECT_NE(text.find("\nclass _9lives extends Applet {\n"), std::string::npos);
  // Up to 1000 statements per method, 2599 statements fill paint and paint1 and leave the rest to
  // paint2, which paintRest calls last.
  EXPECT_NE(text.find("  paintRest(g);\n  }\n  private void paint1(Graphics g) {\n"), std::string::npos);
  EXPECT_NE(text.find("  private void paintRest(Graphics g) {\n    paint1(g);\n    paint2(g);\n  }\n}\n"),
            std::string::npos);
  compile("9lives.java");
  // A name that could inject code stays an identifier.
  plot([] {}, "x{static{System.exit(3);}}y.java");
  // javac must exit 0 here, which it does only if the braces and call in the file name did not
  // reach the source as code.
  compile("x{static{System.exit(3);}}y.java");
}

// paint drawn headless matches the raster picture of the same plot within a
// pixel: every drawn pixel of one has a drawn pixel of the other at most one
// pixel away.
TEST_F(Java, PaintMatchesTheRasterPicture) {
  if (javac_.empty() || java_.empty()) GTEST_SKIP() << "no JDK";
  // One drawing for both devices: after the SMAL colour table and colour 2, a sine polyline of 61
  // points, a box in colour 3 and a full diagonal.
  const auto draw = [] {
    setvlt("SMAL");
    qqsclr(2);
    xjdraw(100, 100, 3);
    for (int i = 0; i <= 60; ++i)
      xjdraw(100.0f + 45.0f * i, 1000.0f + 800.0f * std::sin(i * 0.3f), 2);
    dbox(2000, 200, 2600, 500, 3);
    xjdraw(2969, 0, 3);
    xjdraw(0, 2099, 2);
  };
  // Both the Java file and the raster use a portrait page, so both pictures are 603 wide and 853
  // high.
  plot(draw, "Scene.java", [] { pagmod("PORT"); });
  capture_stdout([&] {
    metafl("PPM");
    setfil("raster.ppm");  // the name of the applet would stay
    pagmod("PORT");
    tavini();
    draw();
    tavfin();
  });
  {
    // javac wants the public class Render in a file of that name.
    std::FILE *f = std::fopen((dir_ + "/Render.java").c_str(), "w");
    std::fputs(kRenderer, f);
    std::fclose(f);
  }
  compile("Scene.java");
  compile("Render.java");
  // The shell redirects Render's PPM into java.ppm; headless mode lets AWT draw without a display.
  const tavtest::ProcessResult r = tavtest::run_program(
      {"/bin/sh", "-c", java_ + " -Djava.awt.headless=true -cp . Render Scene 603 853 > java.ppm"}, dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const tavtest::Image a = tavtest::read_pnm(read_file(dir_ + "/java.ppm"));
  const tavtest::Image b = tavtest::read_pnm(read_file(dir_ + "/raster.ppm"));
  ASSERT_EQ(a.width, 603);
  ASSERT_EQ(b.width, 603);
  ASSERT_EQ(a.height, b.height);
  // Render filled the picture with 1, 2, 3 before paint, so any other colour is a pixel the applet
  // drew.
  const auto drawn_a = [&](int x, int y) {
    const unsigned char *p = a.at(x, y);
    return !(p[0] == 1 && p[1] == 2 && p[2] == 3);
  };
  const unsigned char *paper = b.at(0, 852);  // a corner nothing reaches
  // The raster has no such marker, so its paper colour is read from a corner and every other
  // colour counts as drawn.
  const auto drawn_b = [&](int x, int y) {
    const unsigned char *p = b.at(x, y);
    return !(p[0] == paper[0] && p[1] == paper[1] && p[2] == paper[2]);
  };
  // True when drawn holds anywhere in the 3 by 3 block around x, y, clipped to the picture; a and
  // b have the same size, so a's bounds serve both.
  const auto near = [&](const std::function<bool(int, int)> &drawn, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int u = x + dx, v = y + dy;
        if (u >= 0 && v >= 0 && u < a.width && v < a.height && drawn(u, v)) return true;
      }
    return false;
  };
  int count = 0, misses = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (drawn_a(x, y)) {
        ++count;
        if (!near(drawn_b, x, y)) ++misses;
      }
      // The check runs both ways, so neither strokes missing from one picture nor extra strokes in
      // it pass.
      if (drawn_b(x, y) && !near(drawn_a, x, y)) ++misses;
    }
  // Keeps the comparison from passing on a nearly empty Java picture.
  EXPECT_GT(count, 1000);
  EXPECT_EQ(misses, 0);
}

// 100000 draws are far more statements than one method can hold, so compiling and rendering depend
// on the split into many methods; this time the page is landscape, 853 by 603.
TEST_F(Java, HundredThousandSegmentsCompileAndRender) {
  if (javac_.empty() || java_.empty()) GTEST_SKIP() << "no JDK";
  plot(
      [] {
        xjdraw(0, 0, 3);
        for (int i = 1; i <= 100000; ++i)
          xjdraw(static_cast<float>((i * 13) % 2969), static_cast<float>((i * 29) % 2099), 2);
      },
      "Big.java");
  {
    std::FILE *f = std::fopen((dir_ + "/Render.java").c_str(), "w");
    std::fputs(kRenderer, f);
    std::fclose(f);
  }
  compile("Big.java");
  compile("Render.java");
  const tavtest::ProcessResult r = tavtest::run_program(
      {"/bin/sh", "-c", java_ + " -Djava.awt.headless=true -cp . Render Big 853 603 > big.ppm"}, dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err.substr(0, 2000);
  EXPECT_EQ(tavtest::read_pnm(read_file(dir_ + "/big.ppm")).width, 853);
}

}  // namespace
