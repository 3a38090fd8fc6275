// The output record buffer of the stream devices.
//
// The Tektronix, TAVMET, CGM, Kyocera, HPGL and PostScript writers append
// their output to one 80-character record instead of writing to the plot
// stream directly. A full record is written as a text line, as an exact
// 80-byte binary record (CGM), or as a terminal line whose successor restarts
// Tektronix graph mode at the last address. record_length and
// record_position of g_ivray mirror the buffer's size and fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "devices/decimal_digits.h"

namespace tav {

// Data bytes of one record.
inline constexpr int kRecordCapacity = 80;

// Makes a fresh, zero-filled record buffer for a new plot: record_length =
// 80, record_position = 0. Called for every file or terminal device that
// opens; a buffer of a previous plot is released first. Out of memory is
// fatal (warning 53, exit status 1).
void allocate_record_buffer();
// Releases the buffer; later appends are ignored until the next allocation.
void release_record_buffer();
// True while a buffer is allocated.
bool record_buffer_allocated();

// Appends n bytes (any values). A full record is written out as the record
// use of the device's row says: the Tektronix devices write a line and start
// the next record with tek_graph_prefix and the last Tektronix address, CGM
// writes exact 80-byte records and carries the rest of the item over, every
// other device writes a line and starts the item on the next one. An item
// longer than a whole record is split over records.
void qqsbuf(const char *bytes, int n);
inline void qqsbuf(const unsigned char *bytes, int n) { qqsbuf(reinterpret_cast<const char *>(bytes), n); }

// Appends the blank-terminated tokens of the first n characters of text (a
// terminating zero also ends the text). A lone blank is skipped, characters
// after the last blank are ignored; a token that does not fit into the
// current line starts a new one, and a token longer than a whole record is
// written on a line of its own.
void qpsbuf(const char *text, int n);

// Writes the text printf("%d ") makes of v (at most 12 bytes) from to on and
// returns its end.
inline char *put_decimal_token(char *to, int v) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  unsigned int m = v < 0 ? 0u - static_cast<unsigned int>(v) : static_cast<unsigned int>(v);
  if (v < 0) *to++ = '-';
  if (m < 10000u) {
    // Coordinates: one division at most.
    unsigned int low = m;
    if (m >= 100u) {
      const unsigned int high = m / 100u;
      low = m - 100u * high;
      if (high >= 10u) {
        std::memcpy(to, kPairs + 2 * high, 2);
        to += 2;
      } else {
        *to++ = static_cast<char>('0' + high);
      }
      std::memcpy(to, kPairs + 2 * low, 2);
      to += 2;
    } else if (low >= 10u) {
      std::memcpy(to, kPairs + 2 * low, 2);
      to += 2;
    } else {
      *to++ = static_cast<char>('0' + low);
    }
  } else {
    char digits[10];
    int d = 0;
    do {
      digits[d++] = static_cast<char>('0' + m % 10u);
      m /= 10u;
    } while (m != 0u);
    while (d > 0) *to++ = digits[--d];
  }
  *to++ = ' ';
  return to;
}

// Appends tokens that a writer formats one by one exactly as qpsbuf appends
// the tokens it finds in a text, without looking for their blanks: each
// token (its ending blank included) goes on a new line when it does not fit
// into the current one, and one longer than a whole record on a line of its
// own. Nothing is appended while no buffer is allocated.
class TokenAppender {
 public:
  TokenAppender();
  ~TokenAppender();  // the fill position goes back to the buffer
  TokenAppender(const TokenAppender &) = delete;
  TokenAppender &operator=(const TokenAppender &) = delete;

  // One token of n bytes ending with its blank; shorter than 2 bytes (a lone
  // blank) it is skipped.
  void token(const char *bytes, int n) {
    if (record_ == nullptr || n < 2) return;
    if (pos_ + n <= kRecordCapacity) {
      copy(record_ + pos_, bytes, n);
      pos_ += n;
      appended_ = true;
      return;
    }
    next_line(bytes, n);
  }

  // Tokens formatted beforehand: text holds count tokens, token k ending
  // before ends[k] (each with its blank, at least 2 bytes). The same as
  // token() for each in turn; the tokens that fit into a line go there as
  // one piece.
  void tokens(const char *text, const std::uint16_t *ends, int count) {
    if (record_ == nullptr || count <= 0) return;
    int start = 0;
    int k = 0;
    for (;;) {
      const int room = kRecordCapacity - pos_;
      if (ends[count - 1] - start <= room) {
        std::memcpy(record_ + pos_, text + start, static_cast<std::size_t>(ends[count - 1] - start));
        pos_ += ends[count - 1] - start;
        appended_ = true;
        return;
      }
      int j = k;
      while (ends[j] - start <= room) ++j;  // j < count - 1: the last end does not fit
      if (j > k) {
        std::memcpy(record_ + pos_, text + start, static_cast<std::size_t>(ends[j - 1] - start));
        pos_ += ends[j - 1] - start;
        appended_ = true;
        start = ends[j - 1];
      }
      // Token j goes on the next line.
      next_line(text + start, ends[j] - start);
      start = ends[j];
      k = j + 1;
      if (k == count) return;
    }
  }

  // The decimal text of v and a blank as one token, as token() takes the
  // text printf("%d ") makes of it; written straight into the record when
  // it fits.
  void number(int v) {
    if (record_ == nullptr) return;
    const bool negative = v < 0;
    // The magnitude as unsigned, so that INT_MIN has one too.
    const unsigned int m = negative ? 0u - static_cast<unsigned int>(v) : static_cast<unsigned int>(v);
    const int digits = decimal_digits(m);
    const int n = digits + (negative ? 2 : 1);
    if (pos_ + n <= kRecordCapacity) {
      write_number(record_ + pos_, m, digits, negative);
      pos_ += n;
      appended_ = true;
      return;
    }
    char text[16];
    write_number(text, m, digits, negative);
    next_line(text, n);
  }

 private:
  void next_line(const char *bytes, int n);

  static int decimal_digits(unsigned int m) {
    // Coordinates have at most four digits: those without a loop.
    if (m < 10000u) return m < 100u ? (m < 10u ? 1 : 2) : (m < 1000u ? 3 : 4);
    static constexpr unsigned int kPowers[10] = {1u,      10u,      100u,      1000u,      10000u,
                                                 100000u, 1000000u, 10000000u, 100000000u, 1000000000u};
    int d = 5;
    while (d < 10 && m >= kPowers[d]) ++d;
    return d;
  }

  // The sign, the digits of m and a blank from to on.
  static void write_number(char *to, unsigned int m, int digits, bool negative) {
    if (negative) *to++ = '-';
    to[digits] = ' ';
    put_digits_before(to + digits, m);
  }


  // n >= 2 bytes; the short tokens of numbers by a few word moves.
  static void copy(char *to, const char *from, int n) {
    const std::size_t size = static_cast<std::size_t>(n);
    if (size >= 8 && size <= 16) {
      std::uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + size - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4 && size < 8) {
      std::uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + size - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + size - 4, &tail, 4);
    } else if (size < 4) {
      std::uint16_t head;
      std::memcpy(&head, from, 2);
      std::memcpy(to, &head, 2);
      to[size - 1] = from[size - 1];
    } else {
      std::memcpy(to, from, size);
    }
  }

  char *record_;
  int pos_;
  bool appended_ = false;
};

// Terminal flush of the Tektronix stream devices on standard output: writes
// the pending record as a line, starts the next with the graph-mode prefix
// and the last address, and flushes the stream.
void flush_terminal_record();

// End of a plot, for every device with a plot file: on the devices whose row
// uses the record buffer, writes what it holds (CGM pads the record with
// blanks to 80 bytes, the others end it with a newline) and closes
// plot_output_stream unless the device writes to standard output ("CONS",
// "VT34"); PDF, WMF, the raster devices and Java leave the stream to their
// writers. Then releases the buffer.
void finish_record_output();

// Number of bytes of the restart prefix of a terminal record on the current
// device: the graph-mode byte and 4 address bytes (5 on the 12-bit "LN03").
int terminal_prefix_length();

}  // namespace tav
