// Byte-stream files of the calling program, by slot number 0..99: open,
// close, read, write, skip, position and tell. They touch no parameter block
// and work at every level. A slot that is not open answers -1 (closfl after
// warning 2); positions are 64-bit inside and reported as int.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "core/install_files.h"
#include "core/internal.h"
#include "core/user_files.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr int kSlots = 100;

// What a slot holds: free, or a stream opened for reading, writing or
// appending.
enum class SlotMode { free = 0, read = 1, write = 2, append = 3 };

struct Slot {
  std::FILE *stream = nullptr;
  SlotMode mode = SlotMode::free;
};

std::array<Slot, kSlots> g_slots;

// The open slot of number n, or nullptr (also for a number outside 0..99).
Slot *open_slot(int n) {
  if (static_cast<unsigned>(n) >= static_cast<unsigned>(kSlots)) return nullptr;
  Slot &slot = g_slots[static_cast<std::size_t>(n)];
  return slot.mode == SlotMode::free ? nullptr : &slot;
}

// A descriptor opened without blocking (a FIFO without a partner would wait
// for ever) as a stream that blocks as usual.
std::FILE *stream_of(int fd, const char *mode) {
  if (fd < 0) return nullptr;
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE *stream = fdopen(fd, mode);
  if (stream == nullptr) close(fd);
  return stream;
}

// Reading follows symbolic links; writing and appending never do.
std::FILE *open_user_file(const char *name, int mode) {
  switch (mode) {
    case 0: {
      const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      struct stat st {};
      if (fd >= 0 && (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {  // a directory has no bytes to read
        close(fd);
        return nullptr;
      }
      return stream_of(fd, "rb");
    }
    case 1:
      return stream_of(open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666), "wb");
    default: {
      // At the end from the start, so that tellfl tells where the next byte
      // goes.
      std::FILE *stream = open_for_appending(name);
      if (stream != nullptr) fseeko(stream, 0, SEEK_END);
      return stream;
    }
  }
}

}  // namespace

void close_user_files() {
  for (Slot &slot : g_slots) {
    if (slot.mode != SlotMode::free) std::fclose(slot.stream);
    slot = Slot{};
  }
}

}  // namespace tav

using namespace tav;

extern "C" {

int openfl(const char *name, int slot, int mode) {
  if (jqqlev(0, 3, "OPENFL") != 0) return 1;
  if (jqqval(slot, 0, kSlots - 1) != 0 || jqqval(mode, 0, 2) != 0) return -1;
  Slot &entry = g_slots[static_cast<std::size_t>(slot)];
  if (entry.mode != SlotMode::free) return 2;
  if (name == nullptr) return 1;
  std::FILE *stream = open_user_file(name, mode);
  if (stream == nullptr) return 1;
  entry.stream = stream;
  entry.mode = static_cast<SlotMode>(mode + 1);
  return 0;
}

int closfl(int slot) {
  if (jqqlev(0, 3, "CLOSFL") != 0) return 1;
  Slot *entry = open_slot(slot);
  if (entry == nullptr) {
    warni1(2, slot);
    return -1;
  }
  std::fclose(entry->stream);
  *entry = Slot{};
  return 0;
}

int readfl(int slot, unsigned char *buffer, int count) {
  Slot *entry = open_slot(slot);
  if (entry == nullptr || count < 0 || (buffer == nullptr && count > 0)) return -1;
  if (count == 0) return 0;
  return static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(count), entry->stream));
}

int writfl(int slot, const unsigned char *buffer, int count) {
  Slot *entry = open_slot(slot);
  if (entry == nullptr || count < 0 || (buffer == nullptr && count > 0)) return -1;
  if (count == 0) return 0;
  return static_cast<int>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), entry->stream));
}

int skipfl(int slot, int offset) {
  Slot *entry = open_slot(slot);
  if (entry == nullptr) return -1;
  return fseeko(entry->stream, static_cast<off_t>(offset), SEEK_CUR) == 0 ? 0 : -1;
}

int posifl(int slot, int offset) {
  Slot *entry = open_slot(slot);
  if (entry == nullptr) return -1;
  return fseeko(entry->stream, static_cast<off_t>(offset), SEEK_SET) == 0 ? 0 : -1;
}

int tellfl(int slot) {
  Slot *entry = open_slot(slot);
  if (entry == nullptr) return -1;
  const off_t position = ftello(entry->stream);
  if (position < 0 || position > static_cast<off_t>(INT_MAX)) return -1;
  return static_cast<int>(position);
}

}  // extern "C"
