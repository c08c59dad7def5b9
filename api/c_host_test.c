/* The five functions that a C host needs beyond reading, from C and
 * against the shared library: a trace that the host receives or turns
 * off, integrity of whole and cut files, the reason of each failure,
 * memory images read as their files, and names of identifier values.
 *
 *   c_host_test examples/sample.pqd
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "api/c_test_check.h"
#include "api/corvalt.h"

/* Prints both texts on a mismatch, since check reports only `what`. Neither text may be null. */
static void check_text(const char* actual, const char* expected,
                       const char* what) {
  int same = strcmp(actual, expected) == 0;
  if (!same) printf("  got \"%s\", expected \"%s\"\n", actual, expected);
  check(same, what);
}

static int starts_with(const char* text, const char* prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

/* Returns a static buffer that the next call overwrites, so a result must be used before asking
   again. The two marker texts keep failures apart from an empty reason: "untouched" remains if the
   library reports success without writing, and "(failed)" means that the call itself returned 0. */
static const char* last_error(pqdif_handle h) {
  static char text[512];
  strcpy(text, "untouched");
  if (!pqdif_last_error(h, text, sizeof text)) strcpy(text, "(failed)");
  return text;
}

/* The whole file, read into memory; size in *size. */
static unsigned char* read_all(const char* path, size_t* size) {
  FILE* f = fopen(path, "rb");
  unsigned char* bytes;
  long length;
  if (f == NULL) return NULL;
  fseek(f, 0, SEEK_END);
  length = ftell(f);
  fseek(f, 0, SEEK_SET);
  /* The extra byte keeps the request above zero for an empty file, where malloc(0) might return
     null and look like a lack of memory. */
  bytes = malloc((size_t)length + 1);
  /* A short read is turned into a null result, so the caller never works on a partly filled
     buffer. */
  if (bytes != NULL && fread(bytes, 1, (size_t)length, f) != (size_t)length) {
    free(bytes);
    bytes = NULL;
  }
  fclose(f);
  *size = (size_t)length;
  return bytes;
}

static int write_all(const char* path, const unsigned char* bytes,
                     size_t size) {
  FILE* f = fopen(path, "wb");
  int ok;
  if (f == NULL) return 0;
  ok = fwrite(bytes, 1, size, f) == size;
  /* fclose writes out what is still buffered and can fail doing so, hence its result counts too.
     It comes first in the condition so that the file is closed even after a short write. */
  return fclose(f) == 0 && ok;
}

/* The context handed to count_line through pqdif_set_trace. It keeps the running totals and a copy
   of the latest line, cut to 63 characters. */
struct counter {
  int lines;
  int with_newline;
  char last[64];
};

static void count_line(void* context, const char* line) {
  struct counter* c = context;
  ++c->lines;
  if (strchr(line, '\n') != NULL) ++c->with_newline;
  snprintf(c->last, sizeof c->last, "%s", line);
}

/* The handle keeps the address of `c`, so the counter has to outlive the walks on it; both opens
   and the destroy happen before this function returns. */
static void test_trace(const char* sample) {
  struct counter c = {0, 0, ""};
  pqdif_handle h = pqdif_create();
  check(pqdif_set_trace(NULL, count_line, &c) == 0, "set_trace: null handle");
  check(pqdif_set_trace(h, count_line, &c) == 1, "set_trace");
  check(pqdif_open(h, sample) == 1, "trace: the sample opens");
  check(c.lines == 6, "trace: six lines for a zlib file");
  check(c.with_newline == 0, "trace: lines come without their newline");
  /* Only the newline is taken off a trace line; the trailing space belongs to the expected text. */
  check_text(c.last, "ReadHeaders 486 ", "trace: the last line");
  check(pqdif_open(h, "/nonexistent/corvalt.pqd") == 0,
        "trace: a missing path fails");
  /* The counter is not reset between the opens, so 11 is the 6 lines of the sample plus 5 for the
     missing path. */
  check(c.lines == 11, "trace: five lines for a missing path");
  pqdif_destroy(h);
}

/* Opens with trace off, with file descriptor 1 sent to a scratch file;
 * returns how many bytes reached it. */
static long quiet_bytes(const char* sample, const char* scratch) {
  pqdif_handle h = pqdif_create();
  FILE* out;
  long size;
  int saved;
  /* Text still buffered from earlier checks must go out before the redirection, or it would land
     in the scratch file and be counted as the library's. */
  fflush(stdout);
  /* A duplicate of the real standard output, needed to put descriptor 1 back afterwards. */
  saved = dup(1);
  out = fopen(scratch, "w+");
  /* The -1 differs from the expected 0, so a failed setup shows up as a failed check. */
  if (saved < 0 || out == NULL) return -1;
  dup2(fileno(out), 1);
  pqdif_set_trace(h, NULL, NULL);
  /* A failing open, a successful one and another after a close: the choice of no trace has to hold
     through all of them. */
  pqdif_open(h, "/nonexistent/corvalt.pqd");
  pqdif_open(h, sample);
  pqdif_close(h);
  pqdif_open(h, sample);
  pqdif_destroy(h);
  /* Flushing before descriptor 1 is restored pushes pending output into the scratch file.
     Otherwise it would appear later on the real output and the measured size would miss it. */
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  /* `out` and the redirected descriptor 1 refer to the same open file, so its end includes
     whatever was written through standard output. */
  fseek(out, 0, SEEK_END);
  size = ftell(out);
  fclose(out);
  return size;
}

static void test_quiet(const char* sample, const char* scratch) {
  check(quiet_bytes(sample, scratch) == 0,
        "trace off: nothing reaches standard output");
}

/* Presets `complete` to -1, a value the library does not report, so that a call which succeeds
   without writing it fails the caller's comparison with 0 or 1. */
static void integrity(pqdif_handle h, int* complete, char* text, int size) {
  *complete = -1;
  check(pqdif_integrity(h, complete, text, size) == 1, "integrity");
}

static void test_integrity(const unsigned char* bytes, size_t size,
                           const char* cut_path) {
  pqdif_handle h = pqdif_create();
  int complete = -1;
  char text[512];
  pqdif_set_trace(h, NULL, NULL);
  /* The -1 must survive, since a failing call writes none of its outputs. */
  check(pqdif_integrity(NULL, &complete, text, sizeof text) == 0 &&
            complete == -1,
        "integrity: null handle");
  check(pqdif_open_memory(h, bytes, size) == 1, "integrity: whole image");
  integrity(h, &complete, text, sizeof text);
  check(complete == 1 && text[0] == '\0', "integrity: a whole file");
  /* Dropping 8 bytes shortens the body of the last record, number 4, but leaves its header whole.
     The chain can therefore still be walked and the open succeeds; only the integrity report shows
     the loss. The size check in main keeps the subtraction from wrapping. */
  check(write_all(cut_path, bytes, size - 8), "integrity: cut file written");
  check(pqdif_open(h, cut_path) == 1, "integrity: a cut file walks");
  integrity(h, &complete, text, sizeof text);
  check(complete == 0, "integrity: a cut file is incomplete");
  /* Only the beginning is compared, as the text goes on with byte counts that depend on the
     sample. */
  check(starts_with(text, "record 4: the body runs past the end of the file"),
        "integrity: the cut names the record and the loss");
  pqdif_destroy(h);
}

/* Each reason is fetched directly after the call it belongs to, because the next call on the
   handle replaces it. Successful calls in between show that the text is emptied again. The indices
   tried are the first ones out of range: record 5 of 5, channel 6 of 6 and series 2 of 2. */
static void test_reasons(const char* sample) {
  pqdif_handle h = pqdif_create();
  pqdif_observation obs;
  char text[64];
  double* values = NULL;
  int count = 0;
  double frequency = 0.0;
  pqdif_set_trace(h, NULL, NULL);
  check_text(last_error(h), "", "reason: none on a fresh handle");
  check(pqdif_last_error(NULL, text, sizeof text) == 0, "reason: null handle");
  check(pqdif_open(h, "/nonexistent/corvalt.pqd") == 0, "reason: missing");
  check_text(last_error(h),
             "/nonexistent/corvalt.pqd: cannot open: No such file or "
             "directory",
             "reason: missing path");
  check(pqdif_open(h, sample) == 1, "reason: the sample opens");
  check_text(last_error(h), "", "reason: empty after a success");
  check(pqdif_record_info(h, 5, text, sizeof text, NULL, 0) == 0,
        "reason: record 5 fails");
  check_text(last_error(h),
             "record index 5 out of range (the file has 5 records)",
             "reason: record out of range");
  check(pqdif_request_observation(h, 1) == NULL, "reason: record 1 fails");
  check_text(last_error(h),
             "record 1 is a tagRecDataSource record, not an observation record",
             "reason: not an observation");
  obs = pqdif_request_observation(h, 3);
  check(obs != NULL, "reason: observation 3");
  check(pqdif_observation_channel_info(h, obs, 6, NULL, 0, NULL) == 0,
        "reason: channel 6 fails");
  check_text(last_error(h),
             "channel 6 out of range (the observation has 6 channels)",
             "reason: channel out of range");
  check(pqdif_observation_series_data(h, obs, 0, 2, &values, &count) == 0,
        "reason: series 2 fails");
  check_text(last_error(h), "series 2 out of range (channel 0 has 2 series)",
             "reason: series out of range");
  /* Channel and series are valid here, so the null count is the only thing that can make the call
     fail. */
  check(pqdif_observation_series_data(h, obs, 0, 0, &values, NULL) == 0,
        "reason: null count fails");
  check_text(last_error(h), "value_count is null", "reason: null output");
  check(pqdif_observation_channel_freq(h, obs, 0, &frequency) == 1,
        "reason: frequency");
  check_text(last_error(h), "", "reason: empty after a query");
  check(pqdif_release_observation(h, obs) == 1, "reason: release");
  /* The pointer is no longer valid but may still be passed: the library has to recognise that it
     is not live on the handle and answer 0. */
  check(pqdif_release_observation(h, obs) == 0, "reason: second release");
  check(
      starts_with(last_error(h), "the observation is not live on this handle"),
      "reason: released observation");
  pqdif_destroy(h);
}

/* Every record and every series of the handle's observations, as text. */
static void digest(pqdif_handle h, char* out, size_t room) {
  size_t used = 0;
  int records = pqdif_record_count(h);
  int r, c, s, i;
  /* snprintf returns the length the full text would have had, so `used` can pass `room` once the
     buffer is full. The loops therefore test used < room before the next write; otherwise room -
     used would wrap to a huge size. */
  used += snprintf(out + used, room - used, "%d records\n", records);
  for (r = 0; r < records && used < room; ++r) {
    char name[64] = "";
    pqdif_observation obs;
    int channels = 0;
    pqdif_record_info(h, r, NULL, 0, name, sizeof name);
    used += snprintf(out + used, room - used, "%s\n", name);
    obs = pqdif_request_observation(h, r);
    /* Records of other kinds give null and add only their name to the digest. */
    if (obs == NULL) continue;
    pqdif_observation_info(h, obs, NULL, NULL, 0, &channels);
    for (c = 0; c < channels && used < room; ++c) {
      /* Stays 0 when the channel query fails, since nothing is written then, and the series loop
         is skipped. */
      int series = 0;
      pqdif_observation_channel_info(h, obs, c, NULL, 0, &series);
      for (s = 0; s < series && used < room; ++s) {
        double* values = NULL;
        int count = 0;
        /* A failing call hands out no array, so there is nothing to free before going on. */
        if (!pqdif_observation_series_data(h, obs, c, s, &values, &count)) {
          continue;
        }
        for (i = 0; i < count && used < room; ++i) {
          /* Seventeen significant digits are enough to tell any two different finite doubles
             apart, so equal digests mean equal values. */
          used += snprintf(out + used, room - used, "%.17g ", values[i]);
        }
        pqdif_free_double_array(values);
      }
    }
    pqdif_release_observation(h, obs);
  }
}

/* Takes the bytes as writable because it scrambles them and puts them back, leaving the buffer as
   it was for the caller. */
static void test_memory(const char* sample, unsigned char* bytes, size_t size) {
  static char from_file[1 << 16];
  static char from_image[1 << 16];
  pqdif_handle file = pqdif_create();
  pqdif_handle image = pqdif_create();
  size_t k;
  pqdif_set_trace(file, NULL, NULL);
  pqdif_set_trace(image, NULL, NULL);
  check(pqdif_open(file, sample) == 1, "memory: the file opens");
  check(pqdif_open_memory(image, bytes, size) == 1, "memory: the image opens");
  /* The image is the library's copy. */
  for (k = 0; k < size; ++k) bytes[k] ^= 0x5a;
  /* Bodies are read on demand, so the digests are made while the caller's buffer is still
     scrambled. A library that had kept the pointer instead of a copy would now read different
     data. */
  digest(file, from_file, sizeof from_file);
  digest(image, from_image, sizeof from_image);
  /* The same XOR a second time restores the bytes: 0x41 becomes 0x1b and then 0x41 again. */
  for (k = 0; k < size; ++k) bytes[k] ^= 0x5a;
  /* Guards the comparison below, which two nearly empty digests would also pass. */
  check(strlen(from_file) > 1000, "memory: the digest holds the values");
  check(strcmp(from_file, from_image) == 0,
        "memory: the image reads as the file");
  check(pqdif_open_memory(image, NULL, 4) == 0, "memory: null data fails");
  check_text(last_error(image), "the memory image is null",
             "memory: null data's reason");
  /* The 5 records are those of the image opened earlier; a null data pointer is refused before the
     handle is reset. */
  check(pqdif_record_count(image) == 5,
        "memory: a refused image keeps the file");
  check(pqdif_open_memory(image, bytes, 0) == 0, "memory: empty image fails");
  check_text(last_error(image),
             "memory image: not a PQDIF file (the image is empty)",
             "memory: empty image's reason");
  pqdif_destroy(file);
  pqdif_destroy(image);
}

static void test_names(const char* sample) {
  char name[64] = "untouched";
  char value[16];
  /* Room for the 36 characters of a GUID text and its NUL. */
  char value_type[37];
  pqdif_handle h = pqdif_create();
  pqdif_observation obs;
  int phase = -1, units = -1, series = 0;
  check(
      pqdif_identifier_name("tagQuantityUnitsID", "6", name, sizeof name) == 1,
      "names: units 6");
  check_text(name, "ID_QU_VOLTS", "names: units 6 is volts");
  check(pqdif_identifier_name("tagValueTypeID",
                              "67f6af97-f753-11cf-9d89-0080c72e70a3", name,
                              sizeof name) == 1,
        "names: a value type");
  check_text(name, "ID_SERIES_VALUE_TYPE_VAL", "names: the value type VAL");
  /* Set again because the lookups above filled the buffer. The check after the two failing calls
     then shows that neither wrote to it. */
  strcpy(name, "untouched");
  check(pqdif_identifier_name("tagPhaseID", "99999", name, sizeof name) == 0,
        "names: no name for an unknown value");
  check(pqdif_identifier_name("tagPhaseID", NULL, name, sizeof name) == 0,
        "names: null value");
  check_text(name, "untouched", "names: nothing written without a name");
  /* The sample's first channel, named as a host names it. */
  pqdif_set_trace(h, NULL, NULL);
  pqdif_open(h, sample);
  obs = pqdif_request_observation(h, 3);
  check(pqdif_observation_channel_info_ex(h, obs, 0, NULL, 0, &series, &phase,
                                          NULL, 0, NULL) == 1,
        "names: channel 0");
  /* pqdif_identifier_name takes its value as text, so integer codes are written in decimal first;
     GUID values such as value_type can be passed on as they come. */
  snprintf(value, sizeof value, "%d", phase);
  check(pqdif_identifier_name("tagPhaseID", value, name, sizeof name) == 1,
        "names: channel 0's phase");
  check_text(name, "ID_PHASE_AN", "names: channel 0 is phase AN");
  check(pqdif_observation_series_info(h, obs, 0, 1, &units, NULL, 0, value_type,
                                      sizeof value_type) == 1,
        "names: series 1");
  snprintf(value, sizeof value, "%d", units);
  check(pqdif_identifier_name("tagQuantityUnitsID", value, name, sizeof name) ==
                1 &&
            strcmp(name, "ID_QU_VOLTS") == 0,
        "names: series 1 is in volts");
  check(pqdif_identifier_name("tagValueTypeID", value_type, name,
                              sizeof name) == 1,
        "names: series 1's value type");
  pqdif_release_observation(h, obs);
  pqdif_destroy(h);
}

int main(int argc, char** argv) {
  const char* sample = argc > 1 ? argv[1] : "examples/sample.pqd";
  const char* dir = getenv("TMPDIR") != NULL ? getenv("TMPDIR") : "/tmp";
  char cut_path[512];
  char scratch[512];
  size_t size = 0;
  unsigned char* bytes = read_all(sample, &size);
  /* read_all leaves `size` alone when the file cannot be opened, hence its starting value of 0.
     The lower bound of 64 also covers the 8 bytes that test_integrity cuts off. */
  if (bytes == NULL || size < 64) {
    fprintf(stderr, "cannot read %s\n", sample);
    return 1;
  }
  /* `scratch` holds the version text only for the next two checks and then becomes the path of the
     captured output. */
  snprintf(scratch, sizeof scratch, "%d.%d.%d", CORVALT_VERSION_MAJOR,
           CORVALT_VERSION_MINOR, CORVALT_VERSION_PATCH);
  check_text(scratch, CORVALT_PROJECT_VERSION,
             "version macros: the project's version");
  check_text(scratch, "1.1.0", "version macros: 1.1.0");
  /* The process id in both names keeps runs at the same time from overwriting each other's files. */
  snprintf(cut_path, sizeof cut_path, "%s/c_host_test_%d_cut.pqd", dir,
           (int)getpid());
  snprintf(scratch, sizeof scratch, "%s/c_host_test_%d_stdout", dir,
           (int)getpid());
  /* The bridge's own text stays at 1.0 although the interface macros say 1.1.0. */
  check(strcmp(corvalt_version(), "corvalt-native-bridge/1.0") == 0,
        "version text kept");
  test_trace(sample);
  test_quiet(sample, scratch);
  test_integrity(bytes, size, cut_path);
  test_reasons(sample);
  test_memory(sample, bytes, size);
  test_names(sample);
  remove(cut_path);
  remove(scratch);
  free(bytes);
  return report();
}
