// The CPU-specific routines of the libdeflate copy, chosen once for the
// process before any thread uses them.
#ifndef CORVALT_STORAGE_DEFLATE_ROUTINES_H_
#define CORVALT_STORAGE_DEFLATE_ROUTINES_H_

namespace corvalt {

// Makes the copy choose its inflate and Adler-32 routines, once, and tells
// whether it works; every caller of the copy calls this first.
bool DeflateRoutinesReady();

}  // namespace corvalt

#endif  // CORVALT_STORAGE_DEFLATE_ROUTINES_H_
