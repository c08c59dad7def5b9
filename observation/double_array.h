// The arrays of doubles handed to hosts: allocated and freed here only.
// One freed block is kept for the next array, since a host that reads a
// file frees each array before it asks for the next one of the same size.
#ifndef CORVALT_OBSERVATION_DOUBLE_ARRAY_H_
#define CORVALT_OBSERVATION_DOUBLE_ARRAY_H_

namespace corvalt {

// A new array of count doubles, every entry 0.0; null for count <= 0;
// bad_alloc when memory runs out.
double* AllocateDoubleArray(int count);
// The same, but the caller writes every entry itself.
double* AllocateUnfilledDoubleArray(int count);
// Frees an array made by either; null is ignored. Safe from any thread.
void FreeDoubleArray(double* values);

}  // namespace corvalt

#endif  // CORVALT_OBSERVATION_DOUBLE_ARRAY_H_
