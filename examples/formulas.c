/* Formulas and in-text instructions.
   Usage: formulas [DEVICE]   (default "TAVM"; e.g. "POST", "PDF", "PNG")

   The left column names each construct of formula mode, the right column
   shows it typeset: scripts, limits of sums, products and integrals,
   fractions, roots, over- and underlines and vectors, Greek letters and
   symbols, function names, spaces, styles, sizes and colours. Below them
   texts with instruction sections of the mixed alphabets move the pen,
   change height and colour, underline, strike through and draw plot
   symbols. */
#include <tavrin.h>

int main(int argc, char **argv) {
  static const char *const rows[][2] = {
      {"Scripts", "$x^2 + y_i^3 = z_{n+1}^{2k}$"},
      {"Sums with limits", "$\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}$"},
      {"Without limits", "$\\sum\\nolimits_{i=1}^{n} a_i \\prod_{k=1}^{m} b_k$"},
      {"Integrals", "$\\int_0^\\infty e^{-x} dx = 1 \\quad \\oint_C f dz$"},
      {"Fractions", "$\\frac{a+b}{c} \\quad \\frac{1}{1+\\frac{1}{x}} \\quad \\textstyle\\frac{1}{2}$"},
      {"Roots", "$\\sqrt{x^2+y^2} \\quad \\sqrt[3]{\\frac{a}{b}}$"},
      {"Lines and vectors", "$\\overline{AB} \\quad \\underline{gap} \\quad \\vec{v} \\cdot \\vec{w}$"},
      {"Greek and symbols", "$\\alpha \\beta \\gamma \\chi \\psi \\Omega \\le \\infty \\pm \\nabla \\partial$"},
      {"Functions and limits", "$\\sin^2 x + \\cos^2 x = 1 \\quad \\lim_{x \\to 0} \\frac{\\sin x}{x}$"},
      {"Sizes and colours", "${\\small a} b {\\large c} {\\Huge d} \\quad {\\red red} {\\blue blue} {\\green green}$"},
  };
  static const char *const instructions[] = {
      "Move{A2}on, {D0.5}down{R} and {U0.5}up{R} again",
      "{H0.6}Small{HX} and {N50}coloured{NX} words",
      "Underlined{L1} and {P2}struck{V2} through",
      "Symbols {S3}{S8}{S16} in the text",
  };
  int i;
  const int n = (int)(sizeof rows / sizeof rows[0]);

  metafl(argc > 1 ? argv[1] : "TAVM");
  setpag("DA4L");
  scrmod("REVERS");    /* a white page on every device */
  winsiz(1700, 1202);  /* pictures of 1700 x 1202 pixels on the raster formats */
  tavini();
  complx();
  height(40);
  messag("Formulas", 150, 80);
  height(28);
  texmod("ON");
  for (i = 0; i < n; i++) {
    const int y = 200 + i * 150;
    texmod("OFF");
    messag(rows[i][0], 150, y + 10);
    texmod("ON");
    height(36);
    messag(rows[i][1], 850, y);
    height(28);
  }
  texmod("OFF");

  smxalf("INST", "{", "}", 1);
  height(32);
  for (i = 0; i < 4; i++) messag(instructions[i], 150 + (i % 2) * 1400, 1760 + (i / 2) * 130);
  tavfin();
  return 0;
}
