// Pieces shared by the harnesses that turn their input into files.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_input {

// A little-endian 16-bit signed number at p.
inline int int16_at(const uint8_t *p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }

// Writes size bytes of data into a new file at path, replacing what was
// there without following a link. False when not every byte was written.
inline bool write_new_file(const std::string &path, const uint8_t *data, size_t size) {
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return done == size;
}

// A new scratch directory in TMPDIR (or /tmp) whose name starts with
// prefix, removed when the process exits; the process stops where none can
// be made.
inline const std::string &scratch_directory(const char *prefix) {
  static std::string dir;
  if (dir.empty()) {
    const char *tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    if (::mkdtemp(&name[0]) == nullptr) std::abort();
    dir = name;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
  }
  return dir;
}

}  // namespace fuzz_input
