// One input of the map data file readers: a map set-up and the files of the
// "map" folder of the installation directory (TAVRIN), which world, map,
// shdmap and shdeur then read on a VIRT plot. The libFuzzer harness
// fuzz_map_files runs it on every input in a private TAVRIN; the map tests
// replay its corpus through it in every build. Layout:
//
//   0       projection (index of the projct keyword)
//   1       routines: bit 0 world, 1 map, 2 shdmap, 3 shdeur; bit 4 noarln
//   2       mapbas keyword (bits 0..2), maplev keyword (bits 4..5)
//   3       map continent (bits 0..2) and outline keyword (bits 4..5)
//   4       shdmap part                5       shdpat pattern
//   6..13   grafmp ranges xa, xe, ya, ye (int16, LE, tenths of a degree)
//   14, 15  mappol longitude, latitude (int8, degrees)
//   16, 17  mapref parallels (int8, degrees)
//   18      shdeur count - 1 (bits 0..1)
//   19..22  shdeur country codes      23      shdeur patterns (2 bits each)
//   24..    files: each "@MAP", a file byte and the file's bytes up to the
//           next "@MAP"; the file byte names a polygon file (bdta1, bdta2),
//           a polyline file (bdta3 .. bdta15) or a GSHHS file (gshhs_l,
//           _i, _h, _f). A file not given is missing.
//
// Besides what the sanitizers see, run checks that every routine leaves the
// clipping window, the colour and the shading pattern as it found them.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/blocks.h"
#include "core/install_files.h"
#include "input_files.h"
#include "tavrin.h"

namespace map_files_input {

constexpr size_t kHeader = 24;
constexpr char kSeparator[] = "@MAP";
constexpr size_t kSeparatorSize = 4;

inline const char *const kProjections[] = {"CYLI", "MERC", "EXAC", "CORR", "UTM",  "OBLI", "EQUA", "MOLL",
                                           "AITO", "HAMM", "WINK", "SANS", "ELLI", "CONF", "ALBE", "POLY",
                                           "CONI", "GNOM", "ORTH", "STER", "AZIM", "LAMB"};
inline const char *const kBases[] = {"TAVR", "GSHL", "GSHI", "GSHH", "GSHF"};
inline const char *const kLevels[] = {"ALL", "LAND", "LAKE"};
inline const char *const kContinents[] = {"ALL", "ASIA", "AUST", "EURO", "NORT", "SOUT", "AFRI", "ANTA"};
inline const char *const kOutlines[] = {"COAS", "POLI", "ALL"};
inline const char *const kParts[] = {"ALL", "ANTA", "AFRI", "EURA", "AUST", "EURO", "NORT", "SOUT", "LAKE"};
// The data file numbers a file byte names.
inline const int kFiles[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 21, 22, 23, 24};

template <class T, size_t N>
const T &pick(const T (&list)[N], unsigned byte) {
  return list[byte % N];
}

using fuzz_input::int16_at;

inline bool write_files(const uint8_t *data, size_t size, std::vector<std::string> *written) {
  const uint8_t *end = data + size;
  const auto find = [&](const uint8_t *from) {
    const void *at = from < end ? memmem(from, static_cast<size_t>(end - from), kSeparator, kSeparatorSize) : nullptr;
    return at != nullptr ? static_cast<const uint8_t *>(at) : end;
  };
  for (const uint8_t *p = find(data); p < end;) {
    const uint8_t *body = p + kSeparatorSize;
    if (body >= end) break;
    const uint8_t *next = find(body + 1);
    const std::string path = tav::data_file_path(pick(kFiles, *body));
    written->push_back(path);
    if (!fuzz_input::write_new_file(path, body + 1, static_cast<size_t>(next - body - 1))) return false;
    p = next;
  }
  return true;
}

struct Saved {
  int32_t clip[4];
  int32_t colour, pattern;
};

inline Saved saved() {
  Saved s;
  std::memcpy(s.clip, &g_ivray[tav::iv::clip_window], sizeof s.clip);
  s.colour = g_ivray[tav::iv::current_colour];
  s.pattern = g_cycles[tav::cy::shading_pattern];
  return s;
}

inline std::string restored(const Saved &before, const char *routine) {
  const Saved now = saved();
  if (std::memcmp(before.clip, now.clip, sizeof now.clip) != 0) return std::string(routine) + " left the clipping window changed";
  if (before.colour != now.colour) return std::string(routine) + " left the colour changed";
  if (before.pattern != now.pattern) return std::string(routine) + " left the shading pattern changed";
  return "";
}

// Runs one input; returns "" or what went wrong. The files are removed
// again afterwards.
inline std::string run(const uint8_t *data, size_t size) {
  uint8_t h[kHeader] = {};
  if (size > 0) std::memcpy(h, data, size < kHeader ? size : kHeader);
  ::mkdir((tav::install_directory() + "/map").c_str(), 0700);
  std::vector<std::string> files;
  std::string fault;
  if (size > kHeader && !write_files(data + kHeader, size - kHeader, &files)) fault = "cannot write the map files";

  if (fault.empty()) {
    metafl("VIRT");
    winsiz(200, 141);
    tavini();
    unit(nullptr);
    projct(pick(kProjections, h[0]));
    mapbas(pick(kBases, h[2] & 7));
    maplev(pick(kLevels, h[2] >> 4));
    mappol(static_cast<int8_t>(h[14]), static_cast<int8_t>(h[15]));
    mapref(static_cast<int8_t>(h[16]), static_cast<int8_t>(h[17]));
    shdpat(h[5] % 18);
    if (h[1] & 16) noarln();
    nograf();
    // A small map: hatching a world-sized polygon costs lines in proportion.
    axspos(300, 700);
    axslen(600, 400);
    const float xa = int16_at(h + 6) / 10.0f, xe = int16_at(h + 8) / 10.0f;
    const float ya = int16_at(h + 10) / 10.0f, ye = int16_at(h + 12) / 10.0f;
    grafmp(xa, xe, xa, 30, ya, ye, ya, 30);
    if (getlev() == 2) {
      const Saved before = saved();
      if (h[1] & 1) {
        world();
        fault = restored(before, "world");
      }
      if (fault.empty() && (h[1] & 2)) {
        map(pick(kContinents, h[3] & 7), pick(kOutlines, h[3] >> 4));
        fault = restored(before, "map");
      }
      if (fault.empty() && (h[1] & 4)) {
        shdmap(pick(kParts, h[4]));
        fault = restored(before, "shdmap");
      }
      if (fault.empty() && (h[1] & 8)) {
        const int n = 1 + (h[18] & 3);
        int codes[4], patterns[4], colours[4];
        for (int i = 0; i < n; ++i) {
          codes[i] = h[19 + i] % 34;
          patterns[i] = 5 * ((h[23] >> (2 * i)) & 3);
          colours[i] = 50 + 10 * i;
        }
        shdeur(codes, patterns, colours, n);
        fault = restored(before, "shdeur");
      }
      endgrf();
    }
    tavfin();
  }
  for (const std::string &path : files) ::unlink(path.c_str());
  return fault;
}

}  // namespace map_files_input
