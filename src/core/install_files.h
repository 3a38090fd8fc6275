// The installation directory, its data files, and byte and bit helpers for
// binary file formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tav {

// The installation directory: the value of TAVRIN, or "/usr/local/tavrin"
// when it is unset or empty.
std::string install_directory();

// Full path of data file number (1..17 map outlines "map/bdtaN.dat", 18 the
// usage log "tavrin.log", 19 "device.dat", 21..24 the coastline files
// "map/gshhs_[lihf].b"); "" for any other number.
std::string data_file_path(int number);

// False when the full path of data file number is too long to be opened
// (PATH_MAX or more), so that no later attempt can open it either.
bool data_path_fits(int number);

// Opens data file number: binary reading for map files, text reading for 19,
// appending text for the usage log 18 (created without following a symbolic
// link). Returns nullptr when the file cannot be opened; the open-error line
// with the full path goes to the message stream, except for the usage log.
// A number that names no file gives warning 2; a path longer than PATH_MAX
// gives warning 36. Only regular files are opened.
std::FILE *sopnfl(int number);

// Appends to an existing regular file, or creates it (mode 0666 before the
// umask), never through a symbolic link, closed on exec; nullptr when it
// cannot be opened.
std::FILE *open_for_appending(const std::string &path);

// Reads count big-endian 32-bit integers into buffer. Returns 1 when the end
// of the stream was reached (also after a short read) or on a read error,
// else 0. Words that could not be read are set to 0; words_read, when given,
// receives the number of complete words read.
int qqgmap(int32_t *buffer, int count, std::FILE *stream, int *words_read = nullptr);

// The low 16 bits of word split into the low and the high byte, each signed
// -128..127.
void gbyt01(int word, int16_t *low, int16_t *high);
// A packed 0xRRGGBB colour split into its components 0..255.
void gbyt03(int colour, int *red, int *green, int *blue);

// Delivers the next big-endian 16-bit word of a stream read in 80-byte
// records. A restart flag of 1 discards the buffered record and reads a new
// one (callers start each file so); the flag is set to 0 after a read.
// Returns 0 with a word, or 1 without one when the stream ended (also inside
// a word) or failed; the caller reports that as a bad file.
int gbyte2(std::FILE *stream, int16_t *word, int *restart);

// Stores the default disk device name "SYS$TAV1" into buffer (at least 9
// bytes); returns 0.
int qqdisk(char *buffer);

// Reverse the byte order of count 16-bit or 32-bit words in place.
void swap_bytes16(void *words, std::size_t count);
void swap_bytes32(void *words, std::size_t count);

}  // namespace tav
