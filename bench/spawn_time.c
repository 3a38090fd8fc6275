/* Times the start of programs: runs each of them in turn, RUNS rounds, and
   prints for each the median wall time from the spawn to the end of its
   wait, in microseconds, its median peak resident set size in KiB and its
   median processor time (user and system) in microseconds:
   "MEDIAN_US MEDIAN_KIB MEDIAN_CPU_US PROGRAM", one line per program. The programs run
   in the current directory with their output to /dev/null; the runs
   alternate, so that all of them see the same load of the machine. A
   program that fails ends the timing with its status.

   Usage: spawn_time RUNS PROGRAM...  */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static int compare(const void *a, const void *b) {
  const long x = *(const long *)a, y = *(const long *)b;
  return (x > y) - (x < y);
}

static double median(long *values, int n) {
  qsort(values, (size_t)n, sizeof *values, compare);
  return n % 2 ? (double)values[n / 2] : 0.5 * ((double)values[n / 2 - 1] + (double)values[n / 2]);
}

int main(int argc, char **argv) {
  if (argc < 3 || atoi(argv[1]) < 1) {
    fprintf(stderr, "usage: spawn_time RUNS PROGRAM...\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  const int n = argc - 2;
  long *times = malloc(sizeof(long) * (size_t)runs * (size_t)n);
  long *memory = malloc(sizeof(long) * (size_t)runs * (size_t)n);
  long *cpu = malloc(sizeof(long) * (size_t)runs * (size_t)n);
  if (times == NULL || memory == NULL || cpu == NULL) return 2;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (int r = 0; r < runs; ++r) {
    for (int p = 0; p < n; ++p) {
      char *child_argv[] = {argv[p + 2], NULL};
      struct timespec t0, t1;
      clock_gettime(CLOCK_MONOTONIC, &t0);
      pid_t pid;
      if (posix_spawn(&pid, argv[p + 2], &actions, NULL, child_argv, environ) != 0) {
        fprintf(stderr, "spawn_time: cannot start %s\n", argv[p + 2]);
        return 1;
      }
      int status;
      struct rusage usage;
      if (wait4(pid, &status, 0, &usage) != pid) return 1;
      clock_gettime(CLOCK_MONOTONIC, &t1);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "spawn_time: %s failed\n", argv[p + 2]);
        return 1;
      }
      times[p * runs + r] = (t1.tv_sec - t0.tv_sec) * 1000000L + (t1.tv_nsec - t0.tv_nsec) / 1000;
      memory[p * runs + r] = usage.ru_maxrss;
      cpu[p * runs + r] = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec +
                          usage.ru_stime.tv_usec;
    }
  }
  for (int p = 0; p < n; ++p)
    printf("%.1f %.0f %.1f %s\n", median(times + p * runs, runs), median(memory + p * runs, runs),
           median(cpu + p * runs, runs), argv[p + 2]);
  free(cpu);
  free(times);
  free(memory);
  return 0;
}
