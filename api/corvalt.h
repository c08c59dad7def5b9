/* corvalt: a reader of PQDIF (IEEE 1159.3) power-quality files behind a
 * flat C interface.
 *
 * Conventions, stated once for every function below:
 * - Results: 1 on success and 0 on failure; functions that hand out a
 *   pointer return null on failure; pqdif_record_count returns -1.
 *   pqdif_last_error tells why the last failing call on a handle failed.
 * - Required pointers are named in each function's notes; a null required
 *   pointer fails at once. Every other pointer output is optional: it may
 *   be null and is then skipped.
 * - Nothing is written on failure: the caller's variables and buffers keep
 *   what they held.
 * - Text outputs come as a pair (char* buffer, int size). With a non-null
 *   buffer and size > 0 the text is copied as snprintf("%s") would: at most
 *   size - 1 characters, always NUL-terminated; a longer text is cut and the
 *   call still succeeds. A null buffer or a size <= 0 writes nothing.
 * - GUIDs reach the caller only as text: 36 lower-case hexadecimal
 *   characters with hyphens, no braces
 *   ("8973861a-f1c3-11cf-9d89-0080c72e70a3").
 * - Times are fractional days as stored in the file: days + seconds/86400.
 *   Day 0 is 1899-12-30 as files in the field count (the spreadsheet date
 *   convention: day 44825 is 2022-09-21); the format's own text says
 *   1900-01-01, two days later. The library does not convert either way.
 * - Identifiers (phase, units, quantity measured, quantity type, value
 *   type, characteristic, trigger method) come as the codes stored in the
 *   file; pqdif_identifier_name gives their dictionary names.
 * - No exception or signal from inside the library crosses this interface.
 * - pqdif_destroy and pqdif_free_double_array accept null and do nothing.
 * - Threading: a handle and the observations obtained from it are used by
 *   one thread at a time; different handles are independent.
 * - pqdif_open and pqdif_open_memory print the record walk's fixed trace
 *   lines ("ReadHeaders 346 \n" and others) on standard output, unless
 *   pqdif_set_trace sent them elsewhere or turned them off.
 */
#ifndef CORVALT_API_CORVALT_H_
#define CORVALT_API_CORVALT_H_

#if defined(CORVALT_BUILDING_LIBRARY)
#define CORVALT_EXPORT __attribute__((visibility("default")))
#else
#define CORVALT_EXPORT
#endif

#include <stddef.h>

/* The version of this interface: 1.1.0 added pqdif_set_trace,
 * pqdif_integrity, pqdif_last_error, pqdif_open_memory and
 * pqdif_identifier_name to the nineteen functions of 1.0. */
#define CORVALT_VERSION_MAJOR 1
#define CORVALT_VERSION_MINOR 1
#define CORVALT_VERSION_PATCH 0

#ifdef __cplusplus
extern "C" {
#endif

/* A handle stands for one opened file (or none). Opaque. */
typedef struct pqdif_handle_cell* pqdif_handle;

/* An observation record of an opened file, with its context. Opaque. */
typedef struct pqdif_observation_object* pqdif_observation;

/* ---- Handle ----------------------------------------------------------- */

/* The version text "corvalt-native-bridge/1.0" (the bridge's own name,
 * unchanged by later versions of the interface; see CORVALT_VERSION_*).
 * The same pointer on every call, also before any handle exists. The text
 * belongs to the library; never free or change it. */
CORVALT_EXPORT const char* corvalt_version(void);

/* A new handle that holds no file, or null when memory runs out.
 * The handle belongs to the caller; free it with pqdif_destroy.
 * The environment variable CORVALT_MAX_DECODED_BYTES, read here, caps
 * the body bytes that each file opened on the handle may decode (a
 * decimal count; unset or not a count: no cap); loads past it fail as
 * unreadable bodies do. */
CORVALT_EXPORT pqdif_handle pqdif_create(void);

/* Closes the handle's file (if any) and frees the handle. Observations
 * still live on the handle are released first. Null does nothing.
 * The handle value is invalid afterwards. */
CORVALT_EXPORT void pqdif_destroy(pqdif_handle h);

/* Closes the handle's file and leaves the handle empty, ready for another
 * pqdif_open. Observations still live on the handle are released.
 * Returns 1, or 0 for a null handle or when memory runs out (the handle
 * then serves only for pqdif_destroy). Required: h. */
CORVALT_EXPORT int pqdif_close(pqdif_handle h);

/* The number of records the handle's last pqdif_open listed (0 before any
 * open), or -1 for a null handle. Required: h. */
CORVALT_EXPORT int pqdif_record_count(pqdif_handle h);

/* ---- Files ------------------------------------------------------------ */

/* Opens the file at path (a byte string, passed to the C runtime as is)
 * and walks its record chain. A handle that held a file is reset first,
 * as pqdif_close would. Returns 1 when the whole chain was walked; 0 when
 * the file cannot be opened, is not PQDIF, asks for an unsupported
 * compression, or its chain breaks. After a 0 the records listed before
 * the failure can still be counted, described and requested.
 * Prints five or six fixed trace lines on standard output on every call
 * that reaches the walk (see pqdif_set_trace). pqdif_integrity tells what
 * a file that opened lost; pqdif_last_error why an open failed. What one
 * file may make the library decode is bounded by its size: compressed
 * bodies inflate to at most 64 times the file's length in all (at least
 * 64 MiB), a body past that reading as cut off, and the doubles its series
 * decode to come to at most 48 bytes per byte of the file (at least
 * 192 MiB) in all, each stored vector counted once however often it is
 * asked for; a series past that gives no values (as one past its own
 * bound does). Required: h, path. */
CORVALT_EXPORT int pqdif_open(pqdif_handle h, const char* path);

/* Opens a memory image of size bytes as pqdif_open opens a file, with the
 * same results, records, values and trace lines. The bytes are copied:
 * the caller may free or change them as soon as the call returns. Fails,
 * leaving the handle as it was, for a null data or a size above
 * 2147483647 bytes. Required: h, data. */
CORVALT_EXPORT int pqdif_open_memory(pqdif_handle h, const void* data,
                                     size_t size);

/* Describes record index (0-based) of the opened file without reading its
 * body: the record's tag as GUID text into tag_text, and its dictionary
 * name ("tagContainer", "tagRecDataSource", "tagRecMonitorSettings",
 * "tagRecObservation", "< Blank >", or "< Unrecognized >" for a tag the
 * dictionary lacks) into name_text. Returns 0 when there is no record at
 * index. Required: h. */
CORVALT_EXPORT int pqdif_record_info(pqdif_handle h, int index, char* tag_text,
                                     int tag_text_size, char* name_text,
                                     int name_text_size);

/* ---- Observations ----------------------------------------------------- */

/* Loads record index and returns an observation over it, linked to the
 * nearest data source record before it and the nearest monitor settings
 * record between that data source and it. Returns null when index names
 * no record, its body cannot be read, or it is not an observation record.
 * Every call returns a new object. Required: h.
 * The observation belongs to the caller until pqdif_release_observation;
 * pqdif_close, pqdif_destroy and pqdif_open on its handle release it too. */
CORVALT_EXPORT pqdif_observation pqdif_request_observation(pqdif_handle h,
                                                           int index);

/* Releases an observation that h handed out. Returns 0, and does nothing,
 * for an observation that is not live on h (already released, from another
 * handle, or never handed out). Required: h, obs. The pointer is invalid
 * afterwards. */
CORVALT_EXPORT int pqdif_release_observation(pqdif_handle h,
                                             pqdif_observation obs);

/* Every function below fails with 0 unless obs is live on h.
 * Channel indices count the observation's channel instances from 0;
 * series indices count a channel instance's series instances from 0. */

/* start_time: fractional days (0.0 without a start time); name_text: the
 * observation name (empty without one); channel_count: the number of
 * channel instances. Fails when the times or the name are stored with an
 * unexpected type. Required: h, obs. */
CORVALT_EXPORT int pqdif_observation_info(pqdif_handle h, pqdif_observation obs,
                                          double* start_time, char* name_text,
                                          int name_text_size,
                                          int* channel_count);

/* trigger_method: the stored trigger method identifier; time_triggered:
 * fractional days. Fails when either is missing or of an unexpected type.
 * Required: h, obs. */
CORVALT_EXPORT int pqdif_observation_trigger_info(pqdif_handle h,
                                                  pqdif_observation obs,
                                                  int* trigger_method,
                                                  double* time_triggered);

/* name_text: the channel name of the channel's definition; series_count:
 * the channel's number of series instances. Fails for a channel outside
 * 0..channel_count-1, without a data source, or whose definition lacks a
 * phase. Required: h, obs. */
CORVALT_EXPORT int pqdif_observation_channel_info(pqdif_handle h,
                                                  pqdif_observation obs,
                                                  int channel, char* name_text,
                                                  int name_text_size,
                                                  int* series_count);

/* As pqdif_observation_channel_info, and also phase_id, the quantity type
 * as GUID text (ID_QT_WAVEFORM when the definition has none) and
 * quantity_measured (0 when none). Required: h, obs. */
CORVALT_EXPORT int pqdif_observation_channel_info_ex(
    pqdif_handle h, pqdif_observation obs, int channel, char* name_text,
    int name_text_size, int* series_count, int* phase_id,
    char* quantity_type_text, int quantity_type_text_size,
    int* quantity_measured);

/* frequency: the channel instance's frequency (0.0 when stored with
 * another type than REAL8). Fails when the channel or its frequency is
 * missing. Required: h, obs, frequency. */
CORVALT_EXPORT int pqdif_observation_channel_freq(pqdif_handle h,
                                                  pqdif_observation obs,
                                                  int channel,
                                                  double* frequency);

/* group_id: the channel instance's group (signed 16-bit values
 * sign-extended, unsigned ones zero-extended, 0 for another type). Fails
 * when the channel or its group is missing. Required: h, obs, group_id. */
CORVALT_EXPORT int pqdif_observation_channel_group_id(pqdif_handle h,
                                                      pqdif_observation obs,
                                                      int channel,
                                                      int* group_id);

/* From the series definition: quantity_units (0 when none), the quantity
 * characteristic as GUID text (all zeros when none) and the value type as
 * GUID text (ID_SERIES_VALUE_TYPE_VAL when none). Fails without a data
 * source or a series definition. Required: h, obs. */
CORVALT_EXPORT int pqdif_observation_series_info(
    pqdif_handle h, pqdif_observation obs, int channel, int series,
    int* quantity_units, char* characteristic_text,
    int characteristic_text_size, char* value_type_text,
    int value_type_text_size);

/* As pqdif_observation_series_info, and also from the series instance:
 * physical_type (-1 when the observation lacks the instance), scale (1.0)
 * and offset (0.0) as stored in REAL8. Required: h, obs. */
CORVALT_EXPORT int pqdif_observation_series_info_ex(
    pqdif_handle h, pqdif_observation obs, int channel, int series,
    int* quantity_units, char* characteristic_text,
    int characteristic_text_size, char* value_type_text,
    int value_type_text_size, int* physical_type, double* scale,
    double* offset);

/* Decodes the series into a new array of *value_count doubles (storage
 * method, scale, offset and transducer ratio applied; a shared series
 * followed once). Fails, writing neither output, when the series has no
 * values. Required: h, obs, values, value_count.
 * The array belongs to the caller; free it with pqdif_free_double_array.
 * It does not depend on the observation or the handle. */
CORVALT_EXPORT int pqdif_observation_series_data(pqdif_handle h,
                                                 pqdif_observation obs,
                                                 int channel, int series,
                                                 double** values,
                                                 int* value_count);

/* Frees an array from pqdif_observation_series_data. Null does nothing.
 * May be called after the handle is destroyed. */
CORVALT_EXPORT void pqdif_free_double_array(double* values);

/* ---- Trace, integrity, reasons ---------------------------------------- */

/* Receives one trace line of the record walk, without its newline
 * ("ReadHeaders 346 "). It must not call the library with the handle
 * whose walk is running. */
typedef void (*pqdif_trace_fn)(void* context, const char* line);

/* Later walks on h (pqdif_open, pqdif_open_memory) send each trace line
 * to fn with context instead of standard output; a null fn turns the
 * trace off, so that nothing of the library reaches standard output. The
 * choice stays with the handle across close and open. Returns 1, or 0 for
 * a null handle. Required: h. */
CORVALT_EXPORT int pqdif_set_trace(pqdif_handle h, pqdif_trace_fn fn,
                                   void* context);

/* How complete the file on h was as far as it has been read (bodies are
 * read on demand, so the report can grow as observations are requested
 * and series read): complete is 1 when nothing was lost, else 0; text
 * names the losses in one line, as the tool's warning does ("record chain
 * broken at record 3: ...; record 4: the body runs past the end of the
 * file (120 of 128 bytes present)"), and is empty when nothing was lost.
 * A handle without a file is complete. Returns 1, or 0 for a null handle.
 * Required: h. */
CORVALT_EXPORT int pqdif_integrity(pqdif_handle h, int* complete, char* text,
                                   int text_size);

/* Why the last failing call on h failed, in one line ("/data/a.pqd:
 * cannot open: No such file or directory", "record index 7 out of range
 * (the file has 5 records)", "channel 0 series 1: no values are stored");
 * empty after a call that succeeded. Every other call on h replaces it,
 * so take it right after the call that failed; pqdif_set_trace,
 * pqdif_integrity and pqdif_last_error leave it as it is.
 * Returns 1, or 0 for a null handle. Required: h. */
CORVALT_EXPORT int pqdif_last_error(pqdif_handle h, char* text, int text_size);

/* ---- Names ------------------------------------------------------------ */

/* The dictionary name of an identifier value ("ID_PHASE_AN",
 * "ID_QU_VOLTS", "ID_SERIES_VALUE_TYPE_MAX") into name. tag_name is the
 * tag as the dictionary names it ("tagPhaseID", "tagQuantityUnitsID",
 * "tagQuantityMeasuredID", "tagTriggerMethodID", "tagQuantityTypeID",
 * "tagValueTypeID", "tagQuantityCharacteristicID", ...); value is decimal
 * text for integer identifiers ("6") and GUID text for GUID identifiers
 * (as the observation functions write it; either case, braces allowed).
 * Returns 1 with the name written, 0 when the tag or the value has no
 * name or a required pointer is null (a null name buffer writes nothing,
 * as the text rule above says). Takes no handle and leaves every handle's
 * last error as it is. Required: tag_name, value. */
CORVALT_EXPORT int pqdif_identifier_name(const char* tag_name,
                                         const char* value, char* name,
                                         int name_size);

#ifdef __cplusplus
}
#endif

#endif /* CORVALT_API_CORVALT_H_ */
