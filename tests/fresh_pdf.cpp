// Scenarios of the PDF device that end the process or limit it: a file that
// cannot be created, and a file that cannot be written whole.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>

#include "fresh.h"
#include "tavrin.h"

TAV_FRESH_CASE(pdf_in_a_missing_directory) {
  setfil("no/such/directory/plot.pdf");
  metafl("PDF");
  tavini();
  std::puts("not reached");
}

TAV_FRESH_CASE(pdf_over_a_directory_in_delete_mode) {
  ::mkdir("tavrin.pdf", 0755);
  std::FILE *f = std::fopen("tavrin.pdf/keep", "w");
  if (f != nullptr) std::fclose(f);
  filmod("DELE");
  metafl("PDF");
  tavini();
  std::puts("not reached");
}

// The process may write only a few kilobytes: the document cannot be
// completed, and the partial file must not be left behind as a plot.
TAV_FRESH_CASE(pdf_larger_than_the_disk_allows) {
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = {4096, 4096};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  pdfmod("OFF", "COMP");
  metafl("PDF");
  tavini();
  for (int i = 0; i < 2000; ++i) line(0, i % 2000, 2900, (i * 7) % 2000);
  tavfin();
  struct stat st;
  std::puts(::lstat("tavrin.pdf", &st) == 0 ? "file kept" : "file removed");
}
