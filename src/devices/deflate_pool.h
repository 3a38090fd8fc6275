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

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct libdeflate_compressor;

namespace tav {

// Deflate level of the content streams: the lowest of libdeflate whose
// streams are no larger than those of zlib's default level on long paths,
// lines, filled and hatched polygons and texts (1 to 4 % smaller, in under a
// third of the time; level 4 is up to 7 % larger).
inline constexpr int kPdfDeflateLevel = 5;

// One piece of content and, once deflated, its zlib stream.
struct DeflatePiece {
  std::string content;
  std::vector<unsigned char> deflated;
  std::size_t deflated_size = 0;  // 0: the content could not be deflated

  enum class State : unsigned char { idle, queued, running, done };
  State state = State::idle;  // guarded by the pool's lock while it has the piece
};

// A compressor of kPdfDeflateLevel that frees itself.
struct CompressorFree {
  void operator()(libdeflate_compressor *c) const;
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;
// A new compressor; nullptr when there is no memory for one.
Compressor make_compressor();

// Deflates piece->content into piece->deflated (grown to the bound first,
// unless a worker has it: see DeflatePool::submit) and sets deflated_size;
// 0 without a compressor or memory.
void deflate_piece(libdeflate_compressor *c, DeflatePiece *piece);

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
  void wait(DeflatePiece *piece, libdeflate_compressor *own);

  DeflatePool(const DeflatePool &) = delete;
  DeflatePool &operator=(const DeflatePool &) = delete;

 private:
  struct Worker {
    DeflatePool *pool = nullptr;
    Compressor compressor;
    pthread_t thread{};
  };

  DeflatePool() = default;
  ~DeflatePool();
  static void *run(void *worker);
  void work(libdeflate_compressor *c);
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
