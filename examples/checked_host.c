/* A host of the corvalt C interface that keeps standard output for its
 * own data and checks what it read: it turns the record walk's trace off,
 * opens a file (or, with -m, a memory image of it), says why an open
 * failed, names the phase, quantity type, units and value type of every
 * series, and warns when the file read incomplete.
 *
 *   cc checked_host.c -I api -L build -lcorvalt -o checked_host
 *   ./checked_host [-m] examples/sample.pqd
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "corvalt.h"

/* The dictionary name of an identifier value, or the value itself. */
static const char* named(const char* tag, const char* value, char* name,
                         int size) {
  if (!pqdif_identifier_name(tag, value, name, size)) {
    snprintf(name, (size_t)size, "%s", value);
  }
  return name;
}

static const char* named_int(const char* tag, int value, char* name, int size) {
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  return named(tag, text, name, size);
}

static void print_channel(pqdif_handle h, pqdif_observation obs, int c) {
  char name[64], type[37], phase[64], kind[64];
  int series = 0, phase_id = 0, s;
  if (!pqdif_observation_channel_info_ex(h, obs, c, name, sizeof name, &series,
                                         &phase_id, type, sizeof type, NULL)) {
    char why[256];
    pqdif_last_error(h, why, sizeof why);
    printf("  channel %d: %s\n", c, why);
    return;
  }
  printf("  channel %d \"%s\": %s %s\n", c, name,
         named_int("tagPhaseID", phase_id, phase, sizeof phase),
         named("tagQuantityTypeID", type, kind, sizeof kind));
  for (s = 0; s < series; ++s) {
    int units = 0, count = 0;
    char value_type[37], units_name[64], type_name[64];
    double* values = NULL;
    if (!pqdif_observation_series_info(h, obs, c, s, &units, NULL, 0,
                                       value_type, sizeof value_type)) {
      continue;
    }
    printf(
        "    series %d: %s %s", s,
        named_int("tagQuantityUnitsID", units, units_name, sizeof units_name),
        named("tagValueTypeID", value_type, type_name, sizeof type_name));
    if (pqdif_observation_series_data(h, obs, c, s, &values, &count)) {
      printf(", %d values\n", count);
      pqdif_free_double_array(values);
    } else {
      char why[256];
      pqdif_last_error(h, why, sizeof why);
      printf(", no values (%s)\n", why);
    }
  }
}

static void print_observation(pqdif_handle h, int index) {
  char name[128];
  int channels = 0, c;
  pqdif_observation obs = pqdif_request_observation(h, index);
  if (obs == NULL) {
    char why[256];
    pqdif_last_error(h, why, sizeof why);
    printf("record %d: %s\n", index, why);
    return;
  }
  if (pqdif_observation_info(h, obs, NULL, name, sizeof name, &channels)) {
    printf("observation \"%s\" (record %d): %d channels\n", name, index,
           channels);
    for (c = 0; c < channels; ++c) print_channel(h, obs, c);
  }
  pqdif_release_observation(h, obs);
}

/* Opens path on h, from a memory image of it when asked. */
static int open_file(pqdif_handle h, const char* path, int memory) {
  FILE* f;
  char* bytes;
  long size;
  int opened;
  if (!memory) return pqdif_open(h, path);
  f = fopen(path, "rb");
  if (f == NULL) return pqdif_open(h, path); /* the library says why */
  fseek(f, 0, SEEK_END);
  size = ftell(f);
  rewind(f);
  bytes = malloc(size > 0 ? (size_t)size : 1);
  if (bytes == NULL || fread(bytes, 1, (size_t)size, f) != (size_t)size) {
    fclose(f);
    free(bytes);
    return pqdif_open(h, path);
  }
  fclose(f);
  /* The library keeps its own copy. */
  opened = pqdif_open_memory(h, bytes, (size_t)size);
  free(bytes);
  return opened;
}

int main(int argc, char** argv) {
  int memory = argc > 1 && strcmp(argv[1], "-m") == 0;
  const char* path =
      argc > 1 + memory ? argv[1 + memory] : "examples/sample.pqd";
  char text[1024];
  int complete = 1;
  int count, i;
  pqdif_handle h = pqdif_create();
  if (h == NULL) return 1;
  /* Standard output is for the host's own data. */
  pqdif_set_trace(h, NULL, NULL);
  if (!open_file(h, path, memory)) {
    /* The reason goes with the next call on h: take it first. */
    pqdif_last_error(h, text, sizeof text);
    if (pqdif_record_count(h) <= 0) {
      fprintf(stderr, "cannot read %s\n", text);
      pqdif_destroy(h);
      return 1;
    }
  }
  printf("corvalt %d.%d.%d\n", CORVALT_VERSION_MAJOR, CORVALT_VERSION_MINOR,
         CORVALT_VERSION_PATCH);
  count = pqdif_record_count(h);
  printf("%d records\n", count);
  for (i = 0; i < count; ++i) {
    char kind[64];
    if (pqdif_record_info(h, i, NULL, 0, kind, sizeof kind) &&
        strcmp(kind, "tagRecObservation") == 0) {
      print_observation(h, i);
    }
  }
  /* Known only now: bodies are read as observations are requested. */
  pqdif_integrity(h, &complete, text, sizeof text);
  if (!complete) fprintf(stderr, "%s: incomplete: %s\n", path, text);
  pqdif_destroy(h);
  return complete ? 0 : 1;
}
