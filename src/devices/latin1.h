// The library's character codes 127..177 (umlauts, accented letters) and
// their ISO 8859-1 codes, shared by the devices that draw text in fonts of
// their own (PDF, PostScript, X11).
#pragma once

namespace tav {

// ISO 8859-1 code of a library character code 127..177; 0 for any other code.
int qqgiso(int code);

}  // namespace tav
