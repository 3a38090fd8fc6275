// Random call sequences of axis systems, map axis systems, grids, legends
// and bar graphs, decoded from a byte string: each call is an opcode byte and its
// arguments. The libFuzzer harness fuzz_axis_calls runs it on every input;
// the plot2d tests replay its corpus through it in every build.
//
// Every sequence runs in a fresh library state on the memory raster, between
// tavini and tavfin. Floats come out as small integers, fractions, values
// from a table of awkward ones (huge, tiny, subnormal, 2^53, 2^100, NaN,
// infinities) or raw bit patterns; every array and text the library is
// handed is a heap block of exactly the size the call is told, so that a
// read past it is caught. A point that reaches the device must be finite.
#pragma once

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "fresh_library.h"
#include "plot2d/bars.h"
#include "tavrin.h"

namespace axis_calls {

// Longest array handed to a call. A loop that does more than a bounded
// amount of work per element shows: 1024 squared is a million steps. Work
// in proportion to the data, even hundreds of projected steps for every
// point of a map curve, stays within the call limit.
constexpr int kMaxArray = 1024;

class Input {
 public:
  Input(const uint8_t *data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return next_ >= size_; }
  uint8_t byte() { return next_ < size_ ? data_[next_++] : 0; }
  uint32_t word32() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = w << 8 | byte();
    return w;
  }

  // 0..159: the integers -80..79; 160..223: a table of awkward values;
  // 224..239: a signed 16-bit number over 100; 240..255: raw float bits.
  float real() {
    static const float kTable[64] = {
        0.0f,      -0.0f,        1.0f,        -1.0f,        0.5f,         -0.5f,         0.1f,       2.5f,
        90.0f,     -90.0f,       180.0f,      -180.0f,      360.0f,       -360.0f,       1e3f,       1e4f,
        1e6f,      -1e6f,        1e10f,       1e17f,        -1e17f,       1e30f,         -1e30f,     3.4e38f,
        -3.4e38f,  FLT_MAX,      -FLT_MAX,    0x1p100f,     -0x1p100f,    0x1p53f,       0x1p31f,    0x1p24f,
        1e-3f,     1e-10f,       1e-30f,      FLT_MIN,      -FLT_MIN,     1e-45f,        -1e-45f,    FLT_EPSILON,
        NAN,       -NAN,         INFINITY,    -INFINITY,    1.64e14f,     2147483000.0f, 32767.0f,   65536.0f,
        0.999999f, 1.000001f,    89.999f,     90.001f,      180.1f,       -180.1f,       45.0f,      30.0f,
        60.0f,     15.0f,        12.0f,       7.0f,         365.0f,       36500.0f,      1e-5f,      1e5f,
    };
    const uint8_t b = byte();
    if (b < 160) return static_cast<float>(static_cast<int>(b) - 80);
    if (b < 224) return kTable[b - 160];
    if (b < 240) {
      const int hi = byte();
      const int lo = byte();
      return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(hi << 8 | lo))) / 100.0f;
    }
    const uint32_t bits = word32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

  // 0..99: the integers -50..49; 100..199: -500..490 in tens; 200..239: a table
  // of awkward values; 240..255: a raw 32-bit number.
  int integer() {
    static const int kTable[40] = {
        0,          1,         -1,       2,       3,       4,       5,       8,      10,       20,
        30,         31,        80,       81,      100,     300,     1000,    1500,   2000,     2099,
        2969,       3000,      9999,     10000,   10001,   32000,   32767,   32768,  65535,    1000000,
        -1000000,   1 << 30,   INT_MAX,  INT_MIN, INT_MAX - 1, 2147483000, -2147483000, -32768, 1900, 2000000,
    };
    const uint8_t b = byte();
    if (b < 100) return static_cast<int>(b) - 50;
    if (b < 200) return (static_cast<int>(b) - 150) * 10;
    if (b < 240) return kTable[b - 200];
    return static_cast<int>(word32());
  }

  // A count: mostly small, sometimes 0 or negative, now and then up to
  // kMaxArray.
  int count() {
    const uint8_t b = byte();
    if (b >= 0xF0) return ((b - 0xF0) * 256 + byte()) % (kMaxArray + 1);
    return static_cast<int>(b % 72) - 4;
  }

  // One of the keywords, or (the last choice) a text of the input's own.
  std::string choice(const std::vector<const char *> &words) {
    const std::size_t k = byte() % (words.size() + 1);
    if (k < words.size()) return words[k];
    return text();
  }

  // A text of up to 255 bytes straight from the input.
  std::string text() {
    const std::size_t n = byte();
    std::string s;
    for (std::size_t i = 0; i < n && !done(); ++i) s += static_cast<char>(byte());
    return s;
  }

 private:
  const uint8_t *data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

// A NUL-terminated copy of a text in a heap block of exactly its size.
class CText {
 public:
  explicit CText(const std::string &s) : p_(new char[s.size() + 1]) {
    std::memcpy(p_.get(), s.data(), s.size());
    p_[s.size()] = '\0';
  }
  operator const char *() const { return p_.get(); }

 private:
  std::unique_ptr<char[]> p_;
};

// An array of exactly n floats (none for n <= 0), filled from the input;
// past the input's end the values read so far repeat.
inline std::unique_ptr<float[]> floats(Input &in, int n) {
  const int size = n > 0 ? n : 0;
  std::unique_ptr<float[]> a(new float[size]);
  int read = 0;
  for (int i = 0; i < size; ++i) {
    if (!in.done() && i < 64) {
      a[i] = in.real();
      ++read;
    } else {
      a[i] = read > 0 ? a[i % read] + static_cast<float>(i / read) : static_cast<float>(i);
    }
  }
  return a;
}

const std::vector<const char *> kAxes = {"X", "Y", "XY", "Z", "XYZ", "YX", "", "BAR", "PIE", "CON"};
const std::vector<const char *> kLabelTypes = {"NONE", "FLOA", "EXP", "LOG",  "CLOG", "ELOG", "MAP",  "DMAP",
                                               "LMAP", "TIME", "HOUR", "SECO", "MYLA", "FEXP", "DATE"};
const std::vector<const char *> kEnds = {"NONE", "NOFI", "NOLA", "NOEN", "ENDS", "FIRS", "LAST"};
const std::vector<const char *> kDateSteps = {"NONE", "DAYS", "MONT", "QUAR", "HALF", "YEAR", "DMON"};
const std::vector<const char *> kProjections = {"CYLI", "MERC", "EXAC", "CORR", "UTM",  "OBLI", "EQUA", "MOLL",
                                                "AITO", "HAMM", "WINK", "SANS", "ELLI", "CONF", "ALBE", "POLY",
                                                "CONI", "GNOM", "ORTH", "STER", "AZIM", "LAMB"};
const std::vector<const char *> kScaleAxes = {"X",     "Y",      "XY",     "XYZ",    "XAXIS", "YAXIS",
                                              "ZAXIS", "XRESET", "YRESET", "ZRESET", "RESET"};

// The legend buffer as the caller keeps it: the block handed to the last
// legini that took its sizes (exactly lines x characters), a block of one
// byte before.
class LegendBuffer {
 public:
  LegendBuffer() : p_(new char[1]) { p_[0] = '\0'; }
  char *get() { return p_.get(); }
  void init(int nlin, int nmaxln, uint8_t fill) {
    const bool taken = nlin >= 1 && nlin <= 30 && nmaxln >= 1 && nmaxln <= 80;
    // A refused legini is handed a block of the size it is told (none where
    // that is not a size) and must leave it alone.
    const long long told = static_cast<long long>(nlin) * nmaxln;
    const std::size_t size = told > 0 && told <= 1 << 20 ? static_cast<std::size_t>(told) : 0;
    std::unique_ptr<char[]> block(new char[size > 0 ? size : 0]);
    std::memset(block.get(), fill, size);
    legini(block.get(), nlin, nmaxln);
    if (taken) p_ = std::move(block);
  }

 private:
  std::unique_ptr<char[]> p_;
};

// Opcodes: a byte picks one of the first 48 calls by its value modulo 48,
// but for the byte values of kBarOpcodeBytes, which pick the bar calls
// (opcodes 48 to 54) in turn. Those are the values that no input of the
// corpus used as an opcode when the bar calls came, so every earlier input
// decodes as before.
constexpr int kFirstOpcodes = 48;
constexpr int kBarOpcodes = 7;
constexpr uint8_t kBarOpcodeBytes[] = {31, 74, 98, 119, 123, 168, 171, 184, 187, 211, 214, 218, 226, 231, 238};

inline int opcode(uint8_t b) {
  for (std::size_t k = 0; k < sizeof kBarOpcodeBytes; ++k) {
    if (kBarOpcodeBytes[k] == b) return kFirstOpcodes + static_cast<int>(k % kBarOpcodes);
  }
  return b % kFirstOpcodes;
}

// Runs one call (*op its opcode); false once the input is used up.
inline bool step(Input &in, LegendBuffer &legend_buffer, int *op) {
  if (in.done()) return false;
  *op = opcode(in.byte());
  switch (*op) {
    case 0: {
      float v[8];
      for (float &f : v) f = in.real();
      graf(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      break;
    }
    case 1:
      endgrf();
      break;
    case 2: {
      const int nx = in.integer();
      axslen(nx, in.integer());
      break;
    }
    case 3: {
      const int nx = in.integer();
      axspos(nx, in.integer());
      break;
    }
    case 4: {
      const CText type(in.choice(kLabelTypes));
      labels(type, CText(in.choice(kAxes)));
      break;
    }
    case 5: {
      const int n = in.integer();
      labdig(n, CText(in.choice(kAxes)));
      break;
    }
    case 6: {
      const int n = in.integer();
      ticks(n, CText(in.choice(kAxes)));
      break;
    }
    case 7:
      intax();
      break;
    case 8: {
      const CText type(in.choice({"LIN", "LOG"}));
      axsscl(type, CText(in.choice(kAxes)));
      break;
    }
    case 9: {
      const int n = in.count();
      const std::unique_ptr<float[]> v = floats(in, n);
      setscl(v.get(), n, CText(in.choice(kScaleAxes)));
      break;
    }
    case 10: {
      const CText mode(in.choice(kEnds));
      axends(mode, CText(in.choice(kAxes)));
      break;
    }
    case 11: {
      const CText key(in.choice({"YEAR", "DAY", "MONT", "LANG", "FORM", "SEP", "CASE", "STEP"}));
      const CText value(in.choice({"FULL", "SHOR", "NONE", "NAME", "LONG", "TINY", "ENGL", "GERM", "DMY", "MDY",
                                   "YMD", "UPPE", "DAYS", "MONT", "QUAR", "HALF", "YEAR", "DMON", "-", "/"}));
      labmod(key, value, CText(in.choice(kAxes)));
      break;
    }
    case 12: {
      const CText mode(in.choice(kDateSteps));
      ticmod(mode, CText(in.choice(kAxes)));
      break;
    }
    case 13: {
      const int d = in.integer(), m = in.integer(), y = in.integer();
      if (in.byte() & 1) {
        basdat(d, m, y);
      } else {
        int dd = 0, mm = 0, yy = 0;
        trfdat(incdat(d, m, y), &dd, &mm, &yy);
      }
      break;
    }
    case 14: {
      float v[8];
      for (float &f : v) f = in.real();
      grafmp(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      break;
    }
    case 15: {
      const int nx = in.integer();
      gridmp(nx, in.integer());
      break;
    }
    case 16:
      projct(CText(in.choice(kProjections)));
      break;
    case 17: {
      const float a = in.real();
      mapref(a, in.real());
      break;
    }
    case 18: {
      const float a = in.real();
      const float b = in.real();
      if (in.byte() & 1) {
        mappol(a, b);
      } else {
        mapsph(a);
      }
      break;
    }
    case 19: {
      const int nlin = in.integer();
      const int nmaxln = in.integer();
      legend_buffer.init(nlin, nmaxln, in.byte());
      break;
    }
    case 20: {
      const CText text(in.text());
      leglin(legend_buffer.get(), text, in.integer());
      break;
    }
    case 21:
      legend(legend_buffer.get(), in.integer());
      break;
    case 22: {
      const float a = in.real(), b = in.real(), c = in.real();
      legopt(a, b, c);
      break;
    }
    case 23: {
      const int nx = in.integer();
      legpos(nx, in.integer());
      break;
    }
    case 24:
      legtit(CText(in.text()));
      break;
    case 25: {
      const int nx = in.integer();
      grid(nx, in.integer());
      break;
    }
    case 26: {
      const CText text(in.text());
      name(text, CText(in.choice(kAxes)));
      break;
    }
    case 27: {
      const CText text(in.text());
      titlin(text, in.integer());
      title();
      break;
    }
    case 28: {
      const int n = in.count();
      const std::unique_ptr<float[]> x = floats(in, n);
      const std::unique_ptr<float[]> y = floats(in, n);
      curve(x.get(), y.get(), n);
      break;
    }
    case 29: {
      const CText mode(in.choice({"AUTO", "FULL"}));
      logtic(mode);
      break;
    }
    case 30: {
      const CText pos(in.choice({"LABE", "REVE", "CENT"}));
      ticpos(pos, CText(in.choice(kAxes)));
      break;
    }
    case 31: {
      const CText pos(in.choice({"TICK", "CENT", "SHIF"}));
      labpos(pos, CText(in.choice(kAxes)));
      break;
    }
    case 32: {
      const CText type(in.choice({"HORI", "VERT"}));
      labtyp(type, CText(in.choice(kAxes)));
      break;
    }
    case 33: {
      const float a = in.real(), e = in.real(), o = in.real(), s = in.real();
      const int length = in.integer(), side = in.integer(), x = in.integer(), y = in.integer();
      const CText text(in.text());
      if (in.byte() & 1) {
        xaxis(a, e, o, s, length, text, side, x, y);
      } else {
        yaxis(a, e, o, s, length, text, side, x, y);
      }
      break;
    }
    case 34: {
      const CText text(in.text());
      const int n = in.integer();
      mylab(text, n, CText(in.choice(kAxes)));
      break;
    }
    case 35:
      linesp(in.real());
      break;
    case 36: {
      const int n = in.integer();
      if (in.byte() & 1) {
        height(n);
      } else {
        hname(n);
      }
      break;
    }
    case 37:
      switch (in.byte() % 4) {
        case 0:
          nograf();
          break;
        case 1:
          ax2grf();
          break;
        case 2:
          frame(in.integer());
          break;
        default:
          axstyp(CText(in.choice({"RECT", "CROS"})));
          break;
      }
      break;
    case 38: {
      const CText b(in.choice({"NONE", "LINE", "TICK", "LABE", "NAME"}));
      const CText l(in.choice({"NONE", "LINE", "TICK", "LABE", "NAME"}));
      const CText t(in.choice({"NONE", "LINE", "TICK", "LABE", "NAME"}));
      setgrf(b, l, t, CText(in.choice({"NONE", "LINE", "TICK", "LABE", "NAME"})));
      break;
    }
    case 39:
      switch (in.byte() % 3) {
        case 0:
          mixleg();
          break;
        case 1:
          legclr();
          break;
        default: {
          int v[6];
          for (int &i : v) i = in.integer();
          legpat(v[0], v[1], v[2], v[3], v[4], v[5]);
          break;
        }
      }
      break;
    case 40: {
      const int a = in.integer();
      const int b = in.integer();
      const CText axes(in.choice(kAxes));
      switch (in.byte() % 3) {
        case 0:
          labdis(a, axes);
          break;
        case 1:
          namdis(a, axes);
          break;
        default:
          ticlen(a, b);
          break;
      }
      break;
    }
    case 41: {
      const int a = in.integer();
      const int b = in.integer();
      switch (in.byte() % 7) {
        case 0:
          grdpol(a, b);
          break;
        case 1:
          axgit();
          break;
        case 2:
          cross();
          break;
        case 3:
          box2d();
          break;
        case 4:
          xaxgit();
          break;
        case 5:
          ycross();
          break;
        default:
          (void)nxlegn(legend_buffer.get());
          (void)nylegn(legend_buffer.get());
          break;
      }
      break;
    }
    case 42:
      switch (in.byte() % 5) {
        case 0:
          timopt();
          break;
        case 1:
          rgtlab();
          break;
        case 2:
          setexp(in.real());
          break;
        case 3:
          setbas(in.real());
          break;
        default:
          expzlb(CText(in.choice({"AUTO", "ZERO", "NONE"})));
          break;
      }
      break;
    case 43:
      mapmod(CText(in.choice({"STRA", "INTE"})));
      break;
    case 44: {
      const int n = in.count();
      const std::unique_ptr<float[]> x = floats(in, n);
      const std::unique_ptr<float[]> y = floats(in, n);
      curvmp(x.get(), y.get(), n);
      break;
    }
    case 45: {
      const float a = in.real(), e = in.real(), o = in.real(), s = in.real();
      const int ndir = in.integer(), at = in.integer();
      const CText text(in.text());
      if (in.byte() & 1) {
        xaxmap(a, e, o, s, text, ndir, at);
      } else {
        yaxmap(a, e, o, s, text, ndir, at);
      }
      break;
    }
    case 46: {
      const CText mode(in.choice({"LEFT", "RIGH", "AUTO", "OUTW", "INWA"}));
      labjus(mode, CText(in.choice(kAxes)));
      break;
    }
    case 47:
      reset(CText(in.choice({"ALL", "AXSL", "AXSP", "LABE", "TICK", "SCAL", "LEGE"})));
      break;
    case 48: {
      const int n = in.count();
      const std::unique_ptr<float[]> x = floats(in, n);
      const std::unique_ptr<float[]> y1 = floats(in, n);
      const std::unique_ptr<float[]> y2 = floats(in, n);
      bars(x.get(), y1.get(), y2.get(), n);
      break;
    }
    case 49: {
      const int n = in.integer();
      bargrp(n, in.real());
      break;
    }
    case 50:
      barwth(in.real());
      break;
    case 51: {
      const CText mode(in.choice({"FIXE", "VARI"}));
      barmod(mode, CText(in.choice({"WIDT"})));
      break;
    }
    case 52:
      barpos(CText(in.choice({"NONE", "TICK", "AXIS", "BOTH"})));
      break;
    case 53: {
      const float depth = in.real();
      baropt(depth, in.real());
      break;
    }
    default:
      bartyp(CText(in.choice({"VERT", "HORI", "3DVE", "3DHO"})));
      break;
  }
  return true;
}

// Where the fault lies when a point is not finite: the routine that drew it.
inline std::string &fault() {
  static std::string f;
  return f;
}

// Runs one input on the memory raster; returns "" or what went wrong. With
// a call_limit in seconds, a call that takes longer is a fault too.
inline std::string run(const uint8_t *data, std::size_t size, double call_limit = 0.0) {
  fresh_library();
  fault().clear();
  tav::set_draw_recorder([](float x, float y, int pen) {
    if ((pen == 2 || pen == 3) && (!std::isfinite(x) || !std::isfinite(y)) && fault().empty()) {
      fault() = "a point that is not finite reached the device from " + std::string(tav::current_routine());
    }
  });
  metafl("VIRT");
  winsiz(64, 45);
  tavini();
  Input in(data, size);
  LegendBuffer legend_buffer;
  // FUZZ_TRACE set: every call's routine and time on standard error.
  static const bool trace = getenv("FUZZ_TRACE") != nullptr;
  for (int calls = 0; calls < 256; ++calls) {
    const auto start = std::chrono::steady_clock::now();
    int op = -1;
    if (!step(in, legend_buffer, &op)) break;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (trace) fprintf(stderr, "call %d: opcode %d, %s, %.3f s\n", calls + 1, op, tav::current_routine(), took.count());
    if (call_limit > 0.0 && took.count() > call_limit && fault().empty()) {
      fault() = "call " + std::to_string(calls + 1) + " (opcode " + std::to_string(op) + ") took " +
                std::to_string(took.count()) + " s";
    }
  }
  tavfin();
  tav::set_draw_recorder(nullptr);
  return fault();
}

}  // namespace axis_calls
