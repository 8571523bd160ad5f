// The two record forms of polygon assembly, plain (x, y) and with Z and M,
// behind one set of traits so the index builder and the tracers are written
// once.
#pragma once

#include "hxs_constructive.h"
#include "hxs_kernel.h"

namespace hxs::assemble {

template <class Record>
struct Traits;

template <>
struct Traits<HxsIndexRecord> {
  using Point = HxSimpleIntPoint;
  using Angle = HxsAngleRecord;
  using Callback = HxsConnectCallback;
  static int comparePoints(const Point &a, const Point &b, int /*mask*/) { return HxsPComp(&a, &b); }
  static int lf(const void *a, const void *b) { return HxsLFComp(a, b); }
  static int lb(const void *a, const void *b) { return HxsLBComp(a, b); }
  static int angleOrder(const void *a, const void *b) { return HxsVComp(a, b); }
  static double area(const Point *first, const Point *closing) { return HxsShellArea(first, closing); }
};

template <>
struct Traits<HxsIndexRecord3M> {
  using Point = HxIntPoint;
  using Angle = HxsAngleRecord3M;
  using Callback = HxsConnectCallback3M;
  static int comparePoints(const Point &a, const Point &b, int mask) { return HxsPCompMask(&a, &b, mask); }
  static int lf(const void *a, const void *b) { return HxsLF3MComp(a, b); }
  static int lb(const void *a, const void *b) { return HxsLB3MComp(a, b); }
  static int angleOrder(const void *a, const void *b) { return HxsVComp3M(a, b); }
  static double area(const Point *first, const Point *closing) { return HxsShellArea3M(first, closing); }
};

// Every field of a point: the order of the index and its records.
constexpr int kAllFields = 0x3;

}  // namespace hxs::assemble
