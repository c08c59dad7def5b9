/* A complete host of the corvalt C interface: opens a PQDIF file, walks
 * its records, and for each observation reads the first channel's series
 * and prints their first values.
 *
 *   cc host_example.c -I api -L build -lcorvalt -o host_example
 *   ./host_example examples/sample.pqd
 */
#include <stdio.h>
#include <string.h>

#include "corvalt.h"

static void print_series(pqdif_handle h, pqdif_observation obs, int channel,
                         int series) {
  int units = 0;
  char value_type[37];
  double* values = NULL;
  int count = 0;
  int i;
  if (!pqdif_observation_series_info(h, obs, channel, series, &units, NULL, 0,
                                     value_type, sizeof value_type)) {
    return;
  }
  /* The array belongs to the host until pqdif_free_double_array. */
  if (!pqdif_observation_series_data(h, obs, channel, series, &values,
                                     &count)) {
    printf("    series %d: no values\n", series);
    return;
  }
  printf("    series %d (units %d, value type %s): %d values:", series, units,
         value_type, count);
  for (i = 0; i < count && i < 4; ++i) printf(" %g", values[i]);
  printf("%s\n", count > 4 ? " ..." : "");
  pqdif_free_double_array(values);
}

static void print_observation(pqdif_handle h, int index) {
  double start = 0.0;
  char name[128];
  int channels = 0;
  char channel_name[64];
  int series_count = 0;
  int s;
  /* The observation is linked to the data source and monitor settings
   * records before it; the host releases it when done. */
  pqdif_observation obs = pqdif_request_observation(h, index);
  if (obs == NULL) return;
  if (pqdif_observation_info(h, obs, &start, name, sizeof name, &channels)) {
    printf("  observation \"%s\": start %.6f days, %d channels\n", name, start,
           channels);
  }
  if (channels > 0 &&
      pqdif_observation_channel_info(h, obs, 0, channel_name,
                                     sizeof channel_name, &series_count)) {
    printf("  channel 0 \"%s\": %d series\n", channel_name, series_count);
    for (s = 0; s < series_count; ++s) print_series(h, obs, 0, s);
  }
  pqdif_release_observation(h, obs);
}

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "examples/sample.pqd";
  pqdif_handle h;
  int count;
  int i;

  printf("%s\n", corvalt_version());
  h = pqdif_create();
  if (h == NULL) return 1;
  /* pqdif_open prints the record walk's trace lines on standard output. */
  if (!pqdif_open(h, path)) {
    fprintf(stderr, "%s: not read to the end of its record chain\n", path);
    pqdif_destroy(h);
    return 1;
  }
  count = pqdif_record_count(h);
  printf("%d records\n", count);
  for (i = 0; i < count; ++i) {
    char tag[37];
    char kind[64];
    if (!pqdif_record_info(h, i, tag, sizeof tag, kind, sizeof kind)) continue;
    printf("record %d: %s (%s)\n", i, kind, tag);
    if (strcmp(kind, "tagRecObservation") == 0) print_observation(h, i);
  }
  pqdif_close(h);
  pqdif_destroy(h);
  return 0;
}
