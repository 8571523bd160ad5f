// The index of polygon assembly: every kept segment as two directed edges,
// each linked to the edge that continues it at its end node. At a node of
// two edges the walk passes straight through; at a junction it leaves along
// the next edge in descending angle, so ring walks keep the face on one side.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "assemble_records.hpp"
#include "hx_status.h"
#include "hxs_alloc.h"

namespace {

using namespace hxs::assemble;

template <class T>
int threeWay(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

template <class Record>
void sortBy(Record *begin, Record *end, int (*compare)(const void *, const void *)) {
  std::sort(begin, end, [compare](const Record &a, const Record &b) { return compare(&a, &b) < 0; });
}

template <class Record>
int buildIndex(void *segments, int count, int lineMode, int uniqueOnly) {
  using T = Traits<Record>;
  using Point = typename T::Point;
  if (segments == nullptr || count <= 0) return 0;
  auto *records = static_cast<Record *>(segments);

  // In place from the last segment down: record i never reaches below
  // segment i, so no segment is overwritten before it is read. The greater
  // point comes first.
  for (int i = count - 1; i >= 0; --i) {
    Point seg[2];
    std::memcpy(seg, static_cast<char *>(segments) + static_cast<size_t>(i) * sizeof seg, sizeof seg);
    Record r{};
    const bool reversed = T::comparePoints(seg[0], seg[1], kAllFields) < 0;
    r.from = reversed ? seg[1] : seg[0];
    r.to = reversed ? seg[0] : seg[1];
    r.direction = reversed ? 0 : 1;
    records[i] = r;
  }

  // Equal segments collapse to one, or vanish with uniqueOnly.
  sortBy(records, records + count, T::lf);
  int kept = 0;
  for (int i = 0; i < count;) {
    int j = i + 1;
    while (j < count && T::lf(&records[i], &records[j]) == 0) ++j;
    if (!uniqueOnly || j - i == 1) records[kept++] = records[i];
    i = j;
  }
  if (kept == 0) return 0;
  for (int i = 0; i < kept; ++i) {
    Record r = records[i];
    std::swap(r.from, r.to);
    r.direction ^= 1;
    records[kept + i] = r;
  }
  const int total = 2 * kept;

  // Ordered by end point, the position of A->B is that of B->A in the final
  // order by start point: each link starts as the U-turn.
  sortBy(records, records + total, T::lb);
  int largest = 0;
  for (int i = 0; i < total; ++i) records[i].link = i;
  for (int i = 0; i < total;) {
    int j = i + 1;
    while (j < total && T::comparePoints(records[i].to, records[j].to, kAllFields) == 0) ++j;
    largest = std::max(largest, j - i);
    i = j;
  }

  // The angle records of a junction, sized for the largest one.
  using Angle = typename T::Angle;
  hxs::Block<Angle> angles;
  if (!lineMode && largest > 2) {
    size_t bytes = 0;
    if (!hxs::blockBytes(static_cast<size_t>(largest), sizeof(Angle), &bytes)) return HX_E_NO_MEMORY;
    angles.reset(static_cast<Angle *>(HxsMalloc(bytes)));
    if (!angles) return HX_E_NO_MEMORY;
  }
  for (int i = 0; i < total;) {
    int j = i + 1;
    while (j < total && T::comparePoints(records[i].to, records[j].to, kAllFields) == 0) ++j;
    const int size = j - i;
    if (size == 2) {
      std::swap(records[i].link, records[i + 1].link);
    } else if (size > 2 && !lineMode) {
      Angle *a = angles.get();
      for (int k = 0; k < size; ++k) {
        const Record &r = records[i + k];
        const int64_t dx = r.from.x - r.to.x, dy = r.from.y - r.to.y;
        if (dx == 0 && dy == 0) return 0;  // a zero-length edge at a junction
        a[k] = Angle{r, std::atan2(static_cast<double>(dy), static_cast<double>(dx))};
      }
      std::sort(a, a + size, [](const Angle &x, const Angle &y) { return T::angleOrder(&x, &y) < 0; });
      for (int k = 1; k < size; ++k)
        if (a[k].angle == a[k - 1].angle) return 0;  // two edges leave at one angle
      for (int k = 0; k < size; ++k) {
        records[i + k] = a[k].record;
        records[i + k].link = a[(k + 1) % size].record.link;
      }
    }
    i = j;
  }
  sortBy(records, records + total, T::lf);
  return total;
}

template <class Angle>
int angleDescending(const void *a, const void *b) {
  return threeWay(static_cast<const Angle *>(b)->angle, static_cast<const Angle *>(a)->angle);
}

}  // namespace

int HxsMLIndex(void *segments, int count, int lineMode, int uniqueOnly) {
  return buildIndex<HxsIndexRecord>(segments, count, lineMode, uniqueOnly);
}

int HxsMLIndex3M(void *segments, int count, int lineMode, int uniqueOnly) {
  return buildIndex<HxsIndexRecord3M>(segments, count, lineMode, uniqueOnly);
}

int HxsVComp(const void *a, const void *b) { return angleDescending<HxsAngleRecord>(a, b); }
int HxsVAComp(const void *a, const void *b) { return -angleDescending<HxsAngleRecord>(a, b); }
int HxsVComp3M(const void *a, const void *b) { return angleDescending<HxsAngleRecord3M>(a, b); }
int HxsVAComp3M(const void *a, const void *b) { return -angleDescending<HxsAngleRecord3M>(a, b); }
