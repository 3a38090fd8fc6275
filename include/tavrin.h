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

/* ---- Output files, error file and messages ----------------------------- */

/* ---- Installation files, bits and bytes -------------------------------- */

/* ---- Dates -------------------------------------------------------------- */

/* ---- Devices and colours ---------------------------------------------- */

/* Chooses the output device by keyword ("TAVM", "POST", "PDF", "PNG", ...). */
TAV_API void metafl(const char *keyword);
/* Sets the current colour index (0..255). */
TAV_API void setclr(int colour);
/* Clears the page or screen. */
TAV_API void erase(void);
/* Flushes buffered drawing to the device. */
TAV_API void sendbf(void);

/* ---- Text helpers ------------------------------------------------------ */

/* Upper-cases the letters a..z of a terminated text in place. */
TAV_API void upstr(char *text);
/* Length of a text without its trailing blanks. */
TAV_API int trmlen(const char *text);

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

#ifdef __cplusplus
}
#endif

#endif /* TAVRIN_H */
