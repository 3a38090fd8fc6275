// Getters of the current settings.
#include <cstring>

#include "core/internal.h"
#include "tavrin.h"

using namespace tav;

namespace {

const char *const kAlphabetNames[6] = {"STANDARD", "GREEK", "MATHEMATIC", "ITALIC", "SCRIPT", "RUSSIAN"};
const char *const kLabelTypeNames[15] = {"NONE", "FLOA", "EXPO", "LOG",  "CLOG", "ELOG", "MAP", "DMAP",
                                         "LMAP", "TIME", "HOUR", "SECO", "USER", "FEXP", "DATE"};

void get3(int first, int *x, int *y, int *z) {
  if (x != nullptr) *x = g_ivray[first];
  if (y != nullptr) *y = g_ivray[first + 1];
  if (z != nullptr) *z = g_ivray[first + 2];
}
void get2(int first, int *a, int *b) {
  if (a != nullptr) *a = g_ivray[first];
  if (b != nullptr) *b = g_ivray[first + 1];
}
const char *label_type_name(int type) { return (type >= 0 && type < 15) ? kLabelTypeNames[type] : ""; }

}  // namespace

extern "C" {

const char *getalf(void) {
  chkini("getalf");
  const int alphabet = g_ivray[iv::base_alphabet];
  return (alphabet >= 1 && alphabet <= 6) ? kAlphabetNames[alphabet - 1] : "";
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

void getclp(int *nx, int *ny, int *nw, int *nh) {
  chkini("getclp");
  const int32_t *w = &g_ivray[iv::clip_window];
  if (nx != nullptr) *nx = w[0];
  if (ny != nullptr) *ny = w[1];
  if (nw != nullptr) *nw = static_cast<int>(static_cast<int64_t>(w[2]) - w[0] + 1);
  if (nh != nullptr) *nh = static_cast<int>(static_cast<int64_t>(w[3]) - w[1] + 1);
}

int getclr(void) {
  chkini("getclr");
  return g_ivray[iv::current_colour];
}

void getdig(int *nx, int *ny, int *nz) {
  chkini("getdig");
  get3(iv::label_digits, nx, ny, nz);
}

const char *getshf(const char *keyword) {
  static char buffer[2] = " ";
  chkini("getshf");
  buffer[0] = ' ';
  if (g_ivray[iv::accent_shift_on] == 1) {
    const int k = jqqind("GERM+DANI+SPAN+FREN+ACUT+GRAV+CIRC", 7, keyword);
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

void getgrf(float *a, float *e, float *org, float *step, const char *axis) {
  const char c = (axis != nullptr) ? axis[0] : '\0';
  int n;
  if (c == 'X' || c == 'x') {
    n = 0;
  } else if (c == 'Y' || c == 'y') {
    n = 1;
  } else if (c == 'Z' || c == 'z') {
    n = 2;
  } else {
    name_routine("getgrf");
    warnc1(2, axis != nullptr ? axis : "");
    return;
  }
  if (jqqlev(n == 2 ? 3 : 2, 3, "getgrf") != 0) return;
  const bool in_3d = g_ivray[iv::plot_level] == 3 && g_ivray[iv::axis3d_active] == 1;
  static constexpr int kAxisParams[3] = {xv::x_axis_params, xv::y_axis_params, xv::z_axis_params};
  const float *p = &g_xvray[in_3d ? xv::axis_params_3d + 4 * n : kAxisParams[n]];
  if (a != nullptr) *a = p[0];
  if (e != nullptr) *e = p[1];
  if (org != nullptr) *org = p[2];
  if (step != nullptr) *step = p[3];
}

int gethgt(void) {
  chkini("gethgt");
  return g_ivray[iv::character_height];
}

void getlab(char *cx, char *cy, char *cz) {
  char *out[3] = {cx, cy, cz};
  for (int i = 0; i < 3; ++i) {
    if (out[i] != nullptr) qqcopy(out[i], label_type_name(g_ivray[iv::label_type + i]), 4);
  }
}

void getlen(int *nx, int *ny, int *nz) {
  chkini("getlen");
  get3(iv::axis_length, nx, ny, nz);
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
  const int k = jqqind("EXP +IND +RES +LEG +TEX ", 5, keyword);
  if (k != 0) buffer[0] = g_control.mix_control_chars[k - 1];
  return buffer;
}

void getor(int *nx, int *ny) {
  chkini("getor");
  get2(iv::origin_shift, nx, ny);
}

void getpag(int *nx, int *ny) {
  chkini("getpag");
  if (nx != nullptr) *nx = g_ivray[iv::page_size] + 1;
  if (ny != nullptr) *ny = g_ivray[iv::page_size + 1] + 1;
}

int getpat(void) {
  chkini("getpat");
  return g_cycles[cy::shading_pattern];
}

void getpos(int *nx, int *ny) {
  chkini("getpos");
  get2(iv::axis_position, nx, ny);
}

void getrgb(float *red, float *green, float *blue) {
  if (jqqlev(1, 3, "getrgb") != 0) return;
  // Entry 0 of the colour table, whichever colour is current.
  const uint32_t rgb = static_cast<uint32_t>(g_cycles[cy::colour_table_entries]);
  if (red != nullptr) *red = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
  if (green != nullptr) *green = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
  if (blue != nullptr) *blue = static_cast<float>(rgb & 0xFF) / 255.0f;
}

void getscl(int *nx, int *ny, int *nz) {
  chkini("getscl");
  get3(iv::axis_scaling, nx, ny, nz);
}

void getsp1(int *nx, int *ny, int *nz) {
  chkini("getsp1");
  get3(iv::label_distance, nx, ny, nz);
}

void getsp2(int *nx, int *ny, int *nz) {
  chkini("getsp2");
  get3(iv::name_distance, nx, ny, nz);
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
  get3(iv::ticks_between_labels, nx, ny, nz);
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
  get2(iv::colour_bar_shift, nxbar, nybar);
}

void getwin(int *nx, int *ny, int *nw, int *nh) {
  chkini("getwin");
  get2(iv::window_position, nx, ny);
  get2(iv::device_pixel_size, nw, nh);
}

}  // extern "C"
