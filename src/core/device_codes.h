// Device codes: the values of device_code, one per metafl keyword, and the
// code ranges of the kinds of devices.
//
// Code is compared with these names only; what a device is and does is
// described once per keyword in the device table (devices/device_table.h).
#pragma once

namespace tav::device {

// X11 graphics windows 1 to 5 ("XWIN" and "XWI1" are window 1) and the large
// window ("XWND", "MET1".."MET9", and "CONS" when a display answers).
inline constexpr int window1 = 75;
inline constexpr int window2 = 76;
inline constexpr int window3 = 77;
inline constexpr int window4 = 78;
inline constexpr int window5 = 79;
inline constexpr int large_window = 80;
// Tektronix streams: "CONS" and "VT34" on standard output, "TEKT" and the
// 12-bit "LN03" into files.
inline constexpr int console = 101;
inline constexpr int vt34 = 103;
inline constexpr int tektronix = 151;
inline constexpr int ln03 = 161;
// Metafiles: "TAVM", "CGM", "WMF".
inline constexpr int tavmet = 201;
inline constexpr int cgm = 211;
inline constexpr int wmf = 221;
inline constexpr int kyocera = 301;
// "HPGL" in plotter units, "HPA4" .. "HPA1" fitted to a sheet.
inline constexpr int hpgl = 401;
inline constexpr int hpgl_a4 = 402;
inline constexpr int hpgl_a3 = 403;
inline constexpr int hpgl_a2 = 404;
inline constexpr int hpgl_a1 = 405;
// "POST", its colour variant "PSCL", and "PDF".
inline constexpr int postscript = 501;
inline constexpr int pscl = 502;
inline constexpr int pdf = 511;
// The raster devices: the memory raster written at the end as "TIFF",
// "IMAG" ("!Bitmap"), "PNG" or "PPM", or kept in memory only ("VIRT").
inline constexpr int tiff = 601;
inline constexpr int bitmap = 602;
inline constexpr int virtual_raster = 603;
inline constexpr int png = 604;
inline constexpr int ppm = 605;
inline constexpr int java = 701;

// The code ranges of the kinds of devices.
constexpr bool is_window(int code) { return code >= 1 && code <= 100; }
// Every device after the windows: the files, and the Tektronix streams on
// standard output.
constexpr bool is_file_device(int code) { return code > 100; }
constexpr bool is_terminal(int code) { return code >= 101 && code <= 200; }
constexpr bool on_standard_output(int code) { return code >= 101 && code <= 150; }
constexpr bool is_metafile(int code) { return code >= 201 && code <= 300; }
constexpr bool is_kyocera(int code) { return code >= 301 && code <= 400; }
constexpr bool is_hpgl(int code) { return code >= 401 && code <= 500; }
// PostScript and PDF.
constexpr bool is_postscript(int code) { return code >= 501 && code <= 600; }
constexpr bool is_raster(int code) { return code >= 601 && code <= 700; }

}  // namespace tav::device
