/* corvalt: a reader of PQDIF (IEEE 1159.3) power-quality files behind a
 * flat C interface.
 *
 * Conventions, stated once for every function below:
 * - Results: 1 on success and 0 on failure; functions that hand out a
 *   pointer return null on failure; pqdif_record_count returns -1.
 *   No function reports why it failed.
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
 * - No exception or signal from inside the library crosses this interface.
 * - pqdif_destroy and pqdif_free_double_array accept null and do nothing.
 * - Threading: a handle and the observations obtained from it are used by
 *   one thread at a time; different handles are independent.
 * - pqdif_open prints the record walk's fixed trace lines
 *   ("ReadHeaders 346 \n" and others) on standard output.
 */
#ifndef CORVALT_API_CORVALT_H_
#define CORVALT_API_CORVALT_H_

#if defined(CORVALT_BUILDING_LIBRARY)
#define CORVALT_EXPORT __attribute__((visibility("default")))
#else
#define CORVALT_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A handle stands for one opened file (or none). Opaque. */
typedef struct pqdif_handle_cell* pqdif_handle;

/* An observation record of an opened file, with its context. Opaque. */
typedef struct pqdif_observation_object* pqdif_observation;

/* ---- Handle ----------------------------------------------------------- */

/* The version text "corvalt-native-bridge/1.0". The same pointer on every
 * call, also before any handle exists. The text belongs to the library;
 * never free or change it. */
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
 * that reaches the walk. What one file may make the library decode is
 * bounded by its size: compressed bodies inflate to at most 64 times the
 * file's length in all, at least 4 MiB (so a tiny file's values, one byte
 * each, come to at most 32 MiB of doubles); a body past that reads as cut
 * off. Required: h, path. */
CORVALT_EXPORT int pqdif_open(pqdif_handle h, const char* path);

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

#ifdef __cplusplus
}
#endif

#endif /* CORVALT_API_CORVALT_H_ */
