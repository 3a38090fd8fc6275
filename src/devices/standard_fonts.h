// The 35 standard PostScript fonts that the PostScript and PDF devices name
// without embedding them.
#pragma once

namespace tav {

inline constexpr int kStandardFontCount = 35;
// Name of standard font index (0..34, "Times-Roman" .. "Symbol"); "" for
// any other index.
const char *standard_font_name(int index);

}  // namespace tav
