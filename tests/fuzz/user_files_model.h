// Random call sequences of the user-file routines (openfl and kin) checked
// against an in-memory model of the slots and their files. The libFuzzer
// harness fuzz_user_files runs it on every input; the core tests replay its
// corpus through it in every build.
//
// Each slot s uses its own file "f<s>" (and the symbolic link "l<s>" to it),
// so no two streams ever share a file and the model can say exactly what
// each call returns, what a read delivers and what each file holds once its
// slot is closed.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tavrin.h"

namespace user_files_model {

constexpr int kSlots = 100;

struct ModelFile {
  bool exists = false;
  std::vector<uint8_t> bytes;
};

struct ModelSlot {
  int mode = 0;  // 0 free, 1 read, 2 write, 3 append
  int64_t position = 0;
};

class Input {
 public:
  Input(const uint8_t *data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return next_ >= size_; }
  uint8_t byte() { return next_ < size_ ? data_[next_++] : 0; }
  int16_t word() {
    const int hi = byte();
    const int lo = byte();
    return static_cast<int16_t>(static_cast<uint16_t>(hi << 8 | lo));
  }
  // A count: mostly small, sometimes negative, now and then up to 4 KiB.
  int count() {
    const uint8_t b = byte();
    if (b >= 0xF0) return (b - 0xF0) * 256 + byte();
    return static_cast<int>(b) - 8;
  }

 private:
  const uint8_t *data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

// The file and the link of a slot in the directory of the run.
inline std::string &run_directory() {
  static std::string dir;
  return dir;
}
inline std::string file_name(int slot) { return run_directory() + "/f" + std::to_string(slot); }
inline std::string link_name(int slot) { return run_directory() + "/l" + std::to_string(slot); }

inline std::vector<uint8_t> disk_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool on_disk(const std::string &path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Runs the call sequence that data encodes in directory dir, which must
// hold no files named f0..f99 and l0..l99 but the links that an earlier run
// in it made (they are left for the next run). Returns "" when every result matched the model,
// else a description of the first difference. Every slot is closed and every
// file removed before it returns.
inline std::string run(const uint8_t *data, std::size_t size, const std::string &dir) {
  static std::string links_made_in;
  run_directory() = dir;
  if (links_made_in != dir) {
    for (int s = 0; s < kSlots; ++s) {
      if (!on_disk(link_name(s)) && ::symlink(file_name(s).c_str(), link_name(s).c_str()) != 0) return "no link";
    }
    links_made_in = dir;
  }
  std::array<ModelFile, kSlots> files;
  std::array<ModelSlot, kSlots> slots;
  std::string fault;
  Input in(data, size);
  std::vector<uint8_t> buffer;
  auto expect = [&](int op, int got, int64_t want) {
    if (fault.empty() && got != want) {
      fault = "call " + std::to_string(op) + ": got " + std::to_string(got) + ", expected " + std::to_string(want);
    }
  };
  auto check_file = [&](int s) {
    if (!fault.empty()) return;
    const ModelFile &f = files[static_cast<std::size_t>(s)];
    if (on_disk(file_name(s)) != f.exists) {
      fault = "file " + file_name(s) + " existence differs";
    } else if (f.exists && disk_bytes(file_name(s)) != f.bytes) {
      fault = "file " + file_name(s) + " content differs: " + std::to_string(disk_bytes(file_name(s)).size()) +
              " bytes on disk, " + std::to_string(f.bytes.size()) + " in the model";
    }
  };
  auto valid = [](int s) { return s >= 0 && s < kSlots; };
  int calls = 0;
  while (!in.done() && fault.empty() && calls < 2000) {
    ++calls;
    const int op = in.byte() % 7;
    const int slot = static_cast<int>(in.byte() % 104) - 2;
    ModelSlot *ms = valid(slot) && slots[static_cast<std::size_t>(slot)].mode != 0 ? &slots[static_cast<std::size_t>(slot)]
                                                                                    : nullptr;
    ModelFile *mf = valid(slot) ? &files[static_cast<std::size_t>(slot)] : nullptr;
    switch (op) {
      case 0: {  // openfl
        const int mode = static_cast<int>(in.byte() % 5) - 1;
        const int which = in.byte() % 3;
        const std::string name =
            which == 0 ? file_name(valid(slot) ? slot : 0) : which == 1 ? link_name(valid(slot) ? slot : 0) : dir + "/no/such/dir";
        const int got = openfl(name.c_str(), slot, mode);
        int want;
        if (!valid(slot) || mode < 0 || mode > 2) {
          want = -1;
        } else if (ms != nullptr) {
          want = 2;
        } else if (which == 2 || (which == 1 && mode != 0) || (mode == 0 && !mf->exists)) {
          want = 1;
        } else {
          want = 0;
          ModelSlot &s = slots[static_cast<std::size_t>(slot)];
          s.mode = mode + 1;
          s.position = 0;
          if (mode == 1) {
            mf->exists = true;
            mf->bytes.clear();
          } else if (mode == 2) {
            mf->exists = true;
            s.position = static_cast<int64_t>(mf->bytes.size());
          }
        }
        expect(calls, got, want);
        break;
      }
      case 1: {  // closfl
        const int got = closfl(slot);
        expect(calls, got, ms != nullptr ? 0 : -1);
        if (ms != nullptr) {
          *ms = ModelSlot{};
          check_file(slot);
        }
        break;
      }
      case 2: {  // readfl
        const int n = in.count();
        buffer.assign(n > 0 ? static_cast<std::size_t>(n) : 0, 0xA5);
        const int got = readfl(slot, buffer.data(), n);
        int want = -1;
        if (ms != nullptr && n >= 0) {
          want = 0;
          if (ms->mode == 1) {
            const int64_t left = static_cast<int64_t>(mf->bytes.size()) - ms->position;
            want = static_cast<int>(left <= 0 ? 0 : (left < n ? left : n));
          }
        }
        expect(calls, got, want);
        if (fault.empty() && want > 0) {
          for (int i = 0; i < want; ++i) {
            if (buffer[static_cast<std::size_t>(i)] != mf->bytes[static_cast<std::size_t>(ms->position + i)]) {
              fault = "call " + std::to_string(calls) + ": byte " + std::to_string(i) + " read differs";
              break;
            }
          }
          ms->position += want;
        }
        break;
      }
      case 3: {  // writfl
        const int n = in.count();
        buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        for (auto &b : buffer) b = in.byte();
        const int got = writfl(slot, buffer.data(), n);
        int want = -1;
        if (ms != nullptr && n >= 0) {
          want = ms->mode == 1 ? 0 : n;
          // Appending moves to the end with the first byte written.
          if (ms->mode == 3 && n > 0) ms->position = static_cast<int64_t>(mf->bytes.size());
          if (ms->mode != 1 && n > 0) {
            const std::size_t at = static_cast<std::size_t>(ms->position);
            if (mf->bytes.size() < at + buffer.size()) mf->bytes.resize(at + buffer.size(), 0);
            std::copy(buffer.begin(), buffer.end(), mf->bytes.begin() + static_cast<std::ptrdiff_t>(at));
            ms->position += n;
          }
        }
        expect(calls, got, want);
        break;
      }
      case 4:    // skipfl
      case 5: {  // posifl
        const int offset = in.word();
        const int got = op == 4 ? skipfl(slot, offset) : posifl(slot, offset);
        int want = -1;
        if (ms != nullptr) {
          const int64_t to = (op == 4 ? ms->position : 0) + offset;
          if (to >= 0) {
            want = 0;
            ms->position = to;
          }
        }
        expect(calls, got, want);
        break;
      }
      default: {  // tellfl
        const int got = tellfl(slot);
        expect(calls, got, ms != nullptr ? ms->position : -1);
        break;
      }
    }
  }
  for (int s = 0; s < kSlots; ++s) {
    if (slots[static_cast<std::size_t>(s)].mode != 0) {
      const int got = closfl(s);
      if (fault.empty() && got != 0) fault = "closing slot " + std::to_string(s) + " failed";
      check_file(s);
    }
    if (files[static_cast<std::size_t>(s)].exists) ::unlink(file_name(s).c_str());
  }
  return fault;
}

}  // namespace user_files_model
