/* Two axis systems, one on each page: one whose X axis runs over the decades
   0.1 to 1000 (its exponents -1 to 3) and one around its origin, each with a
   curve drawn in user coordinates.
   Usage: axes [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG") */
#include <math.h>

#include <tavrin.h>

int main(int argc, char **argv) {
  int i;

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  tavini();

  /* The response of a first-order low-pass filter in decibels over the
     decades of the frequency, 0.1 to 1000 Hz around its corner at 10 Hz. */
  graf(-1.0f, 3.0f, -1.0f, 1.0f, -50.0f, 10.0f, -50.0f, 10.0f);
  title();
  for (i = 0; i <= 200; i++) {
    const double decade = -1.0 + i * 0.02;
    const double f = pow(10.0, decade) / 10.0;
    const float gain = (float)(-10.0 * log10(1.0 + f * f));
    if (i == 0) {
      rlstrt((float)decade, gain);
    } else {
      rlconn((float)decade, gain);
    }
  }
  endgrf();
  newpag();

  /* A damped oscillation around the origin. */
  graf(-5.0f, 5.0f, -5.0f, 1.0f, -1.5f, 1.5f, -1.5f, 0.5f);
  title();
  for (i = 0; i <= 200; i++) {
    const double x = -5.0 + i * 0.05;
    const float y = (float)(exp(-0.2 * fabs(x)) * cos(3.0 * x));
    if (i == 0) {
      rlstrt((float)x, y);
    } else {
      rlconn((float)x, y);
    }
  }
  endgrf();

  tavfin();
  return 0;
}
