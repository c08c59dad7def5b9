/* Proves that the public header is valid C: compiled as C and linked
 * against the shared library. */
#include <stdio.h>
#include <string.h>

#include "api/c_test_check.h"
#include "api/corvalt.h"

int main(void) {
  const char* version = corvalt_version();
  check(version != NULL && strcmp(version, "corvalt-native-bridge/1.0") == 0,
        "version text");
  check(version == corvalt_version(), "version pointer is stable");

  pqdif_handle h = pqdif_create();
  check(h != NULL, "create");
  check(pqdif_record_count(h) == 0, "fresh handle has no records");
  check(pqdif_record_count(NULL) == -1, "null handle counts -1");
  check(pqdif_close(h) == 1, "close of an empty handle");
  check(pqdif_close(h) == 1, "second close");
  check(pqdif_close(NULL) == 0, "close of null");
  pqdif_destroy(h);
  pqdif_destroy(NULL);
  pqdif_free_double_array(NULL);

  return report();
}
