// Legends: access to the entries of the caller's legend buffer.
#pragma once

#include <string>

namespace tav {

// Sub-line access to entry ilin (1..legend_line_count) of the legend buffer
// cbuf (legend_line_count x legend_line_chars bytes, never read beyond).
// isub = 0: *len receives the number of sub-lines (1 plus the number of
// LEG control characters of the entry while legends are multi-line, else 1)
// and *pos the entry's start. isub = k >= 1: *pos and *len receive the
// offset in cbuf and the length of sub-line k; a k beyond the last one gives
// the last. With multi-line off the sub-line is the whole entry.
void qqgstr(const char *cbuf, int ilin, int isub, int *pos, int *len);

// The whole of entry ilin (1..legend_line_count) of the legend buffer cbuf,
// up to its first NUL byte, trailing blanks kept; empty for an entry out of
// range or a null buffer.
std::string legend_entry_text(const char *cbuf, int ilin);

}  // namespace tav
