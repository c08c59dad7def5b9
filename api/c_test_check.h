/* The checks of the C tests: every failed one printed with what it
 * checks, all counted, and the count as the program's result. */
#ifndef CORVALT_API_C_TEST_CHECK_H_
#define CORVALT_API_C_TEST_CHECK_H_

#include <stdio.h>

static int failures = 0;
static int passes = 0;

static void check(int ok, const char* what) {
  if (ok) {
    ++passes;
  } else {
    printf("FAILED: %s\n", what);
    ++failures;
  }
}

/* Prints the counts; 0 when every check passed, else 1. */
static int report(void) {
  printf("%d passed, %d failed\n", passes, failures);
  return failures == 0 ? 0 : 1;
}

#endif /* CORVALT_API_C_TEST_CHECK_H_ */
