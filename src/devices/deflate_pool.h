// Deflating the content streams of a PDF document, on worker threads.
//
// The PDF writer hands every full piece of content of a page to the pool and
// writes the pieces in the order it handed them over, each once it is
// deflated. A piece is deflated on its own with one fixed level, so the bytes
// are the same whichever thread made them and however many there are.
//
// The workers live as long as the pool, which the writer ends with its
// document. A process forked while a pool runs has no workers: there the pool
// deflates every piece in the calling thread, and at its end it is set aside
// instead of being destroyed (its locks and waits may be left in the state
// the parent's workers had at the fork).
#pragma once

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "devices/pdf_numbers.h"

struct libdeflate_compressor;

namespace tav {

// Deflate level of the content streams: libdeflate's fastest. Its streams
// are 7 to 12 % larger than those of level 5 on long paths, lines and texts,
// made in a third of the time, and deflating is most of the processor time
// of a PDF file: a machine with two processors must not wait for it.
inline constexpr int kPdfDeflateLevel = 1;

// A point of a path kept as its coordinates: "x y m" or "x y l" with both
// numbers as "%.3f" writes them. Its text is made where the piece is
// deflated; its length is known when it is kept.
// (Left uninitialised where room for many is made: only those kept are set.)
struct PiecePoint {
  std::uint32_t at;     // bytes of the piece's text (without points) before it
  std::uint8_t length;  // bytes of its own text
  char op;              // 'm' or 'l'
  float x, y;
};

// Room for bytes that are written before they are read: it grows without
// keeping or clearing what it held, and only by steps of at least a half,
// so that pieces of slightly different sizes do not make it grow each time.
class ByteRoom {
 public:
  char *data() { return bytes_.get(); }
  const char *data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  // Room for at least n bytes; false without memory (the room is then
  // empty).
  bool reserve(std::size_t n) {
    if (n <= size_) return true;
    const std::size_t grown = std::max(n, size_ + size_ / 2);
    bytes_.reset();
    size_ = 0;
    bytes_.reset(new (std::nothrow) char[grown]);
    if (!bytes_) return false;
    size_ = grown;
    return true;
  }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};

// One piece of content and, once deflated, its zlib stream.
struct DeflatePiece {
  // The piece's text without its points, and the points in their order.
  std::string text;
  std::unique_ptr<PiecePoint[]> points;
  std::size_t point_count = 0, point_room = 0;
  std::size_t size = 0;  // bytes of the whole content: text and points

  ByteRoom deflated;
  std::size_t deflated_size = 0;  // 0: the content could not be deflated

  enum class State : unsigned char { idle, queued, running, done };
  State state = State::idle;  // guarded by the pool's lock while it has the piece

  void clear() {
    text.clear();
    point_count = 0;
    size = 0;
    deflated_size = 0;
    state = State::idle;
  }
  void append(const char *bytes, std::size_t n) {
    text.append(bytes, n);
    size += n;
  }
  // Keeps a point whose text has length bytes; false without memory.
  bool add_point(float x, float y, char op, std::size_t length) {
    if (point_count == point_room && !more_room_for_points()) return false;
    PiecePoint &p = points[point_count++];
    p.at = static_cast<std::uint32_t>(text.size());
    p.length = static_cast<std::uint8_t>(length);
    p.op = op;
    p.x = x;
    p.y = y;
    size += length;
    return true;
  }
  // Doubles the room for points, keeping those there are; false without
  // memory.
  bool more_room_for_points();

  // Hands the content to sink(bytes, n) in order, the points' texts made on
  // the way.
  template <class Sink>
  void for_each_part(Sink &&sink) const;

  // Makes the whole content at out, which has room for size bytes and, before
  // it, kPointRoom bytes that may be written over; false when a point's text
  // did not come out at the length it was kept with.
  bool make_content(char *out) const;
};

// The text of a point (|x|, |y| < kFixed3Direct) made right-aligned in a
// buffer of kPointRoom bytes; returns its first byte.
inline constexpr std::size_t kPointRoom = 2 * kFixed3Room + 4;
inline char *point_text(char *room, const PiecePoint &p) {
  char *const end = room + kPointRoom;
  char *q = end - 3;
  q[0] = ' ';
  q[1] = p.op;
  q[2] = '\n';
  q = fixed3_ending_at(q, p.y);
  *--q = ' ';
  return fixed3_ending_at(q, p.x);
}

template <class Sink>
void DeflatePiece::for_each_part(Sink &&sink) const {
  std::size_t from = 0;
  char room[kPointRoom];
  for (std::size_t i = 0; i < point_count; ++i) {
    const PiecePoint &p = points[i];
    if (p.at > from) sink(text.data() + from, p.at - from);
    from = p.at;
    const char *q = point_text(room, p);
    sink(q, static_cast<std::size_t>(room + kPointRoom - q));
  }
  if (text.size() > from) sink(text.data() + from, text.size() - from);
}

inline bool DeflatePiece::make_content(char *out) const {
  char *const end = out + size;
  std::size_t from = 0;
  for (std::size_t i = 0; i < point_count; ++i) {
    const PiecePoint &p = points[i];
    if (p.at > from) {
      const std::size_t n = p.at - from;
      if (n > static_cast<std::size_t>(end - out)) return false;
      std::memcpy(out, text.data() + from, n);
      out += n;
      from = p.at;
    }
    // The text is made right to left from where it must end; one longer than
    // its length runs into the bytes before out, at worst into the room in
    // front of the content, and is caught here.
    if (p.length > static_cast<std::size_t>(end - out)) return false;
    char *const next = out + p.length;
    next[-3] = ' ';
    next[-2] = p.op;
    next[-1] = '\n';
    char *q = fixed3_ending_at(next - 3, p.y);
    *--q = ' ';
    if (fixed3_ending_at(q, p.x) != out) return false;
    out = next;
  }
  const std::size_t n = text.size() - from;
  if (n != static_cast<std::size_t>(end - out)) return false;
  if (n != 0) std::memcpy(out, text.data() + from, n);
  return true;
}

// What deflates a piece: a compressor of kPdfDeflateLevel and room for the
// whole content of a piece with points.
struct CompressorFree {
  void operator()(libdeflate_compressor *c) const;
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;
struct Deflater {
  Compressor compressor;
  ByteRoom content;
};
// A new deflater; its compressor is nullptr when there is no memory for one.
Deflater make_deflater();

// Deflates the piece's content into piece->deflated (grown to the bound
// first, unless a worker has it: see DeflatePool::submit) and sets
// deflated_size; 0 without a compressor or memory.
void deflate_piece(Deflater *d, DeflatePiece *piece);

class DeflatePool {
 public:
  // Ends the pool: stops and joins its workers, or, in a process forked
  // while it ran, sets it aside.
  struct Retire {
    void operator()(DeflatePool *pool) const;
  };
  using Handle = std::unique_ptr<DeflatePool, Retire>;

  // A pool of up to n workers (each with its own compressor); nullptr when
  // not one could start.
  static Handle start(int n);

  // Workers running for this pool in this process.
  int workers() const;

  // Hands the piece to the workers; its deflated buffer is grown to the
  // bound here, so that a worker only writes into it.
  void submit(DeflatePiece *piece);
  // True once the piece is deflated.
  bool done(DeflatePiece *piece);
  // Returns once the piece is deflated; deflates it here with own when no
  // worker has taken it, and always in a forked process. While a worker has
  // it, the pieces that wait are deflated here meanwhile.
  void wait(DeflatePiece *piece, Deflater *own);

  DeflatePool(const DeflatePool &) = delete;
  DeflatePool &operator=(const DeflatePool &) = delete;

 private:
  struct Worker {
    DeflatePool *pool = nullptr;
    Deflater deflater;
    pthread_t thread{};
  };

  DeflatePool() = default;
  ~DeflatePool();
  static void *run(void *worker);
  void work(Deflater *d);
  void stop();

  // The fork handlers, for the pool of this process that runs.
  static void before_fork();
  static void after_fork_in_parent();
  static void after_fork_in_child();

  std::mutex mutex_;
  std::condition_variable queued_;    // workers wait for pieces
  std::condition_variable finished_;  // the writer waits for a piece
  std::deque<DeflatePiece *> queue_;
  std::vector<Worker> workers_;
  int running_ = 0;        // threads started
  bool stopping_ = false;
  bool forked_ = false;    // this process was forked while the pool ran
  DeflatePool *next_set_aside_ = nullptr;
};

}  // namespace tav
