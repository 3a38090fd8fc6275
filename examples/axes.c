/* Two axis systems on one page, four title lines and the 22 plot symbols.
   Usage: axes [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG")

   On the left a logarithmic X axis over the decades 0.1 to 1000 Hz carries
   the response of a first-order low-pass filter; on the right a crossed axis
   system carries a damped oscillation around its origin. Above them stand
   four title lines, the second underlined; below them the plot symbols 0 to
   21 in a row, each numbered. */
#include <math.h>

#include <tavrin.h>

int main(int argc, char **argv) {
  int i;

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  scrmod("REVERS");    /* a white page on every device */
  winsiz(1700, 1202);  /* pictures of 1700 x 1202 pixels on the raster formats */
  tavini();

  titlin("Axis systems", 1);
  titlin("a logarithmic and a crossed system", -2);
  titlin("names, labels and ticks on every device", 3);
  titlin("plot symbols 0 to 21 below", 4);

  /* The response in decibels of a low-pass filter with its corner at 10 Hz. */
  axspos(300, 1350);
  axslen(1100, 800);
  axsscl("LOG", "X");
  labels("LOG", "X");
  labdig(-1, "XY");
  name("Frequency (Hz)", "X");
  name("Gain (dB)", "Y");
  graf(-1.0f, 3.0f, -1.0f, 1.0f, -50.0f, 10.0f, -50.0f, 10.0f);
  title();
  color("RED");
  for (i = 0; i <= 200; i++) {
    const double f = pow(10.0, -1.0 + i * 0.02);
    const float gain = (float)(-10.0 * log10(1.0 + (f / 10.0) * (f / 10.0)));
    if (i == 0) {
      rlstrt((float)f, gain);
    } else {
      rlconn((float)f, gain);
    }
  }
  color("FORE");
  endgrf();

  /* A damped oscillation in a crossed system. */
  reset("SCAL");
  reset("LABE");
  reset("DIGI");
  axstyp("CROS");
  axspos(1650, 1350);
  axslen(1100, 800);
  name("t", "X");
  name("y", "Y");
  /* Short labels where the curve does not pass: whole numbers at the peaks
     of t = -4, -2, 2 and 4, and y = -1 and 1 only. */
  labdig(-1, "XY");
  graf(-5.0f, 5.0f, -4.0f, 2.0f, -1.5f, 1.5f, -1.0f, 1.0f);
  color("BLUE");
  for (i = 0; i <= 200; i++) {
    const double x = -5.0 + i * 0.05;
    const float y = (float)(exp(-0.2 * fabs(x)) * cos(3.0 * x));
    if (i == 0) {
      rlstrt((float)x, y);
    } else {
      rlconn((float)x, y);
    }
  }
  color("FORE");
  endgrf();

  /* The plot symbols, numbered below. */
  hsymbl(60);
  height(30);
  for (i = 0; i < 22; i++) {
    const int x = 300 + i * 115;
    symbol(i, x, 1800);
    number((float)i, -1, x - 20, 1860);
  }

  tavfin();
  return 0;
}
