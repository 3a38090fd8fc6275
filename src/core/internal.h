// Internal routines of the core shared by every area of the library.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/blocks.h"

namespace tav {

// ---- Plotting levels -------------------------------------------------------

// 0 when plot_level lies in min..max, else warning 3 and 1. Stores name as
// the routine named by following warnings. The first call of a process sets
// the pre-initialisation defaults.
int jqqlev(int min, int max, const char *name);
// The same check for levels 1..3.
int chkini(const char *name);
// The routine name of the last level check ("" before any).
const char *current_routine();
// Names the routine of following warnings without a level check and
// without the first-call defaults: for internal helpers that restore the name
// of the routine that called them.
void set_current_routine(const char *name);
// A public routine that may warn without passing a level check names itself
// here: the first-call defaults are set first (as by any level check), so the
// warning reaches the message stream even as the first call of the process.
void name_routine(const char *name);
// Sets the pre-initialisation defaults once per process (done by the first
// level check; exposed for routines that need them without a check).
void ensure_first_call_defaults();
// Loads the pre-initialisation defaults unconditionally.
void load_first_call_defaults();

// ---- Warnings --------------------------------------------------------------

void errmes(int n);
void warnin(int n);
void warni1(int n, int value);
void warnc1(int n, const char *text);
// Text of the next warning numbered above 100; the pointer is kept, not copied.
void qqserr(const char *text);

// The stream warnings and the end protocol go to: message_stream while it is
// open, standard output otherwise.
std::FILE *message_out();
// Closes a stream the library opened and re-points every control-block alias
// of it (message, plot output and error file streams) to standard output.
// False when the close failed (the last buffered data could not be written).
bool close_stream(std::FILE *stream);

// Ends the process with status: flushes every stream and closes the plot
// and error files (the error file as at the normal end: deleted when empty,
// a failed write reported on standard output).
[[noreturn]] void stop_process(int status);
// Ends the process after a fatal condition: runs print (which writes the
// condition's message, normally on standard output), then stop_process(1).
[[noreturn]] void fatal_stop(void (*print)());
// The same with a fixed message line printed on standard output as given.
[[noreturn]] void fatal_stop(const char *line);

// ---- Keyword and range checks ----------------------------------------------

// The first four characters of a keyword, upper-cased (ASCII a..z only). With
// pad_blanks the result is blank-padded to exactly four characters.
std::string keyword_key(const char *keyword, bool pad_blanks);
// 1-based index of key among count four-character items of list ("LINE+TICK"),
// compared upper-cased on all four characters; 0 when none matches.
int find_list_item(std::string_view list, int count, std::string_view key);
// Keyword match against a list: index 1..count, or 0 after warning 2.
int jqqind(const char *list, int count, const char *keyword);
// The same against the keyword list of an option (block_values.h).
int jqqind(const KeywordList &list, const char *keyword);
// 0 when min <= value and (max < min or value <= max), else warning 2 and 1.
int jqqval(int value, int min, int max);
// 0 for a valid calendar date (lax on 30-day months), else warning 2 and 1.
int jqqdat(int day, int month, int year);
bool is_leap_year(int year);

// ---- Small text helpers ----------------------------------------------------

// Copies at most n characters of source and terminates; destination must hold
// n + 1 bytes. Returns the number copied.
int qqcopy(char *destination, const char *source, int n);
// 1-based position of pattern in text, 0 when absent.
int jindex(const char *text, const char *pattern);
// Stores value into x, y and z as the first three letters of axes name them.
void gaxsop(const char *axes, int value, int *x, int *y, int *z);
// Copies text into a fixed field of size bytes, always terminated.
void copy_field(char *field, std::size_t size, const char *text);

// ---- Defaults --------------------------------------------------------------

void resall();
void defvar();
// The keys of reset in table order.
std::vector<std::string> reset_keys();

}  // namespace tav
