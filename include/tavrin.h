/*
 * tavrin: plotting routines for scientific and technical data.
 *
 * The public C API. Every routine checks the plotting level first and reports
 * problems as numbered warnings on the message stream; see README.md.
 */
#ifndef TAVRIN_H
#define TAVRIN_H

#include <stdio.h>

#if defined(TAVRIN_BUILDING)
#define TAV_API __attribute__((visibility("default")))
#else
#define TAV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Levels ------------------------------------------------------------ */

/* Current plotting level: 0 before tavini, 1 after, 2 in a 2-D axis system,
   3 in a colour or 3-D axis system. Makes no check and never warns. */
TAV_API int getlev(void);

/* ---- Initialisation and termination ---------------------------------- */

/* Opens the plot: the device chosen with metafl (TAVMET when none), its
   output file, the error file when one is wanted, and every default. */
TAV_API void tavini(void);
/* Completes and closes the plot and prints the end protocol. */
TAV_API void tavfin(void);
/* Version number of the library. */
TAV_API float getver(void);
/* Patch level of the library. */
TAV_API int getplv(void);

/* ---- Output files, error file and messages ----------------------------- */

/* Names the plot file (at most 80 characters) for this and every later plot. */
TAV_API void setfil(const char *name);
/* Names the error file (at most 80 characters); default "tavrin.err". */
TAV_API void errfil(const char *name);
/* Where warnings go: "CONS" the screen, "FILE" the error file. */
TAV_API void errdev(const char *keyword);
/* An existing output file: "COUN" a new version (the default: tavrin_1.psc,
   tavrin_2.psc, ...), "DELE" delete it, "BREA" stop. */
TAV_API void filmod(const char *keyword);
/* Sends messages to a stream; NULL switches them off. */
TAV_API void unit(FILE *stream);

/* ---- Installation files, bits and bytes -------------------------------- */

/* Copies the nbits bits that start at bit input_position (0 = most
   significant) of a 16-bit word to bit output_position, or-ed into output. */
TAV_API short bitsi2(int nbits, short input, int input_position, short output, int output_position);
/* The same bit-field copy on 32-bit words. */
TAV_API int bitsi4(int nbits, int input, int input_position, int output, int output_position);
/* Reverses the byte order of each of count 16-bit words in place. */
TAV_API void swapi2(short *array, int count);
/* Reverses the byte order of each of count 32-bit words in place. */
TAV_API void swapi4(int *array, int count);

/* ---- User binary files ------------------------------------------------- */

/* Opens a file into slot 0..99: mode 0 reading, 1 writing (a new or emptied
   file), 2 appending; writing and appending never follow a symbolic link.
   0 opened; 1 not opened; 2 slot in use; -1 bad slot or mode (warning 2). */
TAV_API int openfl(const char *name, int slot, int mode);
/* Closes a slot: 0 closed; -1 after warning 2 for a slot that is not open. */
TAV_API int closfl(int slot);
/* Reads up to count bytes of a slot into buffer: the number read; -1 for a
   slot that is not open or a negative count. */
TAV_API int readfl(int slot, unsigned char *buffer, int count);
/* Writes count bytes of buffer to a slot: the number written; -1 for a slot
   that is not open or a negative count. */
TAV_API int writfl(int slot, const unsigned char *buffer, int count);
/* Moves a slot's position by offset bytes: 0, or -1 on failure or for a
   slot that is not open. */
TAV_API int skipfl(int slot, int offset);
/* Moves a slot's position to offset bytes from the start: 0, or -1 on
   failure or for a slot that is not open. */
TAV_API int posifl(int slot, int offset);
/* A slot's position in bytes; -1 for a slot that is not open or a position
   beyond the int range. */
TAV_API int tellfl(int slot);

/* ---- Print command ----------------------------------------------------- */

/* After tavfin: hands the plot file to the program of its device family
   ("tavdrv", "tavhpj", "tavdot", found through PATH) with the device text and
   "DELE" or "KEEP", or with device "NONE" deletes it ("DELE") or keeps it. */
TAV_API void symfil(const char *device, const char *option);

/* ---- Dates -------------------------------------------------------------- */

/* Sets the base date of day numbers. */
TAV_API void basdat(int day, int month, int year);
/* Day number of a date: days from the base date, negative before it. */
TAV_API int incdat(int day, int month, int year);
/* The date of a day number relative to the base date. */
TAV_API void trfdat(int ndays, int *day, int *month, int *year);
/* Weekday of a date: 1 Monday .. 7 Sunday. */
TAV_API int nwkday(int day, int month, int year);
/* Current local date "dd.mm.yyyy" (11 bytes) and time "hh:mm:ss" (9 bytes). */
TAV_API void dattim(char *date, char *time);

/* ---- Numerical utilities ---------------------------------------------- */

/* Bezier curve of the n (2..21) control points xray, yray as np (2..32000)
   points in x, y. */
TAV_API void bezier(const float *xray, const float *yray, int n, float *x, float *y, int np);
/* Centre (xm, ym) and radius r of the circle through three points. */
TAV_API void circ3p(float x1, float y1, float x2, float y2, float x3, float y3, float *xm, float *ym, float *r);
/* A statistic of n values: "MEAN", "AVER", "VARI", "STAN", "THIR" or "FOUR". */
TAV_API float moment(const float *x, int n, const char *keyword);
/* Sorts n values in place: "A" ascending, "D" descending (first letter). */
TAV_API void sortr1(float *x, int n, const char *keyword);
/* Sorts x as sortr1 does and permutes y alike. */
TAV_API void sortr2(float *x, float *y, int n, const char *keyword);
/* Spline through n points into xs, ys (room for the number of spline points
   + 1 values each, see splmod); ns receives the count, 0 after a warning. */
TAV_API void spline(const float *x, const float *y, int n, float *xs, float *ys, int *ns);
/* Converts n angles in place between "DEGR" and "RADI". */
TAV_API void trfco1(float *x, int n, const char *from, const char *to);
/* Converts n points in place between "RECT" (x, y) and "POLA" (angle, radius). */
TAV_API void trfco2(float *x, float *y, int n, const char *from, const char *to);
/* Converts n points in place between "RECT", "SPHE" and "CYLI" coordinates. */
TAV_API void trfco3(float *x, float *y, float *z, int n, const char *from, const char *to);

/* ---- Affine plot transform -------------------------------------------- */

/* Rotates everything drawn afterwards by angle degrees about the plot point (x, y). */
TAV_API void trfrot(float angle, int x, int y);
/* Scales everything drawn afterwards about the upper-left page corner. */
TAV_API void trfscl(float xfactor, float yfactor);
/* Shifts everything drawn afterwards by (x, y) plot units. */
TAV_API void trfshf(int x, int y);
/* Switches the affine plot transform off. */
TAV_API void trfres(void);

/* ---- Page format, scaling and new pages -------------------------------- */

/* Named page format ("DA4L", "DA4P", "HP3L", "PS4L", ...); before tavini.
   Without a metafl call it also selects the TAVMET metafile. */
TAV_API void setpag(const char *keyword);
/* Free page size in plot units of 0.1 mm (1..100000 each); before tavini. */
TAV_API void page(int width, int height);
/* Page orientation on the device: "LAND", "PORT", "COMI", "MOVI", "NONE".
   PostScript and PDF turn a page wider than high onto portrait paper unless "NONE". */
TAV_API void pagmod(const char *keyword);
/* How the page is scaled to the device: "DOWN", "FULL" or "NONE". */
TAV_API void sclmod(const char *keyword);
/* Plot scale factor (> 0); also selects the scaling mode "DOWN". */
TAV_API void sclfac(float factor);
/* Hardware page size of PostScript and PDF paper (1..100000 each). */
TAV_API void hwpage(int width, int height);
/* Hardware origin of PostScript output (-100000..100000 each). */
TAV_API void hworig(int x, int y);
/* Shifts every following plot coordinate by (x, y); level 1 only. */
TAV_API void origin(int x, int y);
/* Ends the current page and starts a new one; level 1 only. */
TAV_API void newpag(void);
/* Fills the page with a colour index (0..255). */
TAV_API void pagfll(int colour);
/* Writes a header line: first text, date, time, version and second text, at
   a page corner (position 1..4) horizontally (0) or vertically (1). */
TAV_API void paghdr(const char *first, const char *second, int position, int direction);

/* ---- Devices and colours ---------------------------------------------- */

/* Chooses the output device by keyword ("TAVM", "POST", "PDF", "PNG", ...). */
TAV_API void metafl(const char *keyword);
/* Sets the current colour index (0..255). */
TAV_API void setclr(int colour);
/* Clears the page or screen. */
TAV_API void erase(void);
/* Flushes buffered drawing to the device. */
TAV_API void sendbf(void);
/* PDF option before tavini: pdfmod("OFF"/"ON", "COMP") switches stream compression. */
TAV_API void pdfmod(const char *mode, const char *key);
/* CGM picture name (at most 256 characters) for every following picture;
   levels 0 to 3. */
TAV_API void cgmpic(const char *name);
/* CGM version before tavini: 1 (CALS profile) or 4 (WebCGM, metric scale). */
TAV_API void cgmver(int n);
/* CGM background colour, components 0..1 each; levels 0 to 3. */
TAV_API void cgmbgd(float red, float green, float blue);

/* ---- Included plot files ----------------------------------------------- */

/* Box of incfil: upper left corner (x, y), width w and height h in plot
   units, inside the page. */
TAV_API void filbox(int x, int y, int w, int h);
/* Colours of included files: "ALL" as in the file, "NONE" the current one. */
TAV_API void filclr(const char *mode);
/* Draws a TAVMET or binary CGM plot file into the filbox box (the page
   without one), keeping its aspect ratio. */
TAV_API void incfil(const char *name);

/* ---- Colour tables and colour names ------------------------------------ */

/* Loads a predefined colour table: "SMAL", "RAIN", "SPEC", "GREY", "RRAI",
   "RSPE", "RGRE", "VGA" or "TEMP". */
TAV_API void setvlt(const char *copt);
/* Loads n (1..256) user colours, components 0..1, into entries 0..n-1. */
TAV_API void myvlt(const float *red, const float *green, const float *blue, int n);
/* Sets the colour table entry index (0..255) to an RGB colour (0..1 each). */
TAV_API void setind(int index, float red, float green, float blue);
/* The RGB components (0..1) of the colour table entry index (0..255). */
TAV_API void getind(int index, float *red, float *green, float *blue);
/* Name of the current colour table ("SMALL", "RAIN", ..., "TEMP"). */
TAV_API const char *getvlt(void);
/* Exchanges background and foreground colours in the colour table. */
TAV_API void revscr(void);
/* How X11 windows allocate colour cells: "NONE", "FULL" or "CONT"; before tavini. */
TAV_API void clrmod(const char *copt);
/* Selects a colour by name: "WHIT", "RED", ..., "BLAC", "FORE" or "BACK". */
TAV_API void color(const char *cname);
/* Selects the colour table entry nearest to an RGB colour (0..1 each). */
TAV_API void setrgb(float red, float green, float blue);
/* Converts hue (0..360 degrees), saturation and value (0..1) to RGB. */
TAV_API void hsvrgb(float hue, float saturation, float value, float *red, float *green, float *blue);
/* Converts RGB (0..1 each) to hue (0 <= h < 360), saturation and value. */
TAV_API void rgbhsv(float red, float green, float blue, float *hue, float *saturation, float *value);

/* ---- Image and pixel routines ------------------------------------------ */

/* Opens pixel access to the window or raster (warning 54 when already open). */
TAV_API void imgini(void);
/* Closes pixel access (warning 55 when not open). */
TAV_API void imgfin(void);
/* Writes the colour index of one pixel; a pixel outside is ignored. */
TAV_API void wpixel(int x, int y, int colour);
/* Writes n colour indices to the right of (x, y), clipped to the picture. */
TAV_API void wpxrow(const unsigned char *colours, int x, int y, int n);
/* Writes a w x h block of colour indices (row-major), clipped to the picture. */
TAV_API void wpixls(const unsigned char *colours, int x, int y, int w, int h);
/* Reads the colour index of one pixel (warning 58 outside the picture). */
TAV_API void rpixel(int x, int y, int *colour);
/* Reads n colour indices to the right of (x, y); all must lie inside. */
TAV_API void rpxrow(unsigned char *colours, int x, int y, int n);
/* Reads a w x h block of colour indices (row-major); all must lie inside. */
TAV_API void rpixls(unsigned char *colours, int x, int y, int w, int h);
/* Writes the window or raster to a "!Bitmap" file (the name is versioned as plot files). */
TAV_API void rimage(const char *name);
/* Reads a "!Bitmap" file into the window or raster. */
TAV_API void wimage(const char *name);
/* Position in the picture where wtiff places a TIFF image (pixels). */
TAV_API void tiforg(int x, int y);
/* Part of a TIFF image that wtiff reads: corner (x, y), width w, height h. */
TAV_API void tifwin(int x, int y, int w, int h);

/* ---- PNG, PPM and TIFF image files ------------------------------------ */

/* Writes the window or raster as a PNG file (the name is versioned as plot files). */
TAV_API void rpng(const char *cfile);
/* Writes the window or raster as a binary PPM file (P6). */
TAV_API void rppm(const char *cfile);
/* Writes the PNG image into buf of nmax bytes; returns its size (nmax 0: only the size). */
TAV_API int rbfpng(unsigned char *buf, int nmax);
/* Writes the window or raster as an uncompressed palette TIFF file. */
TAV_API void rtiff(const char *cfile);
/* Reads a TIFF file written by rtiff into the picture and its colour table. */
TAV_API void wtiff(const char *cfile);

/* ---- Graphics windows and screen options ------------------------------ */

/* Opens graphics window n (1..5) during a plot on an X11 window device and
   makes it current (warning 101 when it is open already). */
TAV_API void opnwin(int n);
/* Closes window n (1..5) and selects the device's own window again
   (warning 102 for the own window, 103 for a closed one). */
TAV_API void clswin(int n);
/* Makes open window n (1..5) current, with its own scale (warning 103 when closed). */
TAV_API void selwin(int n);
/* Number of the current graphics window (1..5). */
TAV_API int winid(void);
/* Sets the title of the current window (the first 60 characters are kept). */
TAV_API void wintit(const char *title);
/* Position (x, y >= 0) and size (w, h > 0) in pixels of the windows opened next. */
TAV_API void window(int x, int y, int w, int h);
/* Size in pixels (w, h > 0) of the windows opened next, placed automatically,
   and of raster pictures (default 853 x 603). */
TAV_API void winsiz(int w, int h);
/* winopt(n, "DELA"): the end mode "DELA" keeps the window n seconds. */
TAV_API void winopt(int n, const char *option);
/* What tavfin does with the windows: "FULL" waits for mouse button 2 or 3 and
   closes, "NOER" waits and keeps them, "NONE" keeps them, "NOHO" closes at
   once, "DELA" closes after the delay of winopt. */
TAV_API void winmod(const char *mode);
/* A key that also ends the wait of tavfin: "NONE", "RETU" (Return) or "ESCA" (Escape). */
TAV_API void winkey(const char *key);
/* Drawing into a backing pixmap ("STOR") or straight into the window ("NOST", "AUTO"); before tavini. */
TAV_API void x11mod(const char *mode);
/* Screen background before tavini: "ERAS", "NOER", "REVE" (reversed: a white
   page on windows, raster formats and "PSCL"), "NORE" or "AUTO". */
TAV_API void scrmod(const char *mode);
/* "CONS" or "WIND" (a window application: messages go to the error file); before tavini. */
TAV_API void winapp(const char *kind);
/* Draws into the program's own X window ("WIND"), pixmap ("PIXM") or widget
   ("WIDG") instead of a window of the library; "NONE" forgets them; before tavini. */
TAV_API void setxid(int id, const char *kind);
/* "XWIN" when the default X display can be opened, else "NONE". */
TAV_API const char *getdsp(void);
/* Size of the X screen in pixels; 0, 0 without a display. */
TAV_API void getscr(int *w, int *h);
/* Bits per pixel (default depth) of the X screen; 8 without a display. */
TAV_API int getbpp(void);
/* X id of the current window ("WIND") or of what is drawn into ("PIXM"); -1 for "SCRE" or without a display. */
TAV_API int getxid(const char *kind);
/* Sends a press of mouse button 2 to the current window, which ends a wait for it. */
TAV_API void sendmb(void);

/* ---- Cursor input --------------------------------------------------------- */

/* Units of the positions that the cursor routines return: "PLOT" or "PIXE" (window pixels). */
TAV_API void csruni(const char *units);
/* Waits for a click of mouse button 1 in the current window and returns its position. */
TAV_API void csrpt1(int *x, int *y);
/* Collects up to nmax points clicked with button 1 until button 2 or 3; n
   receives their number, overflow 1 when more were clicked. */
TAV_API void csrpts(int *xs, int *ys, int nmax, int *n, int *overflow);
/* Collects up to nmax points of the pointer path while button 1 is held; n
   and overflow as csrpts. */
TAV_API void csrmov(int *xs, int *ys, int nmax, int *n, int *overflow);

/* ---- Lines, line styles and clipping ---------------------------------- */

/* Draws a line between two plot points (origin shift added, current line style). */
TAV_API void line(int nx, int ny, int nu, int nv);
/* Draws the border of the page (output with the next flush). */
TAV_API void pagera(void);
/* Starts a new polyline at a plot point (origin shift included); no line style. */
TAV_API void xmove(float x, float y);
/* Continues the polyline to a plot point (origin shift included); no line style. */
TAV_API void xdraw(float x, float y);
/* One segment of two-element arrays: xmove(xs[0], ys[0]), then xdraw(xs[1], ys[1]). */
TAV_API void xline(const float *xs, const float *ys);
/* Page x coordinate of an absolute 3-D point projected through the view. */
TAV_API float x3dabs(float x, float y, float z);
/* Page y coordinate of an absolute 3-D point projected through the view. */
TAV_API float y3dabs(float x, float y, float z);
/* Selects the built-in line style n (0 solid ... 7 long dashes). */
TAV_API void lintyp(int n);
/* Sets a user dash pattern of n (1..10) lengths, drawn and skipped in turn. */
TAV_API void myline(const int *lengths, int n);
/* Line width of n (1..32000) plot units; PostScript and PDF draw it themselves. */
TAV_API void linwid(int n);
/* Pen width x (0 < x <= 32000) in plot units, fractional on PostScript and PDF. */
TAV_API void penwid(float x);
/* Line ends: "CUT" (butt), "ROUN" (round) or "LONG" (square, extended by half the width). */
TAV_API void lncap(const char *copt);
/* Line joins: "SHAR" (miter), "ROUN" (round) or "TRUN" (bevel). */
TAV_API void lnjoin(const char *copt);
/* Miter limit x >= 1: the longest miter as a multiple of the line width. */
TAV_API void lnmlt(float x);
/* Line style 0: solid lines. */
TAV_API void solid(void);
/* Line style 1: dotted lines. */
TAV_API void dot(void);
/* Line style 2: dashed lines. */
TAV_API void dash(void);
/* Line style 3: long and short dashes in turn. */
TAV_API void chndsh(void);
/* Line style 4: dots and dashes in turn. */
TAV_API void chndot(void);
/* Line style 5: medium dashes. */
TAV_API void dashm(void);
/* Line style 6: widely spaced dots. */
TAV_API void dotl(void);
/* Line style 7: long dashes. */
TAV_API void dashl(void);
/* Sets a rectangular clipping window: corner (nx, ny), width nw, height nh. */
TAV_API void clpwin(int nx, int ny, int nw, int nh);
/* Clips to the page ("PAGE") or to the current axis system ("AXIS"). */
TAV_API void clpbor(const char *copt);
/* How data plots are clipped: "AUTO", "NONE", "CIRC" or "RECT". */
TAV_API void clpmod(const char *copt);
/* Data plots are not clipped to the axis system (clipping mode NONE). */
TAV_API void noclip(void);

/* ---- Shield regions ----------------------------------------------------- */
/* Shield region: the rectangle with upper left corner (nx, ny), width nw and height nh (>= 1 each). */
TAV_API void shlrec(int nx, int ny, int nw, int nh);
/* Shield region: the rectangle of shlrec turned by angle degrees about its corner. */
TAV_API void shlrct(int nx, int ny, int nw, int nh, float angle);
/* Shield region: the circle about (nx, ny) of radius nr (1..10000). */
TAV_API void shlcir(int nx, int ny, int nr);
/* Shield region: the ellipse about (nx, ny) with semi-axes na, nb (>= 1) turned by angle degrees. */
TAV_API void shlell(int nx, int ny, int na, int nb, float angle);
/* Shield region: the pie sector of radius nr (1..10000) from alpha to beta degrees; a full turn gives a circle. */
TAV_API void shlpie(int nx, int ny, int nr, float alpha, float beta);
/* Shield region: the polygon of n (3..2000) plot points; repeated points are left out. */
TAV_API void shlpol(const float *x, const float *y, int n);
/* Shields of a class ("MESS", "SYMB", "BARS", "PIE", "LEGE"): "ON"/"OFF" automatic regions, "VIS"/"NOVI" switch them, "DELE" removes them, "RESE" both. */
TAV_API void shield(const char *cclass, const char *copt);
/* Removes the shield regions with identifier id; 0 removes every explicit region. */
TAV_API void shldel(int id);
/* Switches the shield region id (every region for 0) "ON" or "OFF". */
TAV_API void shlvis(int id, const char *copt);
/* Removes the n explicit shield regions added last. */
TAV_API void shlres(int n);
/* Number of shield regions in the list. */
TAV_API int shlind(void);

/* ---- Numbers as text --------------------------------------------------- */

/* Characters fcha writes for x with ndig decimals (-1: rounded integer; above 100: warning 2, as 100). */
TAV_API int flen(float x, int ndig);
/* Writes x with ndig decimals into text (flen(x, ndig) + 1 bytes; above 100: warning 2, as 100); returns its length. */
TAV_API int fcha(float x, int ndig, char *text);
/* Writes the decimal text of n into text (at least 12 bytes); returns its length. */
TAV_API int intcha(int n, char *text);
/* Characters of the decimal text of n. */
TAV_API int intlen(int n);
/* Number format of number and nlnumb: "FLOA", "EXP", "FEXP" or "LOG". */
TAV_API void numfmt(const char *keyword);
/* Decimal character ("POIN", "COMM"), digit grouping ("NONE", "SPAC", "POIN",
   "COMM"), sign character ("NONE", "SPAC", "PLUS") and equal-width digits
   ("NOEQ", "EQUA") of numbers drawn with number. */
TAV_API void numode(const char *decimal, const char *grouping, const char *sign, const char *width);
/* Draws x with ndig (-1..100) decimals at (nx, ny) in the format of numfmt, as
   messag draws texts. */
TAV_API void number(float x, int ndig, int nx, int ny);
/* Length in plot units of what number(x, ndig, ...) would draw. */
TAV_API int nlnumb(float x, int ndig);

/* ---- Area fill and shading patterns ----------------------------------- */

/* Draws the outline (unless switched off) of a polygon of n plot points and
   fills it with the current shading pattern. */
TAV_API void areaf(const int *nx, const int *ny, int n);
/* Builds a shading pattern: angle 0..179, type 0..7, density 0..9, cross 0..1. */
TAV_API void mypat(int angle, int type, int density, int cross);
/* Selects shading pattern n: 0..17 predefined (16 solid), larger n a pattern code. */
TAV_API void shdpat(int n);

/* ---- Text helpers ------------------------------------------------------ */

/* Upper-cases the letters a..z of a terminated text in place. */
TAV_API void upstr(char *text);
/* Length of a text without its trailing blanks. */
TAV_API int trmlen(const char *text);

/* ---- Text settings ---------------------------------------------------- */

/* Base alphabet of the following texts: "STAN", "GREE", "MATH", "ITAL",
   "SCRI" or "RUSS". */
TAV_API void basalf(const char *alphabet);
/* Outline fonts are drawn filled from now on. */
TAV_API void shdcha(void);
/* Slant of characters in degrees (-60..60; default 0), tops to the right for
   positive angles. */
TAV_API void chaang(float angle);
/* Extra space between characters as a fraction of the height (default 0). */
TAV_API void chaspc(float x);
/* Width factor of characters (0 < x < 2; default 1). */
TAV_API void chawth(float x);
/* Fixed spacing of characters: each gets a cell of x (> 0) times the fixed
   pitch; reset("FIXS") switches it off. */
TAV_API void fixspc(float x);
/* Thickness of a frame around messag texts (0 none, the default). */
TAV_API void frmess(int n);
/* Inclination of italic and slanted characters in degrees (1..45; default 15). */
TAV_API void iangle(int n);
/* Distance of text lines and frame margins in character heights (default 1.5). */
TAV_API void linesp(float x);
/* Shift of exponents and indices as a fraction of the height (default 0.6). */
TAV_API void setbas(float x);
/* Size of exponents and indices as a fraction of the height (default 0.8). */
TAV_API void setexp(float x);
/* Formula mode of texts: "ON" or "OFF" (the default). */
TAV_API void texmod(const char *mode);
/* Formula options: value "ON" or "OFF" of option "LIMI" (limits above and
   below operators) or "ITAL" (italic letters); both on by default. */
TAV_API void texopt(const char *value, const char *option);
/* Justification of messag texts at their point: "LEFT", "CENT" or "RIGH". */
TAV_API void txtjus(const char *mode);

/* ---- Accents and mixed alphabets ------------------------------------------ */

/* Shift character (the first character of character) of an accent group:
   "GERM", "DANI", "SPAN", "FREN", "ACUT", "GRAV" or "CIRC". In texts the
   shift character and a letter of its group give the accented letter, a
   doubled one the character itself. */
TAV_API void eushft(const char *group, const char *character);
/* Mixed alphabet slot k (1..6): the first characters of start and end switch
   to alphabet "STAN", "GREE", "MATH", "ITAL", "SCRI", "RUSS" or "INST"
   (instructions) and back within a text. */
TAV_API void smxalf(const char *alphabet, const char *start, const char *end, int k);
/* The first slot (1..6) of an alphabet and its start and end characters as
   one-character texts (2 bytes each); 0 and blanks when none has it. */
TAV_API int gmxalf(const char *alphabet, char *start, char *end);
/* Exponent, index and reset characters act in the following texts. */
TAV_API void mixalf(void);
/* Control character (the first character of character) of function "EXP",
   "IND", "RES", "LEG" or "TEX" (defaults "[", "]", "$", "/", backslash). */
TAV_API void setmix(const char *character, const char *function);
/* Exponent, index and reset characters become "^", "_" and "%". */
TAV_API void newmix(void);

/* ---- Hardware fonts ---------------------------------------------------- */

/* One of the 35 standard PostScript fonts ("Times-Roman", "Helvetica", ...;
   any case) for the characters of alphabet 1 on PostScript and PDF; an
   unknown name is reported and Times-Roman is used. */
TAV_API void psfont(const char *name);
/* An X11 font for the characters of alphabet 1 in windows: the font name up
   to the pixel size ("-*-Times-Bold-R-Normal-") and its ending
   ("-*-*-*-*-iso8859-1", or "STAN" for it). */
TAV_API void x11fnt(const char *name, const char *ending);
/* Windows fonts are not available; always a warning. */
TAV_API void winfnt(void);
/* The hardware font of the device: Times-Bold in windows, Times-Roman on
   PostScript and PDF, the complex vector font elsewhere. */
TAV_API void hwfont(void);

/* ---- Vector fonts ------------------------------------------------------ */

/* Default alphabet: strokes on a 6 x 7 grid, fixed pitch (the initial font). */
TAV_API void tavalf(void);
/* Complex stroked font: serif roman with all accented letters, complex italic. */
TAV_API void complx(void);
/* Simplex stroked font: single-stroke roman and Greek. */
TAV_API void simplx(void);
/* Duplex stroked font: double-stroke roman. */
TAV_API void duplx(void);
/* Triplex stroked font: triple-stroke serif roman. */
TAV_API void triplx(void);
/* Gothic stroked font: gothic roman, italic and script parts. */
TAV_API void gothic(void);
/* Filled sans-serif font; interiors are filled while shdcha is on. */
TAV_API void helve(void);
/* Filled bold sans-serif font. */
TAV_API void helves(void);
/* Filled italic sans-serif font. */
TAV_API void helvet(void);
/* Filled serif font. */
TAV_API void serif(void);

/* ---- Text output ------------------------------------------------------- */

/* Draws a text with its upper left corner at the plot point (nx, ny) in the
   current height, angle and justification; (999, 999) continues after the
   previous text. */
TAV_API void messag(const char *text, int nx, int ny);
/* Length of a text in plot units as messag would draw it; draws nothing. */
TAV_API int nlmess(const char *text);
/* Character height in plot units (1..10000; default 36). */
TAV_API void height(int n);
/* Text angle in degrees, counter-clockwise (default 0). */
TAV_API void angle(int n);

/* ---- Plot symbols ------------------------------------------------------ */

/* Draws plot symbol n (0..21) centred at the plot point (x, y); a centre off
   the page is reported and the symbol is drawn all the same. */
TAV_API void symbol(int n, int x, int y);
/* Size of plot symbols in plot units (1..10000; default 36). */
TAV_API void hsymbl(int n);
/* Rotation of plot symbols in degrees, counter-clockwise (default 0). */
TAV_API void symrot(float angle);

/* ---- Axis-system settings --------------------------------------------- */
/* Settings for the following axis systems. An axes argument names axes by
   the letters X, Y and Z among its first three characters ("X", "XY",
   "XYZ"); the label routines also take "BAR", "PIE" or "CON" for the labels
   of bar graphs, pie charts and contour lines. */

/* Axis lengths in plot units (2..page size); level 1 only. */
TAV_API void axslen(int nx, int ny);
/* Lower left corner of the axis system (0..page size); level 1 only. */
TAV_API void axspos(int nx, int ny);
/* Places a crossed axis system by the page point of its origin; level 1 only. */
TAV_API void axsorg(int nx, int ny);
/* Rectangular ("RECT") or crossed ("CROS") axis systems. */
TAV_API void axstyp(const char *type);
/* Linear ("LIN") or logarithmic ("LOG") scaling of the named axes. */
TAV_API void axsscl(const char *type, const char *axes);
/* The same as axsscl. */
TAV_API void scale(const char *type, const char *axes);
/* Centres the next axis system with its labels, names and titles on the page. */
TAV_API void center(void);
/* Thickness of the frame around the axis area (0 none, negative inwards; default 1). */
TAV_API void frame(int n);
/* Margin of the axis clipping window outside the axis area (default -1). */
TAV_API void grace(int n);
/* The following axis systems are scaled but not drawn. */
TAV_API void nograf(void);
/* Only the lower X and the left Y axis are drawn. */
TAV_API void ax2grf(void);
/* Colour filled into the axis area (-1: none, the default). */
TAV_API void axsbgd(int n);
/* What the bottom, left, top and right axes draw: "NONE", "LINE", "TICK",
   "LABE" or "NAME"; level 1 only. */
TAV_API void setgrf(const char *bottom, const char *left, const char *top, const char *right);
/* Colour (-1..255) of the "LINE", "TICK", "LABE", "NAME" or "ALL" parts of the named axes. */
TAV_API void axclrs(int n, const char *part, const char *axes);
/* The lines of the named axes are not drawn. */
TAV_API void noline(const char *axes);
/* Ticks between labels (0..1000; default 2). */
TAV_API void ticks(int n, const char *axes);
/* Lengths of major and minor ticks (1..10000 each; default 24 and 16). */
TAV_API void ticlen(int major, int minor);
/* Ticks on the label side ("LABE"), the other side ("REVE") or across the axis ("CENT"). */
TAV_API void ticpos(const char *pos, const char *axes);
/* Ticks between decades of logarithmic axes: "AUTO" or "FULL". */
TAV_API void logtic(const char *mode);
/* Values of 0 and below on logarithmic axes are drawn at x (> 0). */
TAV_API void neglog(float x);
/* Label type: "NONE", "FLOA", "EXP", "LOG", "CLOG", "ELOG", "MAP", "DMAP",
   "LMAP", "TIME", "HOUR", "SECO", "MYLA", "FEXP" or "DATE"; for "BAR", "PIE"
   and "CON" the labels of bars, pies and contours. */
TAV_API void labels(const char *type, const char *axes);
/* Decimals of labels (-1..100, -1: integers; default 1); also "BAR", "PIE",
   "PER" (pie percentages), "DAT" (pie data) and "CON". */
TAV_API void labdig(int n, const char *axes);
/* The same as labdig. */
TAV_API void digits(int n, const char *axes);
/* Integer labels on all axes. */
TAV_API void intax(void);
/* Distance between labels and ticks (default 24); "CON": between contour labels (1..10000). */
TAV_API void labdis(int n, const char *axes);
/* Label justification: "AUTO", "LEFT", "RIGH", "OUTW" or "INWA". */
TAV_API void labjus(const char *mode, const char *axes);
/* Labels at ticks ("TICK"), between them ("CENT") or shifted ("SHIF"); also
   "BAR" and "PIE" positions. */
TAV_API void labpos(const char *pos, const char *axes);
/* Horizontal ("HORI") or vertical ("VERT") labels; "PIE": the label box. */
TAV_API void labtyp(const char *type, const char *axes);
/* Colour (-1..255) of the labels of "BAR", "PIE" or "CON". */
TAV_API void labclr(int n, const char *object);
/* Which end labels are drawn: "NONE", "NOFI", "NOLA", "NOEN", "ENDS", "FIRS" or "LAST". */
TAV_API void axends(const char *mode, const char *axes);
/* Text (at most 16 characters) of user label n (1..20) of the named axes. */
TAV_API void mylab(const char *text, int n, const char *axes);
/* User labels (MYLA) are right-justified. */
TAV_API void rgtlab(void);
/* Time labels with colons ("hh:mm"). */
TAV_API void timopt(void);
/* Date labels (DATE) of the named axes: key "YEAR" ("FULL", "SHOR", "NONE"), "DAY"
   ("NAME", "SHOR", "NONE", "FULL", "LONG"), "MONT" (the same and "TINY"), "LANG"
   ("ENGL", "GERM"), "FORM" ("DMY", "DYM", "MDY", "MYD", "YDM", "YMD"), "SEP" (the
   first character of value), "CASE" ("NONE", "UPPE") or "STEP" ("DAYS", "MONT",
   "QUAR", "HALF", "YEAR", "DMON": one label per calendar step). */
TAV_API void labmod(const char *key, const char *value, const char *axes);
/* Extra ticks of date axes: "NONE", "DAYS", "MONT", "QUAR", "HALF", "YEAR" or "DMON". */
TAV_API void ticmod(const char *mode, const char *axes);

/* ---- Axis names and titles -------------------------------------------- */

/* Name (at most 132 characters) of the named axes. */
TAV_API void name(const char *text, const char *axes);
/* Distance between the labels and the name of the named axes (default 30). */
TAV_API void namdis(int n, const char *axes);
/* Names centred ("CENT"), at the start ("LEFT") or the end ("RIGH") of the axes. */
TAV_API void namjus(const char *mode, const char *axes);
/* Character height of axis names (1..10000; default 36). */
TAV_API void hname(int n);
/* Names of right Y axes read upwards like those of left Y axes. */
TAV_API void rvynam(void);
/* Title line n (1..4; -4..-1 underlined) of at most 132 characters. */
TAV_API void titlin(const char *text, int n);
/* Title lines centred ("CENT"), left ("LEFT") or right ("RIGH") over the axis system. */
TAV_API void titjus(const char *mode);
/* Title lines start at the left edge of the axis system. */
TAV_API void lfttit(void);
/* Title lines above ("ABOV") or below ("BELO") the axis system. */
TAV_API void titpos(const char *mode);
/* Character height of titles (1..10000; default the current height). */
TAV_API void htitle(int n);
/* Shifts the title lines up by n plot units. */
TAV_API void vkytit(int n);

/* ---- 2-D axis systems -------------------------------------------------- */

/* Opens a 2-D axis system (level 1 -> 2) and draws its axes, labels, names
   and frame: lower end, upper end, first label and label step of X, then of
   Y (exponents of ten on logarithmic axes). */
TAV_API void graf(float xa, float xe, float xorg, float xstep, float ya, float ye, float yorg, float ystep);
/* Automatic scaling of the following axis systems from the range of the n
   finite values: "X", "XY", "XYZ", ... for the axes named, "XAXIS", "YAXIS",
   "ZAXIS" for one axis; "XRESET", "YRESET", "ZRESET" and "RESET" switch it off;
   level 1 only. The scaling also sets the label decimals, the time label form
   and the date label step of the axis (calendar ticks off), which stay for
   later axis systems. */
TAV_API void setscl(const float *values, int n, const char *axes);
/* Closes the axis system (level -> 1); the scaling stays for the transforms. */
TAV_API void endgrf(void);
/* Plot x of a user x, rounded; limited to +-1,000,000 (NaN gives -1,000,000). */
TAV_API int nxposn(float x);
/* Plot y of a user y, rounded; limited to +-1,000,000 (NaN gives -1,000,000). */
TAV_API int nyposn(float y);
/* Plot x of a user x, unrounded; limited to +-1,000,000 (NaN stays NaN). */
TAV_API float xposn(float x);
/* Plot y of a user y, unrounded; limited to +-1,000,000 (NaN stays NaN). */
TAV_API float yposn(float y);
/* Converts n user points in place to plot coordinates as xposn and yposn do. */
TAV_API void trfrel(float *x, float *y, int n);
/* User x of a plot x (origin shift not counted); level 2 or 3. */
TAV_API float xinvrs(int nx);
/* User y of a plot y (origin shift not counted); level 2 or 3. */
TAV_API float yinvrs(int ny);
/* Starts a polyline at a user point (current line style). */
TAV_API void rlstrt(float x, float y);
/* Continues the polyline to a user point (current line style). */
TAV_API void rlconn(float x, float y);
/* Draws the title lines above or below the axis system; level 2 or 3. */
TAV_API void title(void);

/* ---- Maps ---------------------------------------------------------------- */

/* Selects the map projection of the next grafmp: "CYLI" (plain degrees),
   "MERC", "EXAC", "CORR", "UTM", "OBLI", "EQUA" (cylindrical), "MOLL", "AITO",
   "HAMM", "WINK", "SANS", "ELLI" (elliptical), "CONF", "ALBE", "POLY", "CONI"
   (conical), "GNOM", "ORTH", "STER", "AZIM", "LAMB" (azimuthal); level 1 only. */
TAV_API void projct(const char *keyword);
/* Centre of wide azimuthal maps: longitude -180.1..180.1, latitude
   -90.1..90.1; level 1 only. */
TAV_API void mappol(float lon, float lat);
/* Standard parallels of the next conical map, both in one hemisphere;
   level 1 only. */
TAV_API void mapref(float lower, float upper);
/* Angular radius (0 < angle <= 90 degrees) of wide azimuthal maps; level 1
   only. */
TAV_API void mapsph(float angle);
/* Opens a map axis system (level 1 -> 2) in degrees of longitude (X) and
   latitude (Y) for the projection of projct and draws its axes with labels
   where meridians and parallels meet the frame, or a circular frame. */
TAV_API void grafmp(float xa, float xe, float xorg, float xstep, float ya, float ye, float yorg, float ystep);
/* Plot coordinates of a longitude and latitude in the current map system. */
TAV_API void pos2pt(float x, float y, float *xp, float *yp);
/* The plot x of pos2pt. */
TAV_API float x2dpos(float x, float y);
/* The plot y of pos2pt. */
TAV_API float y2dpos(float x, float y);
/* Draws a map X axis from a to e at plot height ny, ticks and labels where
   the meridians meet it; ndir 1 puts them above; level 2 or 3. */
TAV_API void xaxmap(float a, float e, float org, float step, const char *cname, int ndir, int ny);
/* Draws a map Y axis from a to e at plot x nx, ticks and labels where the
   parallels meet it; ndir 1 puts them left; level 2 or 3. */
TAV_API void yaxmap(float a, float e, float org, float step, const char *cname, int ndir, int nx);
/* Grid of meridians every X label step / ixgrd and parallels every Y label
   step / iygrd (none for 0 or less); level 2 or 3. */
TAV_API void gridmp(int ixgrd, int iygrd);
/* Draws n longitude/latitude points as a map curve with the attributes of
   curve; level 2 or 3. */
TAV_API void curvmp(const float *xray, const float *yray, int n);
/* Map lines "STRA" (straight in the plot) or "INTE" (in steps of about one
   degree along the projection, the default). */
TAV_API void mapmod(const char *mode);

/* Coasts ("COAS"), borders ("POLI") or both ("ALL") of one continent ("ASIA",
   "AUST", "EURO", "NORT", "SOUT", "AFRI", "ANTA") or of all ("ALL") from the
   installed map data; level 2 or 3. */
TAV_API void map(const char *continent, const char *what);
/* Outlines (arealx) and/or fills (current pattern) the continent or lake
   polygons "ALL", "ANTA", "AFRI", "EURA", "AUST", "EURO", "NORT", "SOUT",
   "LAKE" of the installed map data; level 2 or 3. */
TAV_API void shdmap(const char *part);
/* Fills the n European countries inray[i] (1 Austria .. 32 United Kingdom,
   alphabetical EU, EFTA and UK states) with pattern ipray[i] and colour
   icray[i], each a legend entry; level 2 or 3. */
TAV_API void shdeur(const int *inray, const int *ipray, const int *icray, int n);
/* Coastlines of the whole map from the base of mapbas; level 2 or 3. */
TAV_API void world(void);
/* Coastline base of world: "TAVR" (the library's own files, default),
   "GSHL", "GSHI", "GSHH", "GSHF" (GSHHS files of 36-byte record headers). */
TAV_API void mapbas(const char *keyword);
/* Levels of GSHHS records that world draws: "ALL", "LAND" (1), "LAKE" (2). */
TAV_API void maplev(const char *keyword);
/* Grid lines at the ticks: nx per X label interval, ny per Y label interval;
   level 2 or 3. */
TAV_API void grid(int nx, int ny);

/* ---- Curves ------------------------------------------------------------ */

/* Plots n user points in the current axis system as lines in the mode of
   polcrv, with symbols by incmrk, thickness, gaps and attribute cycling;
   level 2 or 3. */
TAV_API void curve(const float *x, const float *y, int n);

/* Draws the contour line of level zlev of the function z[i * ny + j] on the
   grid x[0..nx-1] by y[0..ny-1] (nx, ny >= 2) in the current axis system,
   with labels in gaps when labels(..., "CON") asks for them; level 2 or 3. */
TAV_API void contur(const float *x, int nx, const float *y, int ny, const float *z, float zlev);
/* Draws the n user points of a curve as a contour line of level zlev, with
   labels like contur; level 2 or 3. */
TAV_API void concrv(const float *x, const float *y, int n, float zlev);
/* Contours the n x m matrix z[i * m + j] on an even grid over the axis range
   (or the range of sursze after its user range is set); level 2 or 3. */
TAV_API void conmat(const float *z, int n, int m, float zlev);
/* The contour lines of level zlev as points: all points in xpts/ypts (at
   most maxpts), the points of each line in nptray (at most maxray lines,
   further lines counted to the last), the number of lines in nlins;
   warning 101 once for each overflow; levels 0 to 3, draws nothing. */
TAV_API void conpts(const float *x, int nx, const float *y, int ny, const float *z, float zlev, float *xpts,
                    float *ypts, int maxpts, int *nptray, int maxray, int *nlins);
/* Fills the bands between the nlev (>= 1) levels zlev of z[i * ny + j] with
   the colours of the levels (shdmod(..., "CONT") chooses CELL or POLY; CELL
   needs increasing levels); level 2 or 3. */
TAV_API void conshd(const float *x, int nx, const float *y, int ny, const float *z, const float *zlev, int nlev);
/* User colours of the levels of shaded contours: n (0..256) colour numbers
   (low bytes); 0 returns to the colour scale. */
TAV_API void conclr(const int *colours, int n);
/* Angle tolerance in degrees (0..360, default 5) of the straight stretches
   that take contour labels. */
TAV_API void conang(float angle);
/* Space on each side of a contour label as a factor of the character
   height (>= 0, default 0.5). */
TAV_API void congap(float gap);
/* Margin of contour label gaps as a factor of the gap (>= 0, default 0.5)
   and the longest path per straight distance of a label stretch (> 1,
   default 1.5). */
TAV_API void conmod(float factor, float ratio);
/* Text of user contour labels (labels("CONL", "CON")), at most 20
   characters. */
TAV_API void conlab(const char *text);
/* Draws the contour line of level zlev through ntri triangles (1-based
   vertex numbers i1, i2, i3 into n points (x, y, z)), one segment per
   triangle; level 2 or 3. */
TAV_API void contri(const float *x, const float *y, const float *z, int n, const int *i1, const int *i2,
                    const int *i3, int ntri, float zlev);
/* Delaunay triangulation of n (>= 3) points: up to nmax (>= 2n + 1)
   counter-clockwise triangles of 1-based point numbers in i1, i2, i3;
   returns their number (0 after a warning). Repeated points count once;
   levels 0 to 3. */
TAV_API int triang(const float *x, const float *y, int n, int *i1, int *i2, int *i3, int nmax);
/* Shading method: "FLAT" or "SMOO" for "SURF" (shaded surfaces; with "SMOO"
   they give warning 40 and draw nothing on devices other than windows and
   raster formats), "CELL" or "POLY" for "CONT" (shaded contours); levels 1 to 3. */
TAV_API void shdmod(const char *method, const char *what);
/* Z range of the colour scale of shaded contours and surfaces (zmin !=
   zmax); levels 1 to 3. */
TAV_API void zscale(float zmin, float zmax);
/* Fills the area between two curves (na + nb points, 3..2000) with the
   current shading pattern and takes the next one of the pattern cycle;
   level 2 or 3. */
TAV_API void shdcrv(const float *xa, const float *ya, int na, const float *xb, const float *yb, int nb);
/* Advances the attribute cycle of curves (colour, line style, symbol, legend
   entry); nothing while the current attributes are still unused. */
TAV_API void chnatt(void);
/* Symbols of curves: 0 lines only, n > 0 lines and a symbol at every n-th
   point, n < 0 symbols only at every (-n)-th point. */
TAV_API void incmrk(int n);
/* Symbol (0..21) of the next curve. */
TAV_API void marker(int n);
/* Parallel strokes of curves (1..10000; default 1). */
TAV_API void thkcrv(int n);
/* How curves join their points: "LINE", "STEP", "BARS", "SPLI", "PSPL",
   "STEM" or "STAI". */
TAV_API void polcrv(const char *mode);
/* What changes from one curve to the next: "NONE", "COLO", "LINE" or "BOTH". */
TAV_API void chncrv(const char *mode);
/* Curves drawn with the same attributes before the cycle advances (1..32000). */
TAV_API void inccrv(int n);
/* Curves break where x grows by more than x from one point to the next. */
TAV_API void gapcrv(float x);
/* Points outside the scaling of the axis system are not reported. */
TAV_API void nochek(void);
/* Width of BARS: > 0 a fraction of the x spacing of the first two points,
   <= 0 its magnitude is the width in plot units (default 0.75). */
TAV_API void barwth(float x);
/* Line style (0..7) of entry i (1..30) of the line style cycle. */
TAV_API void lincyc(int i, int style);
/* Colour of entry i (1..30) of the colour cycle, within the colour table. */
TAV_API void clrcyc(int i, int colour);
/* Shading pattern (0..180000) of entry i (1..30) of the pattern cycle of shdcrv. */
TAV_API void patcyc(int i, int pattern);
/* Spline order (2..10; 3 gives cubic splines) and number of points (5..30000)
   of SPLI and PSPL curves and of spline. */
TAV_API void splmod(int order, int points);

/* ---- Legends ----------------------------------------------------------- */

/* Starts a legend of nlin (1..30) entries of nmaxln (1..80) characters in the
   caller's buffer cbuf (at least nlin x nmaxln bytes, kept by the caller). */
TAV_API void legini(char *cbuf, int nlin, int nmaxln);
/* Copies a text (at most nmaxln characters without trailing blanks) into
   entry ilin of the legend buffer, padded with blanks. */
TAV_API void leglin(char *cbuf, const char *cstr, int ilin);
/* Legend title (at most 20 characters; default "Legende"); a blank title has
   no title line. */
TAV_API void legtit(const char *cstr);
/* Places the legend with its upper left corner at the plot point (nx, ny)
   instead of a standard place. */
TAV_API void legpos(int nx, int ny);
/* Legend sample length (>= 0, 0 no samples), margin (> 0) and spacing of the
   lines of one entry (> 0), in character heights and line spacings. */
TAV_API void legopt(float xf1, float xf2, float xf3);
/* Sets entry ilin (1..30) of the legend: line style (-1..7, -1 none), strokes
   (>= 1), symbol (-1..21), colour (-1..255, -1 the current one) and shading
   pattern (-1 a line or symbol sample); afterwards only such entries get
   samples. */
TAV_API void legpat(int ityp, int ithk, int isym, int iclr, int ipat, int ilin);
/* Legend texts are drawn in the colours of their entries. */
TAV_API void legclr(void);
/* Legend entries are split into lines at the legend control character of
   setmix (default "/"). */
TAV_API void mixleg(void);
/* Draws the legend of the buffer cbuf at standard place ncor (1..8: page
   lower left, lower right, upper right, upper left, then the same corners of
   the axis system) or at the legpos position; level 2 or 3. */
TAV_API void legend(const char *cbuf, int ncor);
/* Width of the legend of the buffer cbuf in plot units (0 before legini). */
TAV_API int nxlegn(const char *cbuf);
/* Height of the legend of the buffer cbuf in plot units (0 before legini). */
TAV_API int nylegn(const char *cbuf);

/* ---- Figures in plot coordinates ------------------------------------- */

/* Circle of radius nr about the plot point (nx, ny): outlined, filled with the current shading pattern. */
TAV_API void circle(int nx, int ny, int nr);
/* Ellipse with semi-axes na (x) and nb (y) about (nx, ny). */
TAV_API void ellips(int nx, int ny, int na, int nb);
/* Arc of an ellipse from alpha to beta degrees, the ellipse turned by theta degrees. */
TAV_API void arcell(int nx, int ny, int na, int nb, int alpha, int beta, int theta);
/* Pie sector of radius nr from alpha to beta degrees, closed through the centre. */
TAV_API void pie(int nx, int ny, int nr, int alpha, int beta);
/* Rectangle with the upper left corner (nx, ny), nw x nh plot units (not 0; negative sizes extend left or up). */
TAV_API void rectan(int nx, int ny, int nw, int nh);
/* Rectangle (sizes 1..32000) with corners rounded by k (0 square .. 9 half the shorter side). */
TAV_API void rndrec(int nx, int ny, int nw, int nh, int k);
/* Arrow from (nx1, ny1) to (nx2, ny2); code abcd: width a, length b, form c (0..3), heads d (0..3). */
TAV_API void vector(int nx1, int ny1, int nx2, int ny2, int code);
/* Starts a polyline at a plot point. */
TAV_API void strtpt(float x, float y);
/* Continues the polyline to a plot point. */
TAV_API void connpt(float x, float y);
/* Chord length of circles, ellipses and arcs (1..10000 plot units; default 10). */
TAV_API void circsp(int n);
/* Figures and areas are no longer outlined, only filled. */
TAV_API void noarln(void);

/* ---- Grids and stand-alone axes --------------------------------------- */

/* A polar grid about the user origin: nrad circles per X label step out to
   the X end farther from the origin, and nang rays; linear axes only. */
TAV_API void grdpol(int nrad, int nang);
/* A frame of the frame thickness around the axis area. */
TAV_API void box2d(void);
/* Lines through the user origin: both, the horizontal (y = 0), the vertical
   (x = 0) one, where the axis range holds the origin. */
TAV_API void axgit(void);
TAV_API void xaxgit(void);
TAV_API void yaxgit(void);
/* Axes with ticks only through the user origin: both, the X, the Y axis. */
TAV_API void cross(void);
TAV_API void xcross(void);
TAV_API void ycross(void);
/* A linear X axis of length plot units from (x, y) to the right: scaling a..e,
   first label or, step; side 0 ticks and labels below, 1 above. */
TAV_API void xaxis(float a, float e, float or_, float step, int length, const char *name, int side, int x, int y);
/* The same, logarithmic: a, e, or and step are exponents of ten. */
TAV_API void xaxlg(float a, float e, float or_, float step, int length, const char *name, int side, int x, int y);
/* A linear Y axis from (x, y) upwards; side 0 ticks and labels right, 1 left. */
TAV_API void yaxis(float a, float e, float or_, float step, int length, const char *name, int side, int x, int y);
/* The same, logarithmic. */
TAV_API void yaxlg(float a, float e, float or_, float step, int length, const char *name, int side, int x, int y);

/* ---- Figures in user coordinates -------------------------------------- */

/* A line between two user points (dash pattern and thickness apply). */
TAV_API void rline(float x1, float y1, float x2, float y2);
/* An elliptic arc about a user point: radii a along X, b along Y in user
   units, angles and the turn in degrees. */
TAV_API void rlarc(float xm, float ym, float a, float b, int alpha, int beta, int theta);
/* A circle about a user point, its radius r measured along X. */
TAV_API void rlcirc(float xm, float ym, float r);
/* An ellipse about a user point with radii a along X and b along Y. */
TAV_API void rlell(float xm, float ym, float a, float b);
/* A pie sector about a user point, radius r along X, from alpha to beta. */
TAV_API void rlpie(float xm, float ym, float r, int alpha, int beta);
/* A rectangle with the upper left corner (x, y) and width w and height h in
   user units (negative sizes extend left or up). */
TAV_API void rlrec(float x, float y, float w, float h);
/* A rectangle with rounded corners (roundness k 0..9) in user units. */
TAV_API void rlrnd(float x, float y, float w, float h, int k);
/* An arrow between two user points with the arrow code of vector. */
TAV_API void rlvec(float x1, float y1, float x2, float y2, int code);
/* A polygon of n (2..2000) user points, outlined and filled as areaf does. */
TAV_API void rlarea(const float *x, const float *y, int n);
/* Plot symbol n (0..21) at a user point. */
TAV_API void rlsymb(int n, float x, float y);
/* A text at a user point; 999, 999 continues after the last text. */
TAV_API void rlmess(const char *text, float x, float y);
/* A number at a user point, as number draws it; 999, 999 continues. */
TAV_API void rlnumb(float value, int ndig, float x, float y);
/* n arrows from (x1, y1) to (x2, y2) in user coordinates with one code. */
TAV_API void field(const float *x1, const float *y1, const float *x2, const float *y2, int n, int code);

/* ---- Sectors ----------------------------------------------------------- */

/* Fills the annulus sector about the plot point (nx, ny) between radii nr1
   and nr2 from alpha to beta degrees with colour ncol (0..255). */
TAV_API void sector(int nx, int ny, int nr1, int nr2, float alpha, float beta, int ncol);
/* The same about a user point, radii r1 and r2 measured along X. */
TAV_API void rlsec(float xm, float ym, float r1, float r2, float alpha, float beta, int ncol);

/* ---- Bar graphs -------------------------------------------------------- */

/* Draws n (1..32000) bars at the positions x from y1 to y2 in the axis system (level 2 or 3); TICK and AXIS write into x and y1. */
TAV_API void bars(float *x, float *y1, float *y2, int n);
/* n (1..30) bar sets side by side at each position, gap > 0 a fraction of a bar's width, <= 0 plot units. */
TAV_API void bargrp(int n, float gap);
/* Bar positions and starts: "NONE" from the arrays, "TICK" at the main ticks, "AXIS" starts at the axis start, "BOTH". */
TAV_API void barpos(const char *keyword);
/* Colour of bar borders (-1..255; -1 no borders on flat bars). */
TAV_API void barbor(int colour);
/* Colours of the front, side and top faces of bars (-1..255; -1 the current colour). */
TAV_API void barclr(int front, int side, int top);
/* Bar width "FIXE" from the first two positions or "VARI" per bar from its neighbours; option "WIDT". */
TAV_API void barmod(const char *mode, const char *option);
/* Depth in plot units (below 0: the bar width) and angle in degrees of 3-D bars. */
TAV_API void baropt(float depth, float angle);
/* Bar type: "VERT", "HORI", "3DVE" or "3DHO". */
TAV_API void bartyp(const char *keyword);
/* Sets the label box flag of bars; it has no effect on drawing. */
TAV_API void chabox(void);

/* ---- Pie charts -------------------------------------------------------- */

/* Draws a pie chart of the nseg values xray (level 1 only) in an axis system of its own, with nlin text lines per segment from the legend buffer cbuf; leaves level 2 for endgrf. */
TAV_API void piegrf(const char *cbuf, int nlin, const float *xray, int nseg);
/* Called by piegrf before each segment is drawn with its number, value and percentage; may change the radius, offset, offset angle, label shift and the draw flags of segment and label through the pointers, which are valid only during the call. Does nothing; a program replaces it by defining a routine of this name. */
TAV_API void usrpie(int iseg, float xdat, float xper, int *nrad, int *noff, float *angle, int *nvy, int *idrw, int *iann);
/* Attributes that change from one pie segment to the next: "NONE", "COLO", "PATT" or "BOTH". */
TAV_API void chnpie(const char *keyword);
/* Colours of the first n (0..30) pie segments c1 and of their 3-D side walls c2 (-1..255; -1 the current colour, the segment colour for walls). */
TAV_API void pieclr(const int *c1, const int *c2, int n);
/* Colour of pie segment borders (-1..255; -1 no border pass on flat pies). */
TAV_API void piebor(int colour);
/* Every pie segment is moved out by 8 % of the radius. */
TAV_API void pieexp(void);
/* Text (at most 20 characters) before ("LEFT") or after ("RIGH") the numbers of pie labels. */
TAV_API void pielab(const char *cstr, const char *keyword);
/* Thickness of 3-D pies as a factor of the radius (> 0) and their view angle in degrees (0 < angle <= 90). */
TAV_API void pieopt(float xf, float angle);
/* Pie type: "2D" or "3D" with a side wall. */
TAV_API void pietyp(const char *keyword);
/* Arrow code (0..9999) and form of the vectors of outside pie labels: "BROK", "STRA" or "NONE". */
TAV_API void pievec(int ivec, const char *keyword);

/* ---- Colour axis systems and colour plots ----------------------------- */

/* Opens a colour axis system: the X/Y axes of graf plus a Z scale of
   colours shown by a colour bar right of the axes; level 1 only. */
TAV_API void graf3(float xa, float xe, float xorg, float xstp, float ya, float ye, float yorg, float ystp, float za,
                   float ze, float zorg, float zstp);
/* The colour index of a Z value in the open colour axis system; values
   outside the range (and NaN) get the out-of-range colours. */
TAV_API int nzposn(float z);
/* A linear colour bar of length plot units at (x, y) (lower left corner),
   vertical (direction 0) or horizontal (1), with its axis on side. */
TAV_API void zaxis(float za, float ze, float zorg, float zstp, int length, const char *name, int side, int direction,
                   int x, int y);
/* A logarithmic colour bar as zaxis; the values are exponents of ten. */
TAV_API void zaxlg(float za, float ze, float zorg, float zstp, int length, const char *name, int side, int direction,
                   int x, int y);
/* Axis lengths of X and Y (as axslen) and of the Z colour bar (2..page
   height); level 1 only. */
TAV_API void ax3len(int nx, int ny, int nz);
/* First and last colour of the colour scale, within the colour table,
   first <= last. */
TAV_API void colran(int first, int last);
/* Decades of logarithmic colour bars: "NONE", "FIRS" or "BOTH" ends widened. */
TAV_API void expzlb(const char *mode);
/* The following colour axis systems have no colour bar. */
TAV_API void nobar(void);
/* Shifts the colour bar right by n plot units. */
TAV_API void vkxbar(int n);
/* Shifts the colour bar up by n plot units. */
TAV_API void vkybar(int n);
/* Width of colour bars (0..10000 plot units; default 85). */
TAV_API void widbar(int n);
/* The first and last colour of the colour scale. */
TAV_API void getran(int *first, int *last);
/* The width of colour bars. */
TAV_API int getwid(void);
/* User range of matrix grids for crvmat and the contour and surface
   routines; equal ends give warning 10. */
TAV_API void sursze(float xa, float xe, float ya, float ye);
/* Coloured rectangles at n user points with the colours of their z values;
   level 3. */
TAV_API void curve3(const float *x, const float *y, const float *z, int n);
/* curve3 with one y value for every point. */
TAV_API void curvx3(const float *x, float y, const float *z, int n);
/* curve3 with one x value for every point. */
TAV_API void curvy3(float x, const float *y, const float *z, int n);
/* A matrix z[i * ny + j] (nx, ny >= 2) as coloured rectangles, bilinearly
   interpolated at ixpts x iypts sub-points per cell; level 3. */
TAV_API void crvmat(const float *z, int nx, int ny, int ixpts, int iypts);
/* ntri triangles (1-based vertex numbers i1, i2, i3 into n points), each
   filled in the colour of its mean z value; level 3. */
TAV_API void crvtri(const float *x, const float *y, const float *z, int n, const int *i1, const int *i2,
                    const int *i3, int ntri);
/* A filled rectangle of nb x nh plot units centred at the plot point. */
TAV_API void point(int nx, int ny, int nb, int nh, int colour);
/* point at a user point, clipped to the axis system; level 2 or 3. */
TAV_API void rlpoin(float x, float y, int nb, int nh, int colour);
/* A filled rectangle of nw x nh plot units with the upper left corner
   (nx, ny). */
TAV_API void recfll(int nx, int ny, int nw, int nh, int colour);
/* The colour indices of n z values (nzposn); level 3. */
TAV_API void colray(const float *z, int *colours, int n);
/* Rectangle size of colour plots from the axis lengths and nx x ny data
   points (2..10000 each); level 1 only. */
TAV_API void autres(int nx, int ny);
/* Rectangle size of colour plots in plot units (default 1 x 1); a negative
   value is refused with warning 1. */
TAV_API void setres(int nb, int nh);
/* The rectangle size of colour plots. */
TAV_API void getres(int *nb, int *nh);
/* Colour plots leave out rectangles of colour 0. */
TAV_API void nobgd(void);

/* ---- 3-D axis systems and surfaces ------------------------------------ */

/* Edge lengths of the 3-D box in box units (each > 0; default 2, 2, 2). */
TAV_API void axis3d(float xl, float yl, float zl);
/* View point: "ABS" box coordinates, "USER" user values (exponents on logarithmic axes) or "ANGL" (horizontal angle, elevation in degrees, distance). */
TAV_API void view3d(float x, float y, float z, const char *copt);
/* Point looked at: "ABS" box coordinates or "USER" user values (exponents on logarithmic axes); default the box centre. */
TAV_API void vfoc3d(float x, float y, float z, const char *copt);
/* Turns the picture by a degrees about the line of sight. */
TAV_API void vup3d(float a);
/* Full view angle in degrees (0 < a <= 180; default about 28.07). */
TAV_API void vang3d(float a);
/* Near (> 0) and far clipping distances of the view volume in box units; far <= 0 means none, far must lie beyond near. */
TAV_API void vclp3d(float near_distance, float far_distance);
/* Opens a 3-D axis system (the box seen from the view point) and draws its three axes; level 1 only. */
TAV_API void graf3d(float xa, float xe, float xorg, float xstp, float ya, float ye, float yorg, float ystp, float za, float ze, float zorg, float zstp);
/* Box coordinates of a user point (NaN before any graf3d). */
TAV_API void pos3pt(float x, float y, float z, float *xb, float *yb, float *zb);
/* Box x coordinate of a user point. */
TAV_API float x3dpos(float x, float y, float z);
/* Box y coordinate of a user point. */
TAV_API float y3dpos(float x, float y, float z);
/* Box z coordinate of a user point. */
TAV_API float z3dpos(float x, float y, float z);
/* Plot coordinates of a box point projected through the view. */
TAV_API void abs3pt(float x, float y, float z, float *xp, float *yp);
/* Plot coordinates of a user point projected through the view. */
TAV_API void rel3pt(float x, float y, float z, float *xp, float *yp);
/* Plot x coordinate of a user point projected through the view. */
TAV_API float x3drel(float x, float y, float z);
/* Plot y coordinate of a user point projected through the view. */
TAV_API float y3drel(float x, float y, float z);
/* Moves the 3-D pen to a box point. */
TAV_API void strt3d(float x, float y, float z);
/* Draws from the 3-D pen to a box point, clipped to the box or the view volume. */
TAV_API void conn3d(float x, float y, float z);
/* Clipping of 3-D lines: "WORL" at the box (default) or "EYE" at the view volume. */
TAV_API void clip3d(const char *copt);
/* A curve of n user points in the 3-D axis system with symbols and the curve attributes; level 3. */
TAV_API void curv3d(const float *x, const float *y, const float *z, int n);
/* An arrow (code as vector) between the projections of two box points; level 3. */
TAV_API void vectr3(float x1, float y1, float z1, float x2, float y2, float z2, int ivec);
/* Opens a box plane through three box points: 2-D drawing lands in it (level 1) until grffin. */
TAV_API void grfini(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3);
/* Closes the box plane opened by grfini; level 3 again. */
TAV_API void grffin(void);
/* Draws the 12 edges of the 3-D box; level 3. */
TAV_API void box3d(void);
/* Grid lines on the box walls behind the data: "ALL", "BACK" or "BOTT"; level 3. */
TAV_API void grid3d(int ixgrid, int iygrid, const char *copt);
/* The first labels at the corners of 3-D axes are drawn as the end-label settings say. */
TAV_API void flab3d(void);

/* Hidden-line removal of all later lines against what was drawn before: "ON" or "OFF". */
TAV_API void hidlin(const char *copt);
/* Surfaces are drawn without hidden-line removal. */
TAV_API void nohide(void);
/* Lines drawn after a surface stay hidden where the surface covers them. */
TAV_API void shlsur(void);
/* Visible sides of mesh surfaces: "BOTH", "TOP" or "BOTT". */
TAV_API void survis(const char *copt);
/* Colours of the top and the underside of mesh surfaces (-1..255; -1 the current colour). */
TAV_API void surclr(int ctop, int cbot);
/* A mesh surface of zmat[i * iydim + j] over x and y arrays with hidden lines removed, or 3-D bars; level 3. */
TAV_API void surfce(const float *xray, int ixdim, const float *yray, int iydim, const float *zmat);
/* A mesh surface of a matrix on an even grid with interpolated sub-lines (negative counts: every k-th line); level 3. */
TAV_API void surmat(const float *zmat, int ixdim, int iydim, int ixpts, int iypts);
/* A mesh surface of a function z = zfun(x, y) with lines xdel and ydel apart; level 3. */
TAV_API void surfun(float (*zfun)(float x, float y), int ixpts, float xdel, int iypts, float ydel);
/* Lines of surfce: "BOTH", "XISO" (along X only) or "YISO" (along Y only). */
TAV_API void suropt(const char *copt);
/* ---- Error bars and histograms ----------------------------------------- */

/* The current symbol at n (1..32000) user points with an error bar from e1 below (left) to e2 above (right), vertical for bartyp "VERT", else horizontal; level 2 or 3. */
TAV_API void errbar(const float *x, const float *y, const float *e1, const float *e2, int n);
/* The distinct values of x (n > 0) ascending into xh, their counts into yh and their number into nh; xh and yh must hold n values; NaN last, each counted once. */
TAV_API void histog(const float *x, int n, float *xh, float *yh, int *nh);

/* ---- Emblem ------------------------------------------------------------ */

/* Draws the emblem in corner ncor (1 lower left, 2 lower right, 3 upper right, 4 upper left) or at the position of qolpos; level 1..3. */
TAV_API void qorvpl(int ncor);
/* Emblem colours: figure c1, background c2 (0: no background square), both within the colour table. */
TAV_API void qolclr(int c1, int c2);
/* The same as qolclr. */
TAV_API void colqol(int c1, int c2);
/* Upper left corner of the emblem in plot coordinates; qorvpl then ignores its corner. */
TAV_API void qolpos(int nx, int ny);
/* The same as qolpos. */
TAV_API void qolcor(int nx, int ny);
/* Edge length of the emblem in plot units (1..10000; default 300). */
TAV_API void qolsiz(int n);
/* Angle of the emblem in degrees, counter-clockwise about its centre (default 0). */
TAV_API void qolang(float angle);
/* The emblem's figure is outlined only, not filled. */
TAV_API void nofill(void);

/* ---- Gridding of scattered data ----------------------------------------- */

/* Grids n scattered points onto nx x ny (> 1 each) nodes of the axis range into zmat (row-major, i over x) by inverse-distance weights; an exact hit fixes a node, unreached nodes get zval; imat and wmat are nx x ny work matrices; level 2 or 3. */
TAV_API void getmat(const float *xray, const float *yray, const float *zray, int n, float *zmat, int nx, int ny,
                    float zval, int *imat, float *wmat);
/* Window of getmat in grid steps (ix, iy > 0; default 2, 2) and weight exponent w (> 0; default 2). */
TAV_API void mdfmat(int ix, int iy, float w);

/* ---- Quick plots -------------------------------------------------------- */

/* A whole plot in one call: a curve through n points, axes scaled from the data, the title lines set before; opens the library when needed (the screen when no device was chosen) and always ends it. */
TAV_API void qplot(const float *x, const float *y, int n);
/* A quick plot of n points as symbols only (as qplot). */
TAV_API void qplsca(const float *x, const float *y, int n);
/* A quick pie chart of n values, filled segments outlined with their values outside (as qplot). */
TAV_API void qplpie(const float *x, int n);
/* A quick bar graph of n values at positions 1..n, at most 100 (warning 101 beyond), with the values above the bars (as qplot). */
TAV_API void qplbar(const float *y, int n);
/* A quick colour plot of the n x m matrix z (row-major) with its colour bar (as qplot). */
TAV_API void qplclr(const float *z, int n, int m);
/* A quick surface of the n x m matrix z (row-major) as a mesh in a 3-D axis system (as qplot). */
TAV_API void qplsur(const float *z, int n, int m);
/* Quick contour plot of the n x m matrix z: nlev (<= 0: warning 101 and 8) labelled levels evenly from its minimum to its maximum (as qplot). */
TAV_API void qplcon(const float *z, int n, int m, int nlev);

/* ---- Lighting, shaded surfaces, z-buffer and iso-surfaces ------------- */

/* Lighting of shaded surfaces and iso-surfaces: "OFF" or "ON". */
TAV_API void light(const char *copt);
/* Switches light id (1..8): "OFF" or "ON". */
TAV_API void litmod(int id, const char *copt);
/* Position of light id (1..8): "ABS" box coordinates, "USER" user
   coordinates or "ANGL" (horizontal angle, elevation in degrees, distance). */
TAV_API void litpos(int id, float x, float y, float z, const char *copt);
/* Intensity ("AMBI", "DIFF", "SPEC") or attenuation ("CONS", "LINE", "QUAD")
   of light id (1..8); values >= 0. */
TAV_API void litopt(int id, float value, const char *copt);
/* Material reflection ("AMBI", "DIFF", "SPEC") or specular exponent ("EXPO")
   of surfaces; values >= 0. */
TAV_API void matopt(float value, const char *copt);
/* The lit colour index (0..255) of a box point with a unit normal; the
   current colour while lighting is off. */
TAV_API int getlit(float xp, float yp, float zp, float xn, float yn, float zn);
/* Opens the z-buffer of the raster or window picture: 0, 1 (warning 40 or
   53) or 2 when one is open already (warning 101). */
TAV_API int zbfini(void);
/* Closes the z-buffer (and the pixel access zbfini began). */
TAV_API void zbffin(void);
/* A depth-tested line between two user points in the current colour; level 3. */
TAV_API void zbflin(float x1, float y1, float z1, float x2, float y2, float z2);
/* A depth-tested triangle of three user points with interpolated colour
   indices ic[3]; level 3. */
TAV_API void zbftri(const float *x, const float *y, const float *z, const int *ic);
/* Mesh lines of shaded surfaces: "OFF", "ON" or "ONLY" (cells in the
   background colour: a hidden-line mesh). */
TAV_API void surmsh(const char *copt);
/* Colour of the mesh lines of shaded surfaces (-1..255; -1 the current colour). */
TAV_API void mshclr(int ic);
/* A shaded surface of zmat[i * iydim + j] over x and y arrays (ixdim,
   iydim >= 2), coloured by z or lit; level 3. */
TAV_API void surshd(const float *xray, int ixdim, const float *yray, int iydim, const float *zmat);
/* A shaded surface of ntri triangles with 1-based vertex numbers into n
   points; level 3. */
TAV_API void surtri(const float *xray, const float *yray, const float *zray, int n, const int *i1, const int *i2,
                    const int *i3, int ntri);
/* A shaded parametric surface: zfun(a, b, 1..3) gives x, y, z for a from a1
   to a2 and b from b1 to b2 in the given steps; level 3. */
TAV_API void surfcp(float (*zfun)(float a, float b, int iopt), float a1, float a2, float astep, float b1, float b2,
                    float bstep);
/* A shaded sphere of centre (xm, ym, zm) and radius r in user units, n cells
   around and m from pole to pole; level 3. */
TAV_API void sphe3d(float xm, float ym, float zm, float r, int n, int m);
/* The iso-surface w = wlev of wmat[(i * ny + j) * nz + k] over strictly
   monotonic x, y and z arrays, cut at the axis limits; level 3. */
TAV_API void suriso(const float *xray, int nx, const float *yray, int ny, const float *zray, int nz,
                    const float *wmat, float wlev);

/* ---- Defaults ---------------------------------------------------------- */

/* Restores the defaults of the option group named by the first four letters
   of a routine name; "ALL" restores every option. */
TAV_API void reset(const char *keyword);
/* Restores the automatic attribute cycling of curves. */
TAV_API void resatt(void);

/* ---- Getters ----------------------------------------------------------- */

TAV_API const char *getalf(void);
TAV_API int getang(void);
TAV_API int getaxc(void);
TAV_API int getcen(void);
TAV_API void getclp(int *nx, int *ny, int *nw, int *nh);
TAV_API int getclr(void);
TAV_API void getdig(int *nxdig, int *nydig, int *nzdig);
TAV_API const char *getshf(const char *keyword);
TAV_API const char *getfil(void);
TAV_API int getgrc(void);
TAV_API void getgrf(float *a, float *e, float *org, float *step, const char *axis);
TAV_API int gethgt(void);
TAV_API void getlab(char *cx, char *cy, char *cz);
TAV_API void getlen(int *nxl, int *nyl, int *nzl);
TAV_API int getlin(void);
TAV_API const char *getmfl(void);
TAV_API const char *getmix(const char *keyword);
TAV_API void getor(int *nx0, int *ny0);
TAV_API void getpag(int *nxpag, int *nypag);
TAV_API int getpat(void);
TAV_API void getpos(int *nxa, int *nya);
/* Red, green and blue (0..1) of entry 0 of the colour table, whichever
   colour is current; at level 0 the outputs are left alone. */
TAV_API void getrgb(float *red, float *green, float *blue);
TAV_API void getscl(int *nxlog, int *nylog, int *nzlog);
TAV_API void getsp1(int *nxdis, int *nydis, int *nzdis);
TAV_API void getsp2(int *nxdis, int *nydis, int *nzdis);
TAV_API void getsym(int *nsym, int *nhsym);
TAV_API void gettcl(int *nmaj, int *nmin);
TAV_API void gettic(int *nxtic, int *nytic, int *nztic);
TAV_API int gettyp(void);
TAV_API FILE *getuni(void);
TAV_API void getvk(int *nytit, int *nxbar, int *nybar);
TAV_API void getwin(int *nx, int *ny, int *nw, int *nh);

/* ---- Dialog widgets --------------------------------------------------------
   A dialog: wgini, creators, wgfin, then the getters. Identifiers are 1, 2, ...
   in creation order, -1 when nothing was created. Without a display (or with
   swgmod("ASCI")) each creator that asks something asks on the terminal at
   once. Texts longer than their fields are cut: titles 80, font names 131,
   texts and commands 132, masks 80, items 99 characters. */

/* Starts a dialog (nested from a callback, at most 8 levels): "VERT", "HORI" or "FORM"; the main window's id. */
TAV_API int wgini(const char *layout);
/* Shows the dialog and waits until OK (or sendok) ends it; the getters then answer. */
TAV_API void wgfin(void);
/* Shows the dialog's window before wgfin, so that drawing areas have X windows. */
TAV_API void reawgt(void);
/* Ends the current dialog's loop when the callback that calls it returns; texts are kept. */
TAV_API void sendok(void);

/* Container in parent: "VERT", "HORI" or "FORM". */
TAV_API int wgbas(int parent, const char *layout);
TAV_API int wglab(int parent, const char *label);
/* Toggle button, set when state is not 0. */
TAV_API int wgbut(int parent, const char *label, int state);
TAV_API int wgpbut(int parent, const char *label);
/* Push button that runs command (program and arguments split at blanks, no shell). */
TAV_API int wgcmd(int parent, const char *label, const char *command);
TAV_API int wgok(int parent);
TAV_API int wgquit(int parent);
TAV_API int wgtxt(int parent, const char *text);
/* Label and text field in one row, the field taking percent of the width; the field's id. */
TAV_API int wgltxt(int parent, const char *label, const char *text, int percent);
/* File field with an entry in the File menu; the field's id. */
TAV_API int wgfil(int parent, const char *label, const char *file, const char *mask);
/* List of the items ("A|B|C", at most 200), item selected (1-based) selected. */
TAV_API int wglis(int parent, const char *items, int selected);
TAV_API int wgdlis(int parent, const char *items, int selected);
/* Radio box; the box's id, its items take the ids after it. */
TAV_API int wgbox(int parent, const char *items, int selected);
/* Scale from minimum to maximum showing decimals decimal places (less than 0: none). */
TAV_API int wgscl(int parent, const char *label, float minimum, float maximum, float value, int decimals);
TAV_API int wgdraw(int parent);
/* Pulldown menu in the menu bar of main window parent. */
TAV_API int wgpop(int parent, const char *label);
/* Entry of pulldown menu parent. */
TAV_API int wgapp(int parent, const char *label);

/* Widget width: n >= 1 characters, -100..-1 percent of the screen width (default 20). */
TAV_API void swgwth(int n);
/* Spacings in characters (default 4, 0.5); below -0.001 percent of the screen width. */
TAV_API void swgspc(float horizontal, float vertical);
/* Height of drawing areas as a factor of their width (default 1). */
TAV_API void swgdrw(float factor);
/* Position of the next window or FORM child, in pixels; switches centring off. */
TAV_API void swgpos(int x, int y);
TAV_API void swgsiz(int width, int height);
TAV_API void swgwin(int x, int y, int width, int height);
/* Margin "LEFT", "TOP", "RIGH" or "BOTT" in pixels. */
TAV_API void swgmrg(int value, const char *side);
/* Margin index 0 left, 1 top, 2 right, 3 bottom. */
TAV_API void swgoff(int value, int index);

/* "AUTO" (windows when a display opens), "XWIN" or "ASCI" (the terminal). */
TAV_API void swgmod(const char *mode);
/* Menu entries: "NOOK", "NOQU", "NOHE" switch OK, Quit, Help off; "OK", "QUIT", "HELP" on. */
TAV_API void swgpop(const char *option);
TAV_API void swgtit(const char *title);
/* X font name of the widgets; "STANDARD" the default font. */
TAV_API void swgfnt(const char *font);
/* type "LIS": "AUTO", "SCRO", "NOSC"; "BOX" and "SCA": "VERT", "HORI". */
TAV_API void swgtyp(const char *option, const char *type);
/* type "LAB" or "BUT": "LEFT", "CENT", "RIGH". */
TAV_API void swgjus(const char *option, const char *type);
/* type "POSI": "STAN" or "CENT" (windows centred on the screen). */
TAV_API void swgopt(const char *option, const char *type);
/* option "SEP": the item separator becomes the first character of c. */
TAV_API void swgmix(const char *c, const char *option);
TAV_API void swghlp(const char *text);
/* Step of scales created afterwards (greater than 0). */
TAV_API void swgstp(float step);

/* Number of items of an item string. */
TAV_API int itmcnt(const char *items);
/* Item n (1-based, at most 80 characters) in a buffer the next call overwrites. */
TAV_API const char *itmstr(const char *items, int n);
/* Appends item to the item string items; the buffer must hold the result. */
TAV_API void itmcat(char *items, const char *item);

/* Callback routine(id, data) of widget id. */
TAV_API void swgcb(int id, void (*routine)(int, int), int data);
/* Callback routine(id) of widget id. */
TAV_API void swgcbk(int id, void (*routine)(int));

TAV_API int gwgbut(int id);
TAV_API int gwglis(int id);
TAV_API int gwgbox(int id);
TAV_API float gwgscl(int id);
/* Text of a text field into text (133 bytes). */
TAV_API void gwgtxt(int id, char *text);
/* File name of a file field into file (133 bytes). */
TAV_API void gwgfil(int id, char *file);
/* X window of a widget of a shown dialog; -1 when it has none. */
TAV_API int gwgxid(int id);
/* "STAT": 0 active, 1 inactive, 2 invisible. */
TAV_API int gwgatt(int id, const char *option);

TAV_API void swgbut(int id, int state);
TAV_API void swglis(int id, int selected);
TAV_API void swgbox(int id, int selected);
TAV_API void swgscl(int id, float value);
TAV_API void swgtxt(int id, const char *text);
TAV_API void swgfil(int id, const char *file);
/* option "STAT": value "ACTI", "INAC", "INVI"; option "LIST": value a new item string. */
TAV_API void swgatt(int id, const char *value, const char *option);

/* Stand-alone dialogs, not between wgini and wgfin. */
TAV_API void dwgmsg(const char *text);
/* 1 for Yes, 0 for No; state is not used. */
TAV_API int dwgbut(const char *question, int state);
/* The chosen file name (at most 80 characters), file when cancelled. */
TAV_API const char *dwgfil(const char *label, const char *file, const char *mask);
/* The chosen item (1-based), selected preselected. */
TAV_API int dwglis(const char *label, const char *items, int selected);
TAV_API const char *dwgtxt(const char *label, const char *text);
/* A message in the running dialog. */
TAV_API void msgbox(const char *text);

#ifdef __cplusplus
}
#endif

#endif /* TAVRIN_H */
