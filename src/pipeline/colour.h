// Internal interface of the colour tables and colour names.
#pragma once

#include <cstdint>

namespace tav {

// The colour table entry i (0..255) as 0xRRGGBB.
int32_t colour_entry(int i);
// Stores 0xRRGGBB from components 0..255 into entry i (0..255).
void set_colour_entry(int i, int r, int g, int b);

// True for the devices whose page is white paper and whose background is
// entry 255 of the RAIN, SPEC and GREY tables: POST, CGM, WMF and Java.
bool paper_white_device(int code);
// The colour that draws in front of the background: 0 on a paper-white
// device with RAIN, SPEC or GREY, else 1 (SMAL), 15 (VGA) or 255.
int foreground_colour();
// The entry that holds white in a freshly loaded table of that number (black
// in the reversed ones): 1 (SMAL), 15 (VGA) or 255. Reversing the screen
// exchanges it with entry 0.
int white_entry(int table);

// The entry of the current table (its first 9, 16 or 256 entries) nearest to
// the colour r, g, b (0..255 each) by the sum of the component differences;
// the lowest index wins a tie.
int nearest_colour(int r, int g, int b);

// The colour names of color, in the order of their numbers 1..11.
inline constexpr const char *kColourNames = "WHIT+RED +GREE+YELL+BLUE+ORAN+CYAN+MAGE+BLAC+FORE+BACK";
// The colour index of the colour name numbered k (1..11) in kColourNames:
// the named entries of the current table, the foreground or the background.
int named_colour_index(int k);

// Flushes the stroke pipeline and makes index (0..255) the current colour.
void select_colour(int index);

// Loads the colour table into the open window. Only screen windows hold a
// copy of the table; every other device reads the entries when it needs
// them.
void shwvlt();

}  // namespace tav
