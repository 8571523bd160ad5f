// The working state of one relation computation: the exact primitives it
// decides with, the boundary of a line (its ends by the mod 2 rule), the
// contacts that the segment pairs leave on each shape's segments, and the
// search state shared by the routines of the search.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "hx_relation.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"

namespace hxs::relate {

using P = HxSimpleIntPoint;
using i128 = __int128;
using u128 = unsigned __int128;

// ---- exact primitives ------------------------------------------------------
// Coordinates lie in (0, 2^53]: a difference fits 54 bits, a product of two
// differences 108, and every test below is exact in 128 bits.

inline bool samePoint(const P &a, const P &b) { return a.x == b.x && a.y == b.y; }
inline bool isSeparator(const P &p) { return p.x == -1 && p.y == 0; }

// By x, then y: -1, 0, 1.
inline int pointOrder(const P &p, const P &q) {
  if (p.x != q.x) return p.x < q.x ? -1 : 1;
  if (p.y != q.y) return p.y < q.y ? -1 : 1;
  return 0;
}
inline bool pointLess(const P &p, const P &q) { return pointOrder(p, q) < 0; }

struct Vec {
  i128 x, y;
};
inline Vec vec(const P &from, const P &to) { return {i128{to.x} - from.x, i128{to.y} - from.y}; }
inline Vec neg(const Vec &v) { return {-v.x, -v.y}; }
inline i128 cross(const Vec &u, const Vec &v) { return u.x * v.y - u.y * v.x; }
inline i128 dot(const Vec &u, const Vec &v) { return u.x * v.x + u.y * v.y; }
inline int sign(i128 v) { return (v > 0) - (v < 0); }

// The side of p against the line a -> b: 1 left, -1 right, 0 on it.
inline int orient(const P &a, const P &b, const P &p) { return sign(cross(vec(a, b), vec(a, p))); }

inline bool inSegmentBox(const P &p, const P *s) {
  return std::min(s[0].x, s[1].x) <= p.x && p.x <= std::max(s[0].x, s[1].x) && std::min(s[0].y, s[1].y) <= p.y &&
         p.y <= std::max(s[0].y, s[1].y);
}
// p lies on the closed segment s.
inline bool onSegment(const P &p, const P *s) { return inSegmentBox(p, s) && orient(s[0], s[1], p) == 0; }

// n1 / d1 < n2 / d2 for 0 <= n and 0 < d below 2^127: the products are
// compared in 256 bits.
bool ratioLess(u128 n1, u128 d1, u128 n2, u128 d2);

// ---- blocks ----------------------------------------------------------------

// A block of T from the search's allocator, released at the end of scope.
template <class T>
class Block {
 public:
  explicit Block(const HxsAllocator *allocator) : allocator_(allocator) {}
  ~Block() { release(); }
  Block(const Block &) = delete;
  Block &operator=(const Block &) = delete;
  // A block of n elements (one at least) in place of the one held, whose
  // first `keep` are copied over; null when it cannot be had.
  T *allocate(size_t n, size_t keep = 0) {
    n = std::max<size_t>(n, 1);
    if (n > HXS_ALLOC_MAX_BYTES / sizeof(T)) return nullptr;
    T *block = static_cast<T *>(allocator_->allocate(allocator_->context, n * sizeof(T)));
    if (block == nullptr) return nullptr;
    if (keep > 0) std::memcpy(static_cast<void *>(block), data_, keep * sizeof(T));
    release();
    data_ = block;
    return block;
  }
  T *get() const { return data_; }

 private:
  void release() {
    if (data_ != nullptr) allocator_->release(allocator_->context, data_);
    data_ = nullptr;
  }
  const HxsAllocator *allocator_;
  T *data_ = nullptr;
};

// ---- the boundary of a line ------------------------------------------------

// The ends of a line's parts that end an odd number of parts, sorted: the
// line's boundary by the mod 2 rule. A closed part ends nowhere; two parts
// meeting end to end leave their common end in the interior.
class LineBoundary {
 public:
  explicit LineBoundary(const HxsAllocator *allocator) : points_(allocator) {}
  // From the shape's points, parts split at separators. 0 or HX_E_NO_MEMORY.
  int build(const HxShape &line);
  bool contains(const P &p) const { return std::binary_search(begin(), end(), p, pointLess); }
  bool empty() const { return count_ == 0; }
  const P *begin() const { return points_.get(); }
  const P *end() const { return points_.get() + count_; }

 private:
  Block<P> points_;
  size_t count_ = 0;
};

// ---- contacts ------------------------------------------------------------

// How a segment of one shape meets a segment of the other (the edge).
enum ContactKind : uint8_t {
  kAtPoint = 0,   // at a grid point p of both segments
  kCrossing = 1,  // they cross at a point off the grid, inside both
  kAlong = 2      // they share the stretch p..q (recorded against a line only)
};
// Where p lies on the edge: at its first point, at its second, inside it.
enum EdgePlace : uint8_t { kEdgeStart = 0, kEdgeEnd = 1, kEdgeInside = 2 };

struct Contact {
  int32_t segment;  // index of the segment's first point in its shape
  uint8_t kind;     // ContactKind
  uint8_t place;    // EdgePlace, for kAtPoint
  P p, q;
  const P *edge;    // the other shape's segment: edge[0], edge[1]
};

// Contacts of one shape, grown in the allocator's blocks.
class Contacts {
 public:
  explicit Contacts(const HxsAllocator *allocator) : items_(allocator) {}
  bool add(const Contact &c) {
    if (count_ == capacity_ && !grow()) return false;
    items_.get()[count_++] = c;
    return true;
  }
  Contact *begin() { return items_.get(); }
  Contact *end() { return items_.get() + count_; }
  size_t size() const { return count_; }

 private:
  bool grow() {
    const size_t capacity = capacity_ == 0 ? 16 : 2 * capacity_;
    if (items_.allocate(capacity, count_) == nullptr) return false;
    capacity_ = capacity;
    return true;
  }
  Block<Contact> items_;
  size_t count_ = 0, capacity_ = 0;
};

// ---- the search state ----------------------------------------------------

// Rows and columns of a matrix cell.
enum Part : int { kBoundary = 0, kInterior = 1, kExterior = 2 };
constexpr int cellOf(int row, int column) { return 3 * row + column; }

// Where a stretch of one shape lies against the other: in its interior or
// exterior, or along its boundary (or a line) with the other's interior on
// the same side as the stretch's area (left of its direction) or the other.
enum Place : int { kInside = 0, kOutside = 1, kAlongSame = 2, kAlongOpposite = 3 };

struct SearchState {
  int32_t *mask;
  HxRelationMatrix *matrix;
  const HxsAllocator *allocator;  // never null
  HxsStagedShape *staged[2];
  int dim[2];                     // 0 point, 1 line, 2 area
  const LineBoundary *ends[2];    // of the lines; null for points and areas
  Contacts *contacts[2];
  bool failed = false;            // a contact could not be stored

  const HxShape &shape(int s) const { return *staged[s]->shape; }
  // A cell set to at least v, named by shape s's part and the other's.
  void atLeast(int s, int own, int other, int v) {
    int32_t &c = matrix->cell[s == 0 ? cellOf(own, other) : cellOf(other, own)];
    c = std::max(c, static_cast<int32_t>(v));
  }
  // The part of shape s that its grid point p on it belongs to; inner is
  // the part of a point inside one of its segments or off its vertices.
  int partAt(int s, const P &p) const {
    if (dim[s] == 2) return kBoundary;
    return ends[s] != nullptr && ends[s]->contains(p) ? kBoundary : kInterior;
  }
  int innerPart(int s) const { return dim[s] == 2 ? kBoundary : kInterior; }
};

// Routines of the search.
// The pair callback: classifies one candidate pair into contacts and bits.
int linetest(HxsSegmentPair *pair);
// The cells that shape s's segments, vertices and ends fill against the
// other shape, from its contacts. 0 or HX_E_NO_MEMORY.
int walkShape(SearchState &s, int shape);
// Where a grid point lies against a staged line or area of dimension dim
// with boundary ends (null for an area): its part (kExterior when off),
// and whether it is a vertex or lies inside a segment of it.
int locatePoint(const P &p, const HxsStagedShape &staged, int dim, const LineBoundary *ends, bool *atVertex,
                bool *onSegment);
// A point shape against a line or area; two point shapes. 0 or HX_E_NO_MEMORY.
int onepoint(SearchState &s, int pointShape);
int compare_multipoint(SearchState &s);

}  // namespace hxs::relate
