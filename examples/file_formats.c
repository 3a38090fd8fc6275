/* One scene in the six file formats of the plotting devices, then a page
   that includes the TAVMET and the CGM file in two boxes.
   Usage: file_formats [DIRECTORY]   (default: the current directory)
   Writes scene.met, scene.cgm, scene.hpg, scene.kyo, scene.java, scene.wmf
   and included.png there. */
#include <math.h>
#include <stdio.h>

#include <tavrin.h>

static void scene(void) {
  int i;
  pagera();
  setclr(50);
  for (i = 0; i <= 12; i++) line(1485, 1900, 200 + 214 * i, 300);
  setclr(230); /* orange, which reads on white */
  xmove(200, 1050);
  for (i = 1; i <= 200; i++) xdraw(200.0f + 12.8f * i, 1050.0f - 500.0f * sinf(0.08f * i) * expf(-0.008f * i));
  setclr(120);
  shdpat(16);
  {
    const int xs[4] = {2300, 2700, 2700, 2300}, ys[4] = {1500, 1500, 1900, 1900};
    areaf(xs, ys, 4);
  }
  setclr(250);
  height(60);
  messag("tavrin", 2250, 200);
}

static void plot(const char *device, const char *file) {
  metafl(device);
  setfil(file);
  filmod("DELE");
  setpag("DA4L");
  tavini();
  scene();
  tavfin();
}

int main(int argc, char **argv) {
  static const char *const devices[6][2] = {{"TAVM", "scene.met"},  {"CGM", "scene.cgm"}, {"HPGL", "scene.hpg"},
                                            {"KYOC", "scene.kyo"},  {"JAVA", "scene.java"}, {"WMF", "scene.wmf"}};
  char name[512];
  const char *dir = argc > 1 ? argv[1] : ".";
  int i;
  for (i = 0; i < 6; i++) {
    snprintf(name, sizeof name, "%s/%s", dir, devices[i][1]);
    plot(devices[i][0], name);
  }

  /* The TAVMET file at the upper left, the CGM file at the lower right. */
  snprintf(name, sizeof name, "%s/included.png", dir);
  metafl("PNG");
  setfil(name);
  filmod("DELE");
  setpag("DA4L");
  scrmod("REVERS");    /* a white page */
  winsiz(1700, 1202);  /* of 1700 x 1202 pixels */
  tavini();
  pagera();
  height(40);
  messag("incfil(\"scene.met\")", 100, 60);
  messag("incfil(\"scene.cgm\")", 1535, 1110);
  filbox(100, 150, 1335, 944);
  snprintf(name, sizeof name, "%s/scene.met", dir);
  incfil(name);
  filbox(1535, 1200, 1335, 844);
  snprintf(name, sizeof name, "%s/scene.cgm", dir);
  incfil(name);
  tavfin();
  return 0;
}
