// Internal entry points of the text engine used by the rest of the library.
#pragma once

#include <functional>
#include <string>

namespace tav {

// Sets the character height in plot units. Every change of the height goes
// through here: it forgets the selected alphabet part, whose glyph scale
// depends on the height.
void set_character_height(int height);
// Sets the text angle in degrees.
void set_text_angle(int degrees);
// Loads the default vector alphabet.
void load_default_alphabet();

// ---- state of the current text ----------------------------------------------

struct TextRun {
  int measure_only_pass = 0;  // 1: characters advance the pen but draw nothing
  int start_height = 0;       // character height at the start of the text
  int start_colour = 0;       // current colour at the start of the text
};
// The state of the text being drawn or measured.
TextRun &text_run();

// ---- glyph drawing -----------------------------------------------------------

// Draws the character of a text byte at the text pen in the current alphabet
// and advances the pen by its width plus the character gap. While
// measure_only_pass is 1 the pen advances exactly as when drawing and nothing
// reaches the pipeline.
void alfcha(unsigned char code);
// Draws point run first .. first + n - 1 of the selected part's coordinate
// table, moved by (dx, dy) design units and scaled by (sx, sy), as a polyline
// at the text pen.
void alfcon(int first, int n, float dx, float dy, float sx, float sy);
// Draws one closed contour of a filled glyph like alfcon and appends its page
// points to glyph_fill_polygon at *count (with the bridge back to the end of
// the previous contour), updating *count. False, with *count unchanged, when
// the points would not fit into the polygon or are not finite; the outline is
// drawn all the same.
bool shdcon(int first, int n, float dx, float dy, float sx, float sy, int *count);
// Advance width in plot units of the glyph record at word position start
// (length words) of the selected part, offsets decoded with factor. With fixed
// spacing the glyph is centred in its cell: the pen moves to the glyph's
// start and the rest of the cell is returned.
float gmxcln(int length, int start, float factor);

// ---- texts at plot points ------------------------------------------------------

// Draws a text with its upper left corner at the plot point (nx, ny) (origin
// shift added) in the current height and angle, without justification;
// (999, 999) continues after the previous text. Does nothing outside the
// levels 1 to 3.
void qqmess(const char *text, int nx, int ny);
// messag without its level check: justification, then qqmess.
void draw_message(const char *text, int nx, int ny);
// Height above the baseline, depth below it and length of a text.
void qqgmsg(const char *text, int *above, int *below, int *length);
// Draws a text at its own angle and height; (999, 999) becomes (1000, 999).
void dtext(const char *text, int nx, int ny, int angle, int height);
// Draws the fcha text of a number.
void dnumqq(float value, int ndig, int nx, int ny);
// Removes every blank among the first n characters of text in place and ends
// it with NUL; text must hold n + 1 bytes. Returns the new length.
int dsblnk(char *text, int n);

// Registers the frame drawer of texts: a frame of thickness n around the box
// (corner, width, height, angle in degrees) of a text drawn while a message
// frame is set. The plot-symbol layer registers its nested rectangles; with
// none registered no frame is drawn. Returns the drawer it replaces.
using TextFrameDrawer = void (*)(int x, int y, int w, int h, int n, int angle);
TextFrameDrawer set_text_frame_drawer(TextFrameDrawer drawer);

// ---- accents and mixed alphabets -------------------------------------------------

// The mixed-alphabet switch, called by alfcha first for every character:
// 1 when it consumes the character (the start or end character of a
// section, or any character of an instruction section), changing *alphabet
// at a section's start and end; else 0.
int smixal(unsigned char code, int *alphabet);
// Applies the accent escapes to a text in place: a shift character and a
// letter of its group become the accented letter's code (127..177), a
// doubled shift character one shift character. Never lengthens the text;
// trailing blanks are dropped.
void strsft(std::string &text);

// ---- hardware fonts ------------------------------------------------------------

// Whether a character of the alphabet goes to a font of the device: a
// hardware font is selected, the alphabet is 1, and neither a 3-D plane nor
// the affine plot transform is in force.
bool use_hardware_font(int alphabet);
// Hands one character (32..177) to the hardware font of the device: the pen
// at (x, y), lifted by the baseline shift, and its advance width.
void draw_hardware_char(unsigned char code, float x, float y, float width);
// Selects the hardware font again after a change of the height
// (height_changed) or of the angle: the size record of a PostScript font
// (not while measuring), the screen font loaded again.
void reselect_hardware_font(bool height_changed);

// ---- instructions ----------------------------------------------------------------

// Carries out one instruction of an INST section: the command letter and its
// argument characters (length characters in all, at most 21 are read).
// Warnings 43 to 46 name the instruction, which is then ignored.
void inscmd(const char *instruction, int length);

// Registers the drawer of plot symbols in texts: symbol n centred at the
// plot point (x, y) (before the origin shift) in symbol_size and
// symbol_rotation. The plot-symbol layer registers its symbols; with none
// registered no symbol is drawn. Returns the drawer it replaces.
using TextSymbolDrawer = void (*)(int n, int x, int y);
TextSymbolDrawer set_text_symbol_drawer(TextSymbolDrawer drawer);

// Width of a blank of alphabet part p (its part selected), or the cell width
// under fixed spacing, without the character gap.
double blank_width(int part);

// Test hook: sees every instruction that an INST section hands to inscmd.
void set_instruction_observer(std::function<void(const std::string &)> observer);

// Test hooks: the observer sees every qqmess call (text, x, y) before it is
// drawn; the measurer, when set, replaces the length nlmess returns.
// Pass an empty function to remove a hook.
void set_text_observer(std::function<void(const char *, int, int)> observer);
void set_text_measurer(std::function<int(const char *)> measurer);

}  // namespace tav
