// The output record buffer of the stream devices.
#include "devices/record_buffer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/device_codes.h"
#include "core/internal.h"
#include "core/output_files.h"
#include "devices/device_table.h"

namespace tav {
namespace {

// 80 data bytes, room for the newline of a line record and a terminator.
using Record = std::array<char, kRecordCapacity + 2>;

struct BufferState {
  std::unique_ptr<Record> record;
  // True while the record holds nothing but the restart prefix of a
  // terminal line, so that a flush does not emit a line without content.
  bool prefix_only = false;
};

BufferState &state() {
  static BufferState s;
  return s;
}

// How the record buffer carries the output of the current device; lines
// for a code without a row.
RecordUse record_use() {
  const DeviceDescription *row = describe_device(g_ivray[iv::device_code]);
  return row != nullptr ? row->records : RecordUse::lines;
}

int current_position() {
  return std::clamp(g_ivray[iv::record_position], 0, kRecordCapacity);
}

void set_position(int pos) { g_ivray[iv::record_position] = pos; }

// Writes count bytes of the record to the plot stream; a missing stream
// takes nothing, and write errors are not reported.
void write_bytes(const char *data, int count) {
  std::FILE *out = g_control.plot_output_stream;
  if (out == nullptr || count <= 0) return;
#if defined(__GLIBC__)
  // One writer per stream: the records go out without taking its lock.
  fwrite_unlocked(data, 1, static_cast<std::size_t>(count), out);
#else
  std::fwrite(data, 1, static_cast<std::size_t>(count), out);
#endif
}

// Writes the first pos bytes of the record followed by a newline.
void write_line(int pos) {
  Record &r = *state().record;
  r[static_cast<std::size_t>(pos)] = '\n';
  write_bytes(r.data(), pos + 1);
  r[static_cast<std::size_t>(pos)] = '\0';
}

// Starts a terminal record with the graph-mode byte and the last address;
// returns the new fill position.
int reload_terminal_prefix() {
  Record &r = *state().record;
  const int count = terminal_prefix_length();
  r[0] = g_control.tek_graph_prefix;
  std::memcpy(r.data() + 1, g_control.tek_last_address, static_cast<std::size_t>(count - 1));
  state().prefix_only = true;
  return count;
}

void append(int pos, const char *bytes, int n) {
  std::memcpy(state().record->data() + pos, bytes, static_cast<std::size_t>(n));
  state().prefix_only = false;
}

void report_no_memory() { warnin(53); }

}  // namespace

int terminal_prefix_length() { return g_ivray[iv::device_code] == device::ln03 ? 6 : 5; }

void allocate_record_buffer() {
  release_record_buffer();
  std::unique_ptr<Record> fresh(new (std::nothrow) Record());
  if (!fresh) fatal_stop(report_no_memory);
  state().record = std::move(fresh);
  state().prefix_only = false;
  g_ivray[iv::record_length] = kRecordCapacity;
  set_position(0);
}

void release_record_buffer() {
  state().record.reset();
  state().prefix_only = false;
  set_position(0);
}

bool record_buffer_allocated() { return state().record != nullptr; }

void qqsbuf(const char *bytes, int n) {
  if (!state().record || bytes == nullptr || n <= 0) return;
  const int len = kRecordCapacity;
  int pos = current_position();
  while (n > 0) {
    int room = len - pos;
    if (n <= room) {
      append(pos, bytes, n);
      pos += n;
      break;
    }
    // Only an item that does not fit asks how the device takes a full
    // record.
    const RecordUse use = record_use();
    if (use == RecordUse::binary_records) {
      // A plain byte stream cut into exact records: complete this one with
      // the leading bytes of the item and carry the rest over.
      append(pos, bytes, room);
      write_bytes(state().record->data(), len);
      bytes += room;
      n -= room;
      pos = 0;
      continue;
    }
    if (pos > 0) {
      write_line(pos);
      pos = use == RecordUse::terminal_lines ? reload_terminal_prefix() : 0;
    }
    room = len - pos;
    if (n > room) {
      // Longer than a whole record: fill this one, the rest follows on the
      // next line.
      append(pos, bytes, room);
      bytes += room;
      n -= room;
      pos = len;
    }
  }
  set_position(pos);
}

void qpsbuf(const char *text, int n) {
  if (!state().record || text == nullptr || n <= 0) return;
  TokenAppender out;
  int start = 0;
  for (int i = 0; i < n && text[i] != '\0'; ++i) {
    if (text[i] != ' ') continue;
    out.token(text + start, i - start + 1);
    start = i + 1;
  }
}

TokenAppender::TokenAppender()
    : record_(state().record ? state().record->data() : nullptr), pos_(current_position()) {}

TokenAppender::~TokenAppender() {
  if (record_ == nullptr) return;
  if (appended_) state().prefix_only = false;
  set_position(pos_);
}

void TokenAppender::next_line(const char *bytes, int n) {
  if (pos_ > 0) {
    write_line(pos_);
    pos_ = 0;
  }
  if (n > kRecordCapacity) {
    // Never broken: a token longer than a record is a line of its own.
    write_bytes(bytes, n);
    write_bytes("\n", 1);
    return;
  }
  std::memcpy(record_, bytes, static_cast<std::size_t>(n));
  pos_ = n;
  appended_ = true;
}

void flush_terminal_record() {
  if (!state().record) return;
  const int pos = current_position();
  if (pos > 0 && !state().prefix_only) {
    write_line(pos);
    set_position(reload_terminal_prefix());
  }
  if (g_control.plot_output_stream != nullptr) std::fflush(g_control.plot_output_stream);
}

void finish_record_output() {
  const DeviceDescription *row = describe_device(g_ivray[iv::device_code]);
  const bool uses_buffer = row != nullptr && row->records != RecordUse::none;
  if (uses_buffer && state().record) {
    const int pos = current_position();
    if (pos > 0) {
      if (row->records == RecordUse::binary_records) {
        Record &r = *state().record;
        std::fill(r.begin() + pos, r.begin() + kRecordCapacity, ' ');
        write_bytes(r.data(), kRecordCapacity);
      } else {
        write_line(pos);
      }
    }
  }
  if (uses_buffer) {
    if (row->file == PlotFileKind::standard_output) {
      std::fflush(stdout);
    } else {
      close_stream(g_control.plot_output_stream);
    }
  }
  release_record_buffer();
}

}  // namespace tav
