// Getters of the current settings.
#include <cstring>

#include "core/internal.h"
#include "tavrin.h"

using namespace tav;

namespace {

// Indexes kLabelTypeNames directly by the type code, so the table's first entry belongs to the
// none code. Any code outside none..date gives an empty string instead of an index past the table.
const char *label_type_name(int type) {
  return (type >= label_type_value::none && type <= label_type_value::date) ? kLabelTypeNames[type] : "";
}

}  // namespace

extern "C" {

const char *getalf(void) {
  chkini("getalf");
  // The name table starts at the standard alphabet, so the index is the stored value minus
  // standard. A value outside standard..cyrillic yields "".
  const int alphabet = g_ivray[iv::base_alphabet];
  return (alphabet >= alphabet_value::standard && alphabet <= alphabet_value::cyrillic)
             ? kBaseAlphabetNames[alphabet - alphabet_value::standard]
             : "";
}

int getang(void) {
  chkini("getang");
  return g_ivray[iv::text_angle];
}

int getaxc(void) {
  chkini("getaxc");
  return g_ivray[iv::centre_state];
}

int getcen(void) {
  chkini("getcen");
  return g_ivray[iv::title_justification];
}

// The clip window is kept as two inclusive corners (x0, y0, x1, y1) and is returned as an origin
// plus a size; a null pointer skips that output.
void getclp(int *nx, int *ny, int *nw, int *nh) {
  chkini("getclp");
  const int32_t *w = &g_ivray[iv::clip_window];
  if (nx != nullptr) *nx = w[0];
  if (ny != nullptr) *ny = w[1];
  // The sum is computed in 64 bits so that x1 - x0 + 1 cannot overflow int before the cast. For
  // example, corners 10 and 109 give a width of 100.
  if (nw != nullptr) *nw = static_cast<int>(static_cast<int64_t>(w[2]) - w[0] + 1);
  if (nh != nullptr) *nh = static_cast<int>(static_cast<int64_t>(w[3]) - w[1] + 1);
}

int getclr(void) {
  chkini("getclr");
  return g_ivray[iv::current_colour];
}

void getdig(int *nx, int *ny, int *nz) {
  chkini("getdig");
  axis_ints(iv::label_digits).copy_to({nx, ny, nz});
}

// The result lives in a static two-byte buffer, so each call overwrites the string that the
// previous call returned.
const char *getshf(const char *keyword) {
  static char buffer[2] = " ";
  chkini("getshf");
  // The buffer is reset to a blank on every call, so an earlier shift character is not returned
  // for a later keyword that matches nothing.
  buffer[0] = ' ';
  if (g_ivray[iv::accent_shift_on] == flag_value::on) {
    // k is 1-based, and 0 means the keyword matched nothing; the k - 1 indexing relies on this.
    const int k = jqqind(kAccentShiftKeywords, keyword);
    if (k != 0) buffer[0] = static_cast<char>(g_fonts.accent_shift_chars[k - 1]);
  }
  return buffer;
}

const char *getfil(void) {
  chkini("getfil");
  return g_control.plot_file_name;
}

int getgrc(void) {
  chkini("getgrc");
  return g_ivray[iv::clip_grace];
}

// The axis is chosen from the first character of axis, in either case. A null pointer, an empty
// string or any other letter sets the routine name, warns and leaves every output untouched.
void getgrf(float *a, float *e, float *org, float *step, const char *axis) {
  const char c = (axis != nullptr) ? axis[0] : '\0';
  int n;
  if (c == 'X' || c == 'x') {
    n = kAxisX;
  } else if (c == 'Y' || c == 'y') {
    n = kAxisY;
  } else if (c == 'Z' || c == 'z') {
    n = kAxisZ;
  } else {
    name_routine("getgrf");
    warnc1(2, axis != nullptr ? axis : "");
    return;
  }
  // The Z axis exists only in a colour or 3-D axis system.
  const int lowest = n == kAxisZ ? plot_level_value::axis_system_3d : plot_level_value::axis_system;
  // A nonzero level check ends the call with no output written.
  if (jqqlev(lowest, plot_level_value::axis_system_3d, "getgrf") != 0) return;
  // The 3-D record is read only at 3-D level with the 3-D axis system active. Otherwise the 2-D
  // record of the same axis is used, even at 3-D level.
  const bool in_3d =
      g_ivray[iv::plot_level] == plot_level_value::axis_system_3d && g_ivray[iv::axis3d_active] == flag_value::on;
  const AxisRecord r = read_axis_record(in_3d ? axis_record_3d(n) : axis_record_2d(n));
  if (a != nullptr) *a = r.lower;
  if (e != nullptr) *e = r.upper;
  if (org != nullptr) *org = r.first_label;
  if (step != nullptr) *step = r.step;
}

int gethgt(void) {
  chkini("gethgt");
  return g_ivray[iv::character_height];
}

void getlab(char *cx, char *cy, char *cz) {
  char *out[kAxisCount] = {cx, cy, cz};
  for (int axis = kAxisX; axis < kAxisCount; ++axis) {
    // Each non-null buffer receives up to 4 characters of its axis's label type name through
    // qqcopy. A null buffer skips that axis.
    if (out[axis] != nullptr) qqcopy(out[axis], label_type_name(axis_ints(iv::label_type)[axis]), 4);
  }
}

void getlen(int *nx, int *ny, int *nz) {
  chkini("getlen");
  axis_ints(iv::axis_length).copy_to({nx, ny, nz});
}

int getlin(void) {
  chkini("getlin");
  return g_ivray[iv::line_width];
}

const char *getmfl(void) {
  chkini("getmfl");
  return g_control.output_format_name;
}

const char *getmix(const char *keyword) {
  static char buffer[2] = " ";
  chkini("getmix");
  buffer[0] = ' ';
  const int k = jqqind(kMixControlKeywords, keyword);
  if (k != 0) buffer[0] = g_control.mix_control_chars[k - 1];
  return buffer;
}

void getor(int *nx, int *ny) {
  chkini("getor");
  xy_ints(iv::origin_shift).copy_to({nx, ny});
}

void getpag(int *nx, int *ny) {
  chkini("getpag");
  // The page size is stored as the largest coordinate, so the size is one more. A stored 2969 is
  // returned as 2970.
  if (nx != nullptr) *nx = g_ivray[iv::page_size] + 1;
  if (ny != nullptr) *ny = g_ivray[iv::page_size + 1] + 1;
}

int getpat(void) {
  chkini("getpat");
  return g_cycles[cy::shading_pattern];
}

void getpos(int *nx, int *ny) {
  chkini("getpos");
  xy_ints(iv::axis_position).copy_to({nx, ny});
}

void getrgb(float *red, float *green, float *blue) {
  if (jqqlev(1, 3, "getrgb") != 0) return;
  // Entry 0 of the colour table, whichever colour is current.
  const uint32_t rgb = static_cast<uint32_t>(g_cycles[cy::colour_table_entries]);
  // The entry packs 0xRRGGBB, and each channel is scaled to 0..1 by dividing by 255. For example,
  // 0xFF8000 gives 1.0, about 0.502 and 0.0.
  if (red != nullptr) *red = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
  if (green != nullptr) *green = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
  if (blue != nullptr) *blue = static_cast<float>(rgb & 0xFF) / 255.0f;
}

void getscl(int *nx, int *ny, int *nz) {
  chkini("getscl");
  axis_ints(iv::axis_scaling).copy_to({nx, ny, nz});
}

void getsp1(int *nx, int *ny, int *nz) {
  chkini("getsp1");
  axis_ints(iv::label_distance).copy_to({nx, ny, nz});
}

void getsp2(int *nx, int *ny, int *nz) {
  chkini("getsp2");
  axis_ints(iv::name_distance).copy_to({nx, ny, nz});
}

void getsym(int *nsym, int *nhsym) {
  chkini("getsym");
  if (nsym != nullptr) *nsym = g_ivray[iv::current_symbol];
  if (nhsym != nullptr) *nhsym = g_ivray[iv::symbol_size];
}

void gettcl(int *nmaj, int *nmin) {
  chkini("gettcl");
  if (nmaj != nullptr) *nmaj = g_ivray[iv::tick_length_major];
  if (nmin != nullptr) *nmin = g_ivray[iv::tick_length_minor];
}

void gettic(int *nx, int *ny, int *nz) {
  chkini("gettic");
  axis_ints(iv::ticks_between_labels).copy_to({nx, ny, nz});
}

int gettyp(void) {
  chkini("gettyp");
  return g_ivray[iv::line_style];
}

FILE *getuni(void) {
  chkini("getuni");
  return message_out();
}

void getvk(int *nytit, int *nxbar, int *nybar) {
  chkini("getvk");
  if (nytit != nullptr) *nytit = g_ivray[iv::title_shift_y];
  // The title shift is a single value, while the colour bar shift is an x/y pair copied to the two
  // remaining pointers.
  xy_ints(iv::colour_bar_shift).copy_to({nxbar, nybar});
}

void getwin(int *nx, int *ny, int *nw, int *nh) {
  chkini("getwin");
  // The position and the size come from two separate pairs, so a null pointer skips only its own
  // output.
  xy_ints(iv::window_position).copy_to({nx, ny});
  xy_ints(iv::device_pixel_size).copy_to({nw, nh});
}

}  // extern "C"
