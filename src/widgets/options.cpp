// Options of the next windows and widgets, the layout setters and the item
// strings.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/internal.h"
#include "tavrin.h"
#include "widgets/backend.h"
#include "widgets/widgets.h"

namespace tav::wg {
namespace {

// The first n (at most four) characters of a type keyword, upper-cased.
std::string type_key(const char *type, std::size_t n) { return keyword_key(type, false).substr(0, n); }

void bad_type(const char *routine, const char *type) {
  std::printf(">>>> Warning: Not allowed parameter in %s! (%s)\n", routine, type != nullptr ? type : "");
}

// The spacings follow the options at once, from the cell and screen known.
void layout_changed() {
  State &s = state();
  update_metrics(s.metrics, s.layout);
}

}  // namespace
}  // namespace tav::wg

using namespace tav::wg;

// ---- Layout ------------------------------------------------------------------

void swgwth(int n) {
  // Accepts a positive width or one from -100 to -1, so 0 and anything below -100 are refused with
  // the old option kept; for example -50 is stored, while -101 and 0 only print the message.
  if (!(n >= 1 || (n >= -100 && n <= -1))) {
    std::printf(">>>> Bad value in SWGWTH!\n");
    return;
  }
  state().layout.width_option = n;
  layout_changed();
}

void swgspc(float horizontal, float vertical) {
  // A spacing may be negative down to -100, with a small tolerance for float input, and NaN or
  // infinity fails isfinite; both values must pass or neither is stored.
  const auto valid = [](float x) { return std::isfinite(x) && x >= -100.001f; };
  if (!valid(horizontal) || !valid(vertical)) {
    std::printf(">>>> Bad value in SWGSPC!\n");
    return;
  }
  state().layout.space_h = horizontal;
  state().layout.space_v = vertical;
  layout_changed();
}

void swgdrw(float factor) {
  // !(factor > 0) also catches NaN, and infinity is refused separately.
  if (!(factor > 0.0f) || !std::isfinite(factor)) {
    std::printf(">>>> Bad value in SWGDRW!\n");
    return;
  }
  state().layout.draw_factor = factor;
}

// The position is only stored as pending; setting it turns centring off, so SWGOPT('CENT','POSI')
// must come after SWGPOS to centre again.
void swgpos(int x, int y) {
  LayoutOptions &o = state().layout;
  o.pending_x = x;
  o.pending_y = y;
  o.position_pending = true;
  state().centred = false;
}

void swgsiz(int width, int height) {
  LayoutOptions &o = state().layout;
  o.pending_w = width;
  o.pending_h = height;
  o.size_pending = true;
}

void swgwin(int x, int y, int width, int height) {
  // The position is set first, so SWGWIN clears centring just as SWGPOS does.
  swgpos(x, y);
  swgsiz(width, height);
}

void swgmrg(int value, const char *side) {
  // jwgind gives the 1-based place of the keyword among four-character entries joined by '+' ("TOP
  // " is padded with a blank): LEFT 1, TOP 2, RIGH 3, BOTT 4, or 0 after a warning; k - 1 is the
  // margin slot.
  const int k = jwgind("LEFT+TOP +RIGH+BOTT", 4, side, "SWGMRG");
  if (k == 0) return;
  state().layout.margin[static_cast<std::size_t>(k - 1)] = value;
}

// SWGOFF takes the 0-based slot directly, in the same order as SWGMRG: 0 left, 1 top, 2 right, 3
// bottom.
void swgoff(int value, int index) {
  if (index < 0 || index > 3) {
    std::printf(">>>> Bad value in SWGOFF!\n");
    return;
  }
  state().layout.margin[static_cast<std::size_t>(index)] = value;
}

// ---- Options -----------------------------------------------------------------

void swgmod(const char *mode) {
  const int k = jwgind("AUTO+XWIN+ASCI", 3, mode, "SWGMOD");
  // The mode is 0 for AUTO, 1 for XWIN or 2 for ASCI; text_mode keeps 2 on the terminal and stops
  // the process under 1 when no display opens.
  if (k != 0) state().mode = k - 1;
}

void swgpop(const char *option) {
  const int k = jwgind("NOOK+NOQU+NOHE+OK  +QUIT+HELP", 6, option, "SWGPOP");
  State &s = state();
  // Keywords 1 to 3 turn an entry off and 4 to 6 turn it on; an unknown keyword changes nothing.
  switch (k) {
    case 1: s.ok_entry = false; break;
    case 2: s.quit_entry = false; break;
    case 3: s.help_entry = false; break;
    case 4: s.ok_entry = true; break;
    case 5: s.quit_entry = true; break;
    case 6: s.help_entry = true; break;
    default: break;
  }
}

void swgtit(const char *title) {
  State &s = state();
  s.title = title != nullptr ? title : "";
  if (s.title.size() > kTitleMax) s.title.resize(kTitleMax);
  s.title_set = true;
}

void swgfnt(const char *font) {
  State &s = state();
  const std::string name = font != nullptr ? font : "";
  // Only the exact upper-case "STANDARD" clears the font back to the default; any other name is
  // stored, cut to kFontMax characters.
  if (name == "STANDARD") {
    s.font.clear();
  } else {
    s.font = name.substr(0, kFontMax);
  }
  // A dialog on a display measures its cell again with the new font.
  if (s.iwgini != 0 && s.xwin && s.display_open) {
    backend().load_font(s.font, s.metrics);
    layout_changed();
  }
}

void swgtyp(const char *option, const char *type) {
  State &s = state();
  // Only three upper-cased characters are compared, so "list" and "LISTS" both select "LIS".
  const std::string key = type_key(type, 3);
  if (key == "LIS") {
    const int k = jwgind("AUTO+SCRO+NOSC", 3, option, "SWGTYP");
    if (k != 0) s.list_type = k - 1;
  } else if (key == "BOX") {
    const int k = jwgind("VERT+HORI", 2, option, "SWGTYP");
    if (k != 0) s.box_horizontal = k == 2;
  } else if (key == "SCA") {
    const int k = jwgind("VERT+HORI", 2, option, "SWGTYP");
    if (k != 0) s.scale_vertical = k == 1;
  } else {
    bad_type("SWGTYP", type);
  }
}

void swgjus(const char *option, const char *type) {
  State &s = state();
  const std::string key = type_key(type, 3);
  if (key != "LAB" && key != "BUT") {
    bad_type("SWGJUS", type);
    return;
  }
  // The option is matched only after the type passes, so a bad type prints one warning, not two.
  const int k = jwgind("LEFT+CENT+RIGH", 3, option, "SWGJUS");
  if (k == 0) return;
  (key == "LAB" ? s.label_align : s.button_align) = k - 1;
}

void swgopt(const char *option, const char *type) {
  if (type_key(type, 4) != "POSI") {
    bad_type("SWGOPT", type);
    return;
  }
  const int k = jwgind("STAN+CENT", 2, option, "SWGOPT");
  // CENT sets centring and STAN clears it.
  if (k != 0) state().centred = k == 2;
}

void swgmix(const char *c, const char *option) {
  const int k = jwgind("SEP ", 1, option, "SWGMIX");
  // The first character of c becomes the separator; a null or empty c keeps the old one.
  if (k == 0 || c == nullptr || c[0] == '\0') return;
  state().separator = c[0];
}

void swghlp(const char *text) {
  State &s = state();
  // Separators become newlines with the separator current now, so a later SWGMIX does not change a
  // help text already set.
  s.help = separators_to_newlines(text);
  s.help_set = true;
}

void swgstp(float step) {
  if (!(step > 0.0f) || !std::isfinite(step)) {
    std::printf(">>>> Bad value in SWGSTP!\n");
    return;
  }
  state().step = step;
}

// ---- Item strings --------------------------------------------------------------

int itmcnt(const char *items) { return item_count(items); }

const char *itmstr(const char *items, int n) {
  // The same static buffer is returned by every call, so each call overwrites the text of the one
  // before.
  static char buffer[81];
  const std::string item = item_text(items, n, "ITMSTR");
  tav::copy_field(buffer, sizeof buffer, item.c_str());
  return buffer;
}

void itmcat(char *items, const char *item) {
  // items is changed in place, and the caller's buffer must hold the trimmed items, one separator
  // and the trimmed item.
  if (items == nullptr) return;
  const auto trimmed = [](const char *text) {
    std::size_t n = text != nullptr ? std::strlen(text) : 0;
    while (n > 0 && text[n - 1] == ' ') --n;
    return n;
  };
  // Trailing blanks of both strings are dropped; for example "A   " plus "B " with separator '+'
  // gives "A+B", and an empty items gives just "B".
  std::size_t length = trimmed(items);
  items[length] = '\0';
  const std::size_t add = trimmed(item);
  if (length > 0) items[length++] = state().separator;
  if (add > 0) std::memcpy(items + length, item, add);
  items[length + add] = '\0';
}
