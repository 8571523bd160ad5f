// The area overlay's entry point and its result: each ring of the nested
// ring list gets the result it belongs to as an outer ring, and the three
// result shapes are written into one block, each outer ring followed by
// the rings it directly encloses as holes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "overlay_state.hpp"

namespace hxs::overlay {

namespace {

constexpr HxSimpleIntPoint kSeparator{-1, 0};
constexpr size_t kRecordBytes = sizeof(HxShape);

struct TagEntry {
  int16_t tag;    // 1 only A, 2 only B, 3 both
  int32_t ring;
};

size_t roundUpToRecord(size_t offset) { return (offset + kRecordBytes - 1) / kRecordBytes * kRecordBytes; }

// A ring that the rule of its enclosing ring p makes part of p's region,
// or that keeps its own label.
int16_t outerTag(HxsStagedShell *rings, HxsStagedShell &r) {
  const uint8_t label = ringLabel(r);
  if (r.ordinal == 0) return label;
  HxsStagedShell *p = &rings[r.ordinal];
  // Traced rings carry their part of the graph (a negative part): a face
  // inside a ring of its own part is already cut out of that ring's walk.
  const auto samePart = [&](const HxsStagedShell &q) { return r.part < 0 && q.part == r.part; };
  if (samePart(*p)) {
    r.ordinal = 0;
    return label;
  }
  if (!(p->area > 0)) {
    // In a hole of its own label: the hole's enclosing ring decides.
    if (ringLabel(*p) != label || p->ordinal == 0 || !(rings[p->ordinal].area > 0)) return label;
    p = &rings[p->ordinal];
    if (samePart(*p)) {
      r.ordinal = 0;
      return label;
    }
  }
  const bool traced = (r.flags & kRingTouched) && !(r.flags & kRingSelfOnly);
  if (traced) {
    // A traced outer ring is a part of its own, never a hole of another.
    r.ordinal = 0;
    return label;
  }
  const uint8_t merged = static_cast<uint8_t>(label | ringLabel(*p));
  setRingLabel(r, merged);
  return merged;
}

int16_t tagOf(HxsStagedShell *rings, HxsStagedShell &r) {
  if (r.area > 0) return outerTag(rings, r);
  // A hole of a region in both shapes bounds a region in the other only.
  const HxsStagedShell *p = r.ordinal != 0 ? &rings[r.ordinal] : nullptr;
  return p != nullptr && p->area > 0 && ringLabel(*p) == kInBoth ? static_cast<int16_t>(kInBoth - ringLabel(r)) : 0;
}

class Writer {
 public:
  // children lists, per ring, the rings it directly encloses, from first[i]
  // to first[i + 1], each list in descending ring order.
  Writer(unsigned char *block, HxsStagedShell *rings, const int32_t *first, const int32_t *children)
      : block_(block), rings_(rings), first_(first), children_(children) {}

  HxShape *start(size_t offset, const HxsStagedShell &first) {
    shape_ = reinterpret_cast<HxShape *>(block_ + offset);
    *shape_ = HxShape{};
    shape_->entity = HX_ENTITY_AREA;
    shape_->envelope = first.envelope;
    shape_->points = reinterpret_cast<HxSimpleIntPoint *>(shape_ + 1);
    out_ = shape_->points;
    return shape_;
  }

  // An outer ring and the rings it directly encloses, as its holes.
  void part(int32_t index) {
    const HxsStagedShell &r = rings_[index];
    if (out_ != shape_->points) {
      *out_++ = kSeparator;
      shape_->entity = HX_ENTITY_AREA | HX_ENTITY_MULTIPART;
      const HxIntEnvelope &e = r.envelope;
      HxIntEnvelope &w = shape_->envelope;
      w = {std::min(w.xmin, e.xmin), std::min(w.ymin, e.ymin), std::max(w.xmax, e.xmax), std::max(w.ymax, e.ymax)};
    }
    ring(r, true);
    for (int32_t k = first_[index]; k < first_[index + 1]; ++k) ring(rings_[children_[k]], false);
  }

  size_t finish() {
    shape_->numPoints = static_cast<int32_t>(out_ - shape_->points);
    return static_cast<size_t>(reinterpret_cast<unsigned char *>(out_) - block_);
  }

 private:
  // Writes a ring counter-clockwise (outer) or clockwise (hole).
  void ring(const HxsStagedShell &r, bool outer) {
    const int64_t n = r.closing - r.first + 1;
    std::memcpy(out_, r.first, static_cast<size_t>(n) * sizeof(HxSimpleIntPoint));
    double area = r.area;
    if (outer ? area < 0 : area > 0) {
      std::reverse(out_, out_ + n);
      area = -area;
    }
    shape_->area += area;
    out_ += n;
  }

  unsigned char *block_;
  HxsStagedShell *rings_;
  const int32_t *first_, *children_;
  HxShape *shape_ = nullptr;
  HxSimpleIntPoint *out_ = nullptr;
};

void moveShape(HxShape *&shape, ptrdiff_t by) {
  if (shape == nullptr) return;
  shape = reinterpret_cast<HxShape *>(reinterpret_cast<unsigned char *>(shape) + by);
  shape->points = reinterpret_cast<HxSimpleIntPoint *>(shape + 1);
}

}  // namespace

int ov_overlay_solve(HxsOverlayResult *result, HxsOverlayState &s) {
  HxsStagedShell *rings = s.rings;
  const int32_t n = s.ringCount();
  uint64_t points = 0;
  for (const HxsStagedShell *r = rings; r != s.ringsEnd; ++r) points += static_cast<uint64_t>(r->closing - r->first + 1);
  // A ring may be written twice, as an outer ring and as a hole.
  const uint64_t pointBytes = 2 * (points + static_cast<uint64_t>(n)) * sizeof(HxSimpleIntPoint);
  const uint64_t tagBytes = 2 * static_cast<uint64_t>(n) * sizeof(TagEntry);
  // The lists of enclosed rings: n + 1 starts, n entries and n fill marks.
  const uint64_t listBytes = (3 * static_cast<uint64_t>(n) + 1) * sizeof(int32_t);
  uint64_t bytes = 3 * 2 * kRecordBytes + pointBytes + tagBytes + listBytes;
  bytes = (bytes / 64 + 1) * 64;
  if (bytes > HXS_ALLOC_MAX_BYTES) return HX_E_NO_MEMORY;
  auto *block = static_cast<unsigned char *>(HxsMalloc(static_cast<size_t>(bytes)));
  if (block == nullptr) return HX_E_NO_MEMORY;
  result->block = block;

  // The tag list at the end of the block; the largest rings first, so that
  // an enclosing ring's label is final before the rings inside read it.
  TagEntry *tags = reinterpret_cast<TagEntry *>(block + bytes - tagBytes - listBytes);
  TagEntry *tagsEnd = tags;
  for (int32_t i = n - 1; i >= 0; --i)
    if (const int16_t tag = tagOf(rings, rings[i])) *tagsEnd++ = TagEntry{tag, i};
  if (tagsEnd == tags) return HX_OK;
  std::sort(tags, tagsEnd, [](const TagEntry &a, const TagEntry &b) { return a.tag != b.tag ? a.tag < b.tag : a.ring < b.ring; });

  // The enclosed rings of each, counted by their enclosing ring (final
  // once every tag is taken), in descending order within each list.
  auto *first = reinterpret_cast<int32_t *>(block + bytes - listBytes);
  int32_t *children = first + n + 1;
  std::fill(first, first + n + 1, 0);
  for (int32_t c = 0; c < n; ++c)
    if (rings[c].ordinal > c) ++first[rings[c].ordinal + 1];
  for (int32_t i = 0; i < n; ++i) first[i + 1] += first[i];
  int32_t *fill = children + n;  // each list's end as it fills
  std::copy(first, first + n, fill);
  for (int32_t c = n - 1; c >= 0; --c)
    if (rings[c].ordinal > c) children[fill[rings[c].ordinal]++] = c;
  s.workUnits += static_cast<uint64_t>(n);
  Writer writer(block, rings, first, children);
  size_t end = 0;
  for (TagEntry *t = tags; t != tagsEnd;) {
    HxShape *shape = writer.start(roundUpToRecord(end), rings[t->ring]);
    (t->tag == kInBoth ? result->both : t->tag == kInA ? result->onlyA : result->onlyB) = shape;
    const int16_t tag = t->tag;
    for (; t != tagsEnd && t->tag == tag; ++t) writer.part(t->ring);
    end = writer.finish();
  }
  void *shrunk = HxsRealloc(block, end, static_cast<size_t>(bytes));
  if (shrunk == nullptr) {
    HxsFree(block);
    *result = HxsOverlayResult{};
    return HX_E_NO_MEMORY;
  }
  if (shrunk != block) {
    const ptrdiff_t by = static_cast<unsigned char *>(shrunk) - block;
    moveShape(result->both, by);
    moveShape(result->onlyA, by);
    moveShape(result->onlyB, by);
    result->block = shrunk;
  }
  return HX_OK;
}

int ov_copy_originals(const HxShape *a, const HxShape *b, HxsOverlayResult *result) {
  const size_t na = static_cast<size_t>(std::max(0, a->numPoints)), nb = static_cast<size_t>(std::max(0, b->numPoints));
  const size_t offsetB = roundUpToRecord(kRecordBytes + na * sizeof(HxSimpleIntPoint));
  const uint64_t bytes = static_cast<uint64_t>(offsetB) + kRecordBytes + nb * sizeof(HxSimpleIntPoint);
  auto *block = bytes <= HXS_ALLOC_MAX_BYTES ? static_cast<unsigned char *>(HxsMalloc(static_cast<size_t>(bytes))) : nullptr;
  if (block == nullptr) return HX_E_NO_MEMORY;
  const auto place = [&](const HxShape *from, size_t offset, size_t count) {
    auto *copy = reinterpret_cast<HxShape *>(block + offset);
    std::memcpy(copy, from, kRecordBytes);
    copy->points = reinterpret_cast<HxSimpleIntPoint *>(copy + 1);
    std::memcpy(copy->points, from->points, count * sizeof(HxSimpleIntPoint));
    // The sorted references cache belongs to the input and points into its
    // own array: a copy must not share it.
    copy->sortStore = nullptr;
    return copy;
  };
  result->block = block;
  result->onlyA = place(a, 0, na);
  result->onlyB = place(b, offsetB, nb);
  return HX_OK;
}

namespace {

struct Measure {
  double area = 0, length = 0;
};

Measure measureOf(const HxsStagedShape &staged) {
  Measure m;
  for (const HxsStagedShell *r = staged.shellsBegin; r != staged.shellsEnd; ++r) {
    m.area += r->area;
    m.length += HxsPathLength(r->first, r->closing);
  }
  return m;
}

double pieceArea(const HxShape *piece) { return piece != nullptr ? piece->area : 0; }

// Rounding a crossing to the grid moves it by less than 0.71, which changes
// the area of the pieces by less than 0.71 times the boundary length beside
// it, and a dissolved sliver moves less than minArea. Where crossings lie
// so close that their rounding makes edges cross, the graph's faces no
// longer split A and B; such a result is refused rather than returned.
bool piecesSplitBothAreas(const HxsOverlayResult &r, const Measure &a, const Measure &b, double slack) {
  const double both = pieceArea(r.both);
  return std::fabs(both + pieceArea(r.onlyA) - a.area) <= slack && std::fabs(both + pieceArea(r.onlyB) - b.area) <= slack;
}

// The traced half of the pipeline: edges, tracing with sliver removal,
// nesting and assembly.
int traceAndSolve(HxsOverlayState &s, HxsOverlayResult *result, double minArea, double maxRatio) {
  const Measure ma = measureOf(s.stagedA), mb = measureOf(s.stagedB);
  // The record block holds the sort keys, and the staged shapes stay, until
  // tracing is done: a ring whose nodes never meet the other shape is
  // placed by a point-in-area test.
  int rc = ov_generate_ldex(s);
  if (rc != 0) return rc;
  for (;;) {
    rc = ov_connect(s, minArea, maxRatio);
    if (rc == 0) break;
    if (rc == HX_E_NO_MEMORY) return rc;
    if (s.broken) return HX_E_FALSE;
    // Node-ordering failures end here as HX_E_FALSE: nothing was marked.
    const int removed = ov_concat(s);
    if (s.edgeCount() < 2) return HX_E_ALL_SLIVERS;
    if (removed != 0) return HX_E_FALSE;
  }
  s.releaseEdges();
  s.releaseStaged();
  if (s.ringCount() == 0) return HX_E_FALSE;
  if ((rc = ov_shell_inside_tests(s)) != 0) return rc;
  if ((rc = ov_overlay_solve(result, s)) != 0) return rc;
  const double slack = 0.71 * (ma.length + mb.length) + 1 + static_cast<double>(s.dissolved) * std::max(0.0, minArea);
  return piecesSplitBothAreas(*result, ma, mb, slack) ? HX_OK : HX_E_FALSE;
}

int overlay(HxShape *a, HxShape *b, HxsOverlayResult *result, double minArea, double maxRatio, OverlayWork *work) {
  if (a->envelope.xmin > b->envelope.xmax || a->envelope.xmax < b->envelope.xmin ||
      a->envelope.ymin > b->envelope.ymax || a->envelope.ymax < b->envelope.ymin)
    return ov_copy_originals(a, b, result);
  HxsOverlayState s(Mode::Overlay);
  s.stagedA.shape = a;
  s.stagedB.shape = b;
  const auto counted = [&](int rc) {
    if (work != nullptr) *work = OverlayWork{s.workUnits, s.hotPixelUnits, s.nestingUnits};
    return rc;
  };
  if (int rc = ov_stage_and_compare(s)) return counted(rc);
  if (s.found) return counted(traceAndSolve(s, result, minArea, maxRatio));
  if (int rc = ov_stage_shells_only(s)) return counted(rc);
  if (int rc = ov_shell_inside_tests(s)) return counted(rc);
  s.releaseNoding();
  return counted(ov_overlay_solve(result, s));
}

}  // namespace

int ov_overlay_counted(HxShape *a, HxShape *b, HxsOverlayResult *result, double minArea, double maxRatio,
                       OverlayWork *work) {
  if (a == nullptr || b == nullptr || result == nullptr || a->points == nullptr || b->points == nullptr)
    return HX_E_NULL_ARGUMENT;
  if (!(a->entity & HX_ENTITY_AREA) || !(b->entity & HX_ENTITY_AREA)) return HX_E_INVALID_ENTITY_TYPE;
  *result = HxsOverlayResult{};
  const int rc = overlay(a, b, result, minArea, maxRatio, work);
  if (rc != 0) HxsFreeOverlay(result);
  return rc;
}

}  // namespace hxs::overlay

int HxsOverlay(HxShape *a, HxShape *b, HxsOverlayResult *result, double minArea, double maxRatio) {
  return hxs::overlay::ov_overlay_counted(a, b, result, minArea, maxRatio, nullptr);
}

void HxsFreeOverlay(HxsOverlayResult *result) {
  if (result == nullptr) return;
  HxsFree(result->block);
  *result = HxsOverlayResult{};
}
