// Deflating PDF content streams on worker threads.
#include "devices/deflate_pool.h"

#include <libdeflate.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace tav {
namespace {

// The pool of this process whose workers run (one PDF document is open at a
// time).
DeflatePool *g_running_pool = nullptr;
// Pools that a parent process ran when it forked this one: never destroyed,
// and kept reachable.
DeflatePool *g_set_aside = nullptr;
std::once_flag g_fork_handlers;

// Grows the deflated buffer of the piece to the bound of its content; false
// without memory.
bool reserve_bound(DeflatePiece *piece) {
  return piece->deflated.reserve(libdeflate_zlib_compress_bound(nullptr, piece->size));
}

// Deflates the piece into its buffer as it is. A piece with points has its
// whole content made in the deflater's room first.
void deflate_into_buffer(Deflater *d, DeflatePiece *piece) {
  piece->deflated_size = 0;
  if (d->compressor == nullptr || piece->deflated.size() == 0) return;
  const char *content = piece->text.data();
  if (piece->point_count != 0) {
    if (!d->content.reserve(kPointRoom + piece->size)) return;  // written as it is
    // The points' lengths were taken when they were kept; content that did
    // not come out at its size is not deflated.
    if (!piece->make_content(d->content.data() + kPointRoom)) return;
    content = d->content.data() + kPointRoom;
  }
  piece->deflated_size = libdeflate_zlib_compress(d->compressor.get(), content, piece->size,
                                                  piece->deflated.data(), piece->deflated.size());
}

}  // namespace

bool DeflatePiece::more_room_for_points() {
  const std::size_t room = point_room == 0 ? 4096 : 2 * point_room;
  try {
    std::unique_ptr<PiecePoint[]> more(new PiecePoint[room]);
    std::copy(points.get(), points.get() + point_count, more.get());
    points = std::move(more);
  } catch (const std::bad_alloc &) {
    return false;
  }
  point_room = room;
  return true;
}

void CompressorFree::operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }

Deflater make_deflater() {
  Deflater d;
  d.compressor.reset(libdeflate_alloc_compressor(kPdfDeflateLevel));
  return d;
}

void deflate_piece(Deflater *d, DeflatePiece *piece) {
  piece->deflated_size = 0;
  if (reserve_bound(piece)) deflate_into_buffer(d, piece);
}

// ---- the pool --------------------------------------------------------------------

DeflatePool::Handle DeflatePool::start(int n) {
  if (n <= 0) return nullptr;
  std::call_once(g_fork_handlers,
                 [] { pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child); });
  Handle pool;
  try {
    pool.reset(new DeflatePool());
    pool->workers_.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
  // The workers take no signals: those stay with the program's threads.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  for (Worker &w : pool->workers_) {
    w.pool = pool.get();
    w.deflater = make_deflater();
    if (!w.deflater.compressor || pthread_create(&w.thread, nullptr, run, &w) != 0) break;
    ++pool->running_;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (pool->running_ == 0) return nullptr;
  g_running_pool = pool.get();
  return pool;
}

int DeflatePool::workers() const { return forked_ ? 0 : running_; }

void DeflatePool::submit(DeflatePiece *piece) {
  if (!reserve_bound(piece)) {
    piece->deflated_size = 0;  // written as it is
    piece->state = DeflatePiece::State::done;
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  piece->state = DeflatePiece::State::queued;
  if (forked_) return;  // wait() deflates it
  queue_.push_back(piece);
  queued_.notify_one();
}

bool DeflatePool::done(DeflatePiece *piece) {
  std::lock_guard<std::mutex> lock(mutex_);
  return piece->state == DeflatePiece::State::done;
}

void DeflatePool::wait(DeflatePiece *piece, Deflater *own) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (piece->state == DeflatePiece::State::done) return;
    // A piece no worker has taken is deflated here rather than waited for;
    // so is one that a worker of the parent process had taken.
    if (piece->state == DeflatePiece::State::queued || forked_) {
      const auto at = std::find(queue_.begin(), queue_.end(), piece);
      if (at != queue_.end()) queue_.erase(at);
      piece->state = DeflatePiece::State::running;
      lock.unlock();
      deflate_into_buffer(own, piece);
      lock.lock();
      piece->state = DeflatePiece::State::done;
      return;
    }
    // While a worker deflates the piece, this thread takes on the next one
    // that waits.
    if (!queue_.empty()) {
      DeflatePiece *next = queue_.front();
      queue_.pop_front();
      next->state = DeflatePiece::State::running;
      lock.unlock();
      deflate_into_buffer(own, next);
      lock.lock();
      next->state = DeflatePiece::State::done;
      continue;
    }
    finished_.wait(lock);
  }
}

void *DeflatePool::run(void *worker) {
  Worker *w = static_cast<Worker *>(worker);
  // The writing thread makes the pieces and waits for none but the oldest:
  // on a busy machine the workers give way to it.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
  w->pool->work(&w->deflater);
  return nullptr;
}

void DeflatePool::work(Deflater *d) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    DeflatePiece *piece = queue_.front();
    queue_.pop_front();
    piece->state = DeflatePiece::State::running;
    lock.unlock();
    deflate_into_buffer(d, piece);
    lock.lock();
    piece->state = DeflatePiece::State::done;
    finished_.notify_all();
  }
}

void DeflatePool::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (int i = 0; i < running_; ++i) pthread_join(workers_[static_cast<std::size_t>(i)].thread, nullptr);
  running_ = 0;
}

DeflatePool::~DeflatePool() = default;

void DeflatePool::Retire::operator()(DeflatePool *pool) const {
  if (pool == nullptr) return;
  if (g_running_pool == pool) g_running_pool = nullptr;
  if (pool->forked_) {
    // Its lock and waits may be in the state that threads of the parent left
    // them in: destroying them could wait for ever.
    pool->next_set_aside_ = g_set_aside;
    g_set_aside = pool;
    return;
  }
  pool->stop();
  delete pool;
}

// ---- fork --------------------------------------------------------------------------

// The lock is held across the fork, so that the child finds the queue and
// the pieces as no worker is changing them.
void DeflatePool::before_fork() {
  if (g_running_pool != nullptr) g_running_pool->mutex_.lock();
}

void DeflatePool::after_fork_in_parent() {
  if (g_running_pool != nullptr) g_running_pool->mutex_.unlock();
}

// The child has no workers: the pieces they had are deflated again by wait().
void DeflatePool::after_fork_in_child() {
  DeflatePool *pool = g_running_pool;
  if (pool == nullptr) return;
  pool->forked_ = true;
  pool->queue_.clear();
  pool->mutex_.unlock();
}

}  // namespace tav
