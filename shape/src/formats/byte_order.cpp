// Exported byte-order primitives of the binary formats.
#include "hx_binary.h"
#include "hx_status.h"
#include "shape/src/formats/byte_order.hpp"

namespace {

template <typename T>
int checkedGet(unsigned char **cursor, int byteOrder, int count, T *values) {
  // A count of zero or less is reported with the same code as a null pointer, and the cursor stays
  // put.
  if (cursor == nullptr || *cursor == nullptr || values == nullptr || count <= 0) return HX_E_NULL_ARGUMENT;
  hx::formats::getValues(cursor, byteOrder, count, values);
  return 0;
}

}  // namespace

extern "C" {

int HxGetInteger(unsigned char **cursor, int byteOrder, int count, int32_t *values) {
  return checkedGet(cursor, byteOrder, count, values);
}

int HxGetDouble(unsigned char **cursor, int byteOrder, int count, double *values) {
  return checkedGet(cursor, byteOrder, count, values);
}

// Unlike HxGetInteger it tests no pointer and returns no status; a count of zero or less does
// nothing.
void S_GetInteger(unsigned char **cursor, int byteOrder, int count, int32_t *values) {
  hx::formats::getValues(cursor, byteOrder, count, values);
}

// The cursor advances 4 bytes a value, and the caller must provide that room.
void HxPutInteger(unsigned char **cursor, int byteOrder, int count, const int32_t *values) {
  hx::formats::putValues(cursor, byteOrder, count, values);
}

// Each value takes 8 bytes, so three move the cursor by 24.
void HxPutDouble(unsigned char **cursor, int byteOrder, int count, const double *values) {
  hx::formats::putValues(cursor, byteOrder, count, values);
}

}  // extern "C"
