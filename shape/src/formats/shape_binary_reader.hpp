// Bounded reading of shape binary records, shared by the record reader and
// the trusted polygon reader.
#ifndef HX_FORMATS_SHAPE_BINARY_READER_HPP
#define HX_FORMATS_SHAPE_BINARY_READER_HPP

#include <cstddef>
#include <cstdint>

#include "hx_shape.h"
#include "hxs_alloc.h"
#include "shape/src/formats/shape_binary_codes.hpp"

namespace hx::formats::binary {

// A read position with the bytes left behind it; every read is refused
// with HX_E_BINARY_TOO_SMALL rather than pass the end.
class Cursor {
 public:
  Cursor() = default;
  Cursor(const unsigned char *at, size_t left, int order) : at_(at), left_(left), order_(order) {}
  int skip(int64_t bytes);
  int need(int64_t bytes) const;
  int integers(int count, int32_t *out);
  int doubles(int count, double *out);
  size_t left() const { return left_; }

 private:
  const unsigned char *at_ = nullptr;
  size_t left_ = 0;
  int order_ = 1;
};

// Counts and part starts of a polyline or polygon record, checked against
// the bytes left; starts holds parts + 1 entries, the last one the points.
struct PartLayout {
  int parts = 0;
  int points = 0;
  int capacity = 0;
  hxs::Block<int32_t> starts;
  Cursor xy, zc, mc;  // first point, first z, first m
};

int readParts(Cursor &c, const CodeRow &row, PartLayout *out);
int prepareArrays(HxShape *shape, const CodeRow &row, const PartLayout &l);
// Points of a run read and converted at once.
inline constexpr int kRunBlock = 256;

// Reads count points with their z and m values as the row has them.
int readRun(const CodeRow &row, Cursor &xy, Cursor &z, Cursor &m, const HxCoordRef *ref, int count,
            HxSimpleIntPoint *pts, int64_t *zs, int64_t *ms);
// The same into the target's arrays from index at on.
int readRunInto(const CodeRow &row, PartLayout &l, HxShape *target, int at, int count);

}  // namespace hx::formats::binary

#endif
