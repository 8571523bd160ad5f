// The tracers of polygon assembly: walks along the links of an index,
// handing each ring or path to the caller's callback in one reused buffer.
#include "assemble_records.hpp"
#include "hx_status.h"
#include "hxs_alloc.h"

namespace {

using namespace hxs::assemble;

template <class Record>
struct Tracer {
  using T = Traits<Record>;
  using Point = typename T::Point;
  Record *records;
  int count;
  int mask;
  typename T::Callback callback;
  void *context;
  Point *buffer; // room for count + 1 points
  int length = 0;

  // Follows the links from start, marking records used, until the walk is
  // back at start or, with stopAtNodes, reaches a node record; writes the
  // first point of the record it stopped at last. Returns that record, or -1
  // for links that do not form a walk (an index traced twice or damaged).
  int walk(int start, bool stopAtNodes) {
    length = 0;
    int at = start;
    do {
      if (at < 0 || at >= count || length == count) return -1;
      if (at != start && records[at].used && !(stopAtNodes && records[at].node)) return -1;
      buffer[length++] = records[at].from;
      records[at].used = 1;
      at = records[at].link;
    } while (at != start && !(stopAtNodes && at >= 0 && at < count && records[at].node));
    if (at < 0 || at >= count) return -1;
    buffer[length++] = records[at].from;
    return at;
  }

  double area() const { return T::area(buffer, buffer + length - 1); }

  // Rings of the given sign (flow < 0), or of direction flow, area not 0.
  int rings(int sign, int flow, int *reported) {
    for (int r = 0; r < count; ++r) {
      if (records[r].used || (flow >= 0 && records[r].direction != flow)) continue;
      if (walk(r, false) < 0) continue;
      const double a = area();
      const bool wanted = flow >= 0 ? a != 0 : (sign > 0 ? a > 0 : a < 0);
      if (!wanted) continue;
      if (int rc = callback(context, buffer, length, a)) return rc;
      ++*reported;
    }
    return 0;
  }

  // Open paths between end points and junctions, each from its smaller end,
  // and loops through a node with positive area.
  int paths(int *reported) {
    for (int i = 0; i < count;) {
      int j = i + 1;
      while (j < count && T::comparePoints(records[i].from, records[j].from, mask) == 0) ++j;
      if (j - i != 2)
        for (int k = i; k < j; ++k) records[k].node = 1;
      i = j;
    }
    for (int r = 0; r < count; ++r) {
      if (records[r].used || !records[r].node) continue;
      const int end = walk(r, true);
      if (end < 0) continue;
      // A walk that comes back to its own node is a loop, met in both
      // directions: the positive one is reported.
      const bool loop = end == r || T::comparePoints(buffer[0], buffer[length - 1], mask) == 0;
      const bool wanted = loop ? area() > 0 : T::comparePoints(buffer[0], buffer[length - 1], mask) < 0;
      if (!wanted) continue;
      if (int rc = callback(context, buffer, length, loop ? area() : 0.0)) return rc;
      ++*reported;
    }
    return 0;
  }
};

template <class Record>
int trace(Record *index, int count, int mode, int mask, typename Traits<Record>::Callback callback, void *context) {
  using Point = typename Traits<Record>::Point;
  if (index == nullptr || callback == nullptr || count <= 0) return 0;
  size_t bytes = 0;
  // Twice the point size per record: every walk fits, its closure included.
  if (!hxs::blockBytes(static_cast<size_t>(count), 2 * sizeof(Point), &bytes)) return HX_E_NO_MEMORY;
  hxs::Block<Point> buffer(static_cast<Point *>(HxsMalloc(bytes)));
  if (!buffer) return HX_E_NO_MEMORY;
  Tracer<Record> t{index, count, mask, callback, context, buffer.get()};
  int reported = 0, rc = 0;
  switch (mode) {
    case HXS_CONNECT_PATHS:
      rc = t.paths(&reported);
      if (rc == 0) rc = t.rings(1, -1, &reported);
      break;
    case HXS_CONNECT_POSITIVE: rc = t.rings(1, -1, &reported); break;
    case HXS_CONNECT_NEGATIVE: rc = t.rings(-1, -1, &reported); break;
    case HXS_CONNECT_FORWARD: rc = t.rings(0, 1, &reported); break;
    case HXS_CONNECT_BACKWARD: rc = t.rings(0, 0, &reported); break;
    default: break;
  }
  return rc != 0 ? rc : reported;
}

}  // namespace

int HxsMConnect(HxsIndexRecord *index, int count, int mode, HxsConnectCallback callback, void *context) {
  return trace(index, count, mode, kAllFields, callback, context);
}

int HxsMConnect3M(HxsIndexRecord3M *index, int count, int mode, int mask, HxsConnectCallback3M callback,
                  void *context) {
  return trace(index, count, mode, mask, callback, context);
}

double HxsShellArea3M(const HxIntPoint *first, const HxIntPoint *closing) {
  // Twice the area relative to the first point, exactly while 128 bits hold it.
  const int64_t n = closing - first;
  if (n < 1) return 0.0;
  __int128 twice = 0;
  bool exact = true;
  for (int64_t i = 1; i < n && exact; ++i) {
    int64_t ax, ay, bx, by;
    exact = !__builtin_sub_overflow(first[i].x, first[0].x, &ax) && !__builtin_sub_overflow(first[i].y, first[0].y, &ay) &&
            !__builtin_sub_overflow(first[i + 1].x, first[0].x, &bx) &&
            !__builtin_sub_overflow(first[i + 1].y, first[0].y, &by) &&
            !__builtin_add_overflow(twice, static_cast<__int128>(ax) * by - static_cast<__int128>(bx) * ay, &twice);
  }
  if (exact) return static_cast<double>(twice) * 0.5;
  double sum = 0;
  for (int64_t i = 1; i < n; ++i)
    sum += static_cast<double>(first[i].x - first[0].x) * static_cast<double>(first[i + 1].y - first[0].y) -
           static_cast<double>(first[i + 1].x - first[0].x) * static_cast<double>(first[i].y - first[0].y);
  return sum * 0.5;
}
