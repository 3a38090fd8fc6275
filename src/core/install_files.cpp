// The installation directory and its data files; byte and bit helpers for
// the readers and writers of binary formats.
#include "core/install_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "core/internal.h"
#include "tavrin.h"

namespace tav {
namespace {

const char *const kDefaultInstallDirectory = "/usr/local/tavrin";
constexpr int kUsageLog = 18;
constexpr int kDeviceList = 19;

// Keeps the routine name of the caller's later warnings while a helper warns
// under its own name (after the first-call defaults, as a level check would).
class RoutineName {
 public:
  // Saves the caller's routine name before name_routine replaces it, which also sets the
  // first-call defaults so the helper's warning reaches the message stream. The destructor puts
  // the saved name back on every way out of the scope. Copying is deleted so the saved name is
  // restored once only.
  explicit RoutineName(const char *name) : saved_(current_routine()) { name_routine(name); }
  ~RoutineName() { set_current_routine(saved_); }
  RoutineName(const RoutineName &) = delete;
  RoutineName &operator=(const RoutineName &) = delete;

 private:
  // The pointer itself is kept, as set_current_routine stores it, so the caller's name text must
  // still exist when it is restored.
  const char *saved_;
};

// Path of data file number inside the installation directory; "" when the
// number names no file.
std::string data_file_suffix(int number) {
  // Numbers 1..17 share one pattern, so 5 gives "/map/bdta5.dat"; 20, 0 and every other unlisted
  // number fall to "", which callers treat as no file.
  if (number >= 1 && number <= 17) return "/map/bdta" + std::to_string(number) + ".dat";
  switch (number) {
    case kUsageLog: return "/tavrin.log";
    case kDeviceList: return "/device.dat";
    case 21: return "/map/gshhs_l.b";
    case 22: return "/map/gshhs_i.b";
    case 23: return "/map/gshhs_h.b";
    case 24: return "/map/gshhs_f.b";
    default: return "";
  }
}

// Turns an open descriptor into a stream when it names a regular file (a
// FIFO or device could block or never end); closes it otherwise.
std::FILE *regular_file_stream(int fd, const char *mode) {
  // A failed open passes its negative descriptor straight in, so callers can chain the open call
  // without a check of their own.
  if (fd < 0) return nullptr;
  struct stat st {};
  // When fstat fails or the target is not a regular file, the descriptor is closed here, so
  // nothing leaks on the failure path.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  // The open used O_NONBLOCK so that opening a FIFO cannot hang; once the file is known to be
  // regular, the flag is cleared so that stdio reads and writes behave normally.
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // On success the stream owns the descriptor; only a failed fdopen leaves it to be closed here.
  std::FILE *stream = fdopen(fd, mode);
  if (stream == nullptr) close(fd);
  return stream;
}

std::FILE *open_for_reading(const std::string &path, const char *mode) {
  return regular_file_stream(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), mode);
}

}  // namespace

std::FILE *open_for_appending(const std::string &path) {
  // Two attempts at most. The first open finds an existing file; if the file is missing, it is
  // created exclusively. An EEXIST from that create loops back once to the plain open, and a
  // second EEXIST ends with nullptr. Any other failure reaches regular_file_stream as a negative
  // descriptor.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      // O_EXCL with O_NOFOLLOW fails when anything already exists at the path, a symbolic link
      // included, so the file is never created through a link.
      fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;  // created by someone else meanwhile
    }
    return regular_file_stream(fd, "a");
  }
  return nullptr;
}

namespace {

// State of gbyte2: one 80-byte record and the next word to deliver.
struct WordRecord {
  unsigned char bytes[80];
  int words = 0;  // complete words in bytes
  int next = 0;
};
// One buffer serves every stream. Words left over from one stream are delivered first unless the
// caller passes restart 1.
WordRecord g_record;

// The low 16 bits are mapped to negative values by subtracting 0x10000, which avoids an
// implementation-defined narrowing; 0xFFFE gives -2.
int16_t signed16(uint32_t value) {
  value &= 0xFFFFu;
  return static_cast<int16_t>(value >= 0x8000u ? static_cast<int32_t>(value) - 0x10000 : static_cast<int32_t>(value));
}

int32_t signed32(uint32_t value) {
  // ~value fits in int32 when value exceeds INT32_MAX. For example, 0xFFFFFFFF gives -0-1 = -1,
  // and 0x80000000 gives -2147483647-1 = INT32_MIN.
  return value > static_cast<uint32_t>(INT32_MAX) ? -static_cast<int32_t>(~value) - 1 : static_cast<int32_t>(value);
}

int16_t signed8(uint32_t value) {
  value &= 0xFFu;
  return static_cast<int16_t>(value >= 0x80u ? static_cast<int>(value) - 0x100 : static_cast<int>(value));
}

// The first bad value of a bit-field copy of width bits, or none.
bool bit_arguments_valid(int n, int p, int q, int width, int *bad) {
  // The bit count n must be 1..width and each position 0..width-1. They are checked in this order,
  // and only the first bad one reaches *bad for the warning.
  if (n < 1 || n > width) {
    *bad = n;
  } else if (p < 0 || p >= width) {
    *bad = p;
  } else if (q < 0 || q >= width) {
    *bad = q;
  } else {
    return true;
  }
  return false;
}

}  // namespace

std::string install_directory() {
  const char *value = std::getenv("TAVRIN");
  if (value != nullptr && *value != '\0') return value;
  return kDefaultInstallDirectory;
}

std::string data_file_path(int number) {
  const std::string suffix = data_file_suffix(number);
  // An unknown number gives "" rather than the bare directory.
  return suffix.empty() ? suffix : install_directory() + suffix;
}

// The length must stay below PATH_MAX, because PATH_MAX also counts the terminating null.
bool data_path_fits(int number) { return data_file_path(number).size() < PATH_MAX; }

std::FILE *sopnfl(int number) {
  // Setting the defaults first makes message_out usable even when this is the process's first
  // call.
  ensure_first_call_defaults();
  const std::string suffix = data_file_suffix(number);
  if (suffix.empty()) {
    warni1(2, number);
    return nullptr;
  }
  const std::string path = install_directory() + suffix;
  if (!data_path_fits(number)) {
    warnin(36);
    return nullptr;
  }
  std::FILE *stream = nullptr;
  // A failed open of the usage log gives nullptr with no open-error line.
  if (number == kUsageLog) {
    stream = open_for_appending(path);
  } else {
    stream = open_for_reading(path, number == kDeviceList ? "r" : "rb");
    if (stream == nullptr) std::fprintf(message_out(), " <<<< Warning: Open error in %s!\n", path.c_str());
  }
  return stream;
}

int qqgmap(int32_t *buffer, int count, std::FILE *stream, int *words_read) {
  ensure_first_call_defaults();
  if (words_read != nullptr) *words_read = 0;
  if (buffer == nullptr || stream == nullptr || count < 0) return 1;
  const std::size_t wanted = static_cast<std::size_t>(count);
  // A trailing partial word is not counted in got.
  const std::size_t got = std::fread(buffer, 4, wanted, stream);
  // Unread words are zeroed so that every one of count words is defined; zeros need no byte swap.
  for (std::size_t i = got; i < wanted; ++i) buffer[i] = 0;
  // The words in the file are big-endian. The flag comes from the first-call defaults, so a byte
  // swap is needed only on little-endian hosts.
  if (g_ivray[iv::little_endian_host] == flag_value::on) swap_bytes32(buffer, got);
  if (words_read != nullptr) *words_read = static_cast<int>(got);
  // Returns 1 for a short read, a set end-of-file indicator or a read error. count 0 gives 0
  // unless an indicator was already set.
  return (got < wanted || std::feof(stream) || std::ferror(stream)) ? 1 : 0;
}

void gbyt01(int word, int16_t *low, int16_t *high) {
  // The unsigned copy makes the shifts defined for a negative word. For example, 0x1280 gives low
  // -128 and high 18.
  const uint32_t bits = static_cast<uint32_t>(word);
  if (low != nullptr) *low = signed8(bits);
  if (high != nullptr) *high = signed8(bits >> 8);
}

void gbyt03(int colour, int *red, int *green, int *blue) {
  const uint32_t bits = static_cast<uint32_t>(colour);
  if (red != nullptr) *red = static_cast<int>((bits >> 16) & 0xFFu);
  if (green != nullptr) *green = static_cast<int>((bits >> 8) & 0xFFu);
  if (blue != nullptr) *blue = static_cast<int>(bits & 0xFFu);
}

int gbyte2(std::FILE *stream, int16_t *word, int *restart) {
  if (word != nullptr) *word = 0;
  // Both counters are cleared before the read, so a failed read leaves no stale words.
  if ((restart != nullptr && *restart == 1) || g_record.next >= g_record.words) {
    g_record.words = 0;
    g_record.next = 0;
    if (stream == nullptr) return 1;
    const std::size_t got = std::fread(g_record.bytes, 1, sizeof g_record.bytes, stream);
    // Only complete words count: a stream that ends inside a word ends here.
    g_record.words = static_cast<int>(got / 2);
    if (g_record.words == 0) return 1;
    // The restart flag is cleared only after a record has been read, so a failed restart still
    // asks for a new record next time.
    if (restart != nullptr) *restart = 0;
  }
  const unsigned char *pair = g_record.bytes + 2 * g_record.next;
  ++g_record.next;
  // The first byte is the high one: 0x01 0x02 gives 258.
  if (word != nullptr) *word = signed16((static_cast<uint32_t>(pair[0]) << 8) | pair[1]);
  return 0;
}

int qqdisk(char *buffer) {
  if (buffer != nullptr) copy_field(buffer, 9, "SYS$TAV1");
  return 0;
}

void swap_bytes16(void *words, std::size_t count) {
  auto *bytes = static_cast<unsigned char *>(words);
  for (std::size_t i = 0; i < count; ++i, bytes += 2) std::swap(bytes[0], bytes[1]);
}

void swap_bytes32(void *words, std::size_t count) {
  auto *bytes = static_cast<unsigned char *>(words);
  for (std::size_t i = 0; i < count; ++i, bytes += 4) {
    std::swap(bytes[0], bytes[3]);
    std::swap(bytes[1], bytes[2]);
  }
}

}  // namespace tav

using namespace tav;

// Takes nbits bits of input starting input_position bits below the top bit and ORs them into
// output starting output_position below its top bit; bits already set in output stay set. For
// example, nbits 4, input 0x0F00, input_position 4 and output_position 8 give 0xF000, then 0x00F0.
extern "C" short bitsi2(int nbits, short input, int input_position, short output, int output_position) {
  int bad = 0;
  if (!bit_arguments_valid(nbits, input_position, output_position, 16, &bad)) {
    RoutineName name("bitsi2");
    warni1(2, bad);
    return output;
  }
  // The top nbits of 16; nbits 4 gives 0xF000.
  const uint32_t mask = (0xFFFFu << (16 - nbits)) & 0xFFFFu;
  uint32_t bits = (static_cast<uint32_t>(static_cast<uint16_t>(input)) << input_position) & mask;
  bits >>= output_position;
  bits |= static_cast<uint16_t>(output);
  return signed16(bits);
}

extern "C" int bitsi4(int nbits, int input, int input_position, int output, int output_position) {
  int bad = 0;
  if (!bit_arguments_valid(nbits, input_position, output_position, 32, &bad)) {
    RoutineName name("bitsi4");
    warni1(2, bad);
    return output;
  }
  // A shift by 32 is undefined for 32-bit values, so 32 bits get their own mask.
  const uint32_t mask = nbits == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> nbits);
  uint32_t bits = (static_cast<uint32_t>(input) << input_position) & mask;
  bits >>= output_position;
  bits |= static_cast<uint32_t>(output);
  return signed32(bits);
}

extern "C" void swapi2(short *array, int count) {
  // A null array is accepted only with count 0, in which case nothing is swapped.
  if (count < 0 || (array == nullptr && count > 0)) {
    RoutineName name("swapi2");
    warni1(2, count);
    return;
  }
  swap_bytes16(array, static_cast<std::size_t>(count));
}

extern "C" void swapi4(int *array, int count) {
  if (count < 0 || (array == nullptr && count > 0)) {
    RoutineName name("swapi4");
    warni1(2, count);
    return;
  }
  swap_bytes32(array, static_cast<std::size_t>(count));
}
