// The ring rebuild of a verified area whose rings touch at vertices or
// share edges: the rings are cut at the marked vertices into chains, the
// shared edges dropped, and new rings traced through the chains, turning
// as sharply left as possible at every node; the rings are then grouped
// into parts and written back.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "boxes.hpp"
#include "exact.hpp"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"
#include "ring_nesting.hpp"
#include "ring_probe.hpp"
#include "rings.hpp"
#include "verify_block.hpp"
#include "verify_state.hpp"

namespace hxs::verify {
namespace {

using hxs::kernel::i128;

// One end of a chain, a run of points of one ring in storage order: the
// end lies at `node`, the chain's other end at `far`.
struct ChainEnd {
  int32_t node, far;
  int32_t chain;
  int32_t next;  // the chain end to leave by after arriving through this one
};

struct NewRing {
  int64_t first, closing;  // in the new point buffer
  double area;
  HxIntEnvelope box;
  int32_t part;
  int16_t kind;
};

constexpr int32_t kNoPart = 0xffff;

class Rebuild {
 public:
  Rebuild(VerifyState &s, WorkBlock &work) : s_(s), work_(work), ends_(s.allocator), out_(s.allocator), tree_(s.allocator) {}

  int run() {
    const int64_t chains = vf_generate_ldex(nullptr);
    if (chains == 0) return HX_E_SHAPE_INTEGRITY;
    Layout layout;
    const size_t endsAt = layout.add<ChainEnd>(2 * chains), usedAt = layout.add<uint8_t>(chains),
                 partnersAt = layout.add<int64_t>(3 * chains);
    if (!ends_.allocate(layout)) return HX_E_NO_MEMORY;
    end_ = ends_.at<ChainEnd>(endsAt);
    partners_ = ends_.at<int64_t>(partnersAt);
    used_ = ends_.at<uint8_t>(usedAt);
    chains_ = chains;
    int64_t length = 0;
    vf_generate_ldex(&length);
    if (int rc = vf_index_ldex()) return rc;
    const HxShape *shape = s_.shape;
    work_.release();  // the marks and old rings are no longer needed

    // Every ring takes the points of its chains but their far ends, and
    // its closing point.
    const int64_t room = length + chains;
    Layout out;
    const size_t ptsAt = out.add<HxSimpleIntPoint>(room), zAt = out.add<int64_t>(shape->z ? room : 0),
                 mAt = out.add<int64_t>(shape->m ? room : 0), ringsAt = out.add<NewRing>(chains),
                 orderAt = out.add<int32_t>(chains), visitsAt = out.add<int64_t>(chains),
                 boxesAt = out.add<HxIntEnvelope>(chains);
    if (!out_.allocate(out)) return HX_E_NO_MEMORY;
    pts_ = {out_.at<HxSimpleIntPoint>(ptsAt), shape->z ? out_.at<int64_t>(zAt) : nullptr,
            shape->m ? out_.at<int64_t>(mAt) : nullptr};
    rings_ = out_.at<NewRing>(ringsAt);
    order_ = out_.at<int32_t>(orderAt);
    visits_ = out_.at<int64_t>(visitsAt);
    boxes_ = out_.at<HxIntEnvelope>(boxesAt);
    if (int rc = vf_generate_new_shells()) return rc;
    if (int rc = vf_resolve_shells()) return rc;
    return vf_replace_original();
  }

 private:
  bool same(int32_t i, int32_t j) const {
    return hxs::kernel::samePlace(s_.points[i], s_.points[j]) && (s_.z == nullptr || s_.z[i] == s_.z[j]);
  }

  // The chains of every ring, from each marked point (or the first) to the
  // next (or the closing point); a shared edge starts none. A loop from a
  // node back to itself is cut after its first segment. Counts them, or
  // with `length` fills them and sums their segments.
  int64_t vf_generate_ldex(int64_t *length) {
    int64_t count = 0;
    const auto add = [&](int32_t from, int32_t to) {
      if (length != nullptr) {
        end_[2 * count] = {from, to, static_cast<int32_t>(count), -1};
        end_[2 * count + 1] = {to, from, static_cast<int32_t>(count), -1};
        *length += to - from;
      }
      ++count;
    };
    for (int r = 0; r < s_.ringCount; ++r) {
      const VerifyRing &ring = s_.rings[r];
      for (int32_t i = ring.first; i < ring.closing;) {
        if (s_.marks[i] > kNode) {
          ++i;
          continue;
        }
        int32_t j = i + 1;
        while (j < ring.closing && s_.marks[j] == kPlainVertex) ++j;
        if (same(i, j) && j > i + 1) {
          add(i, i + 1);
          add(i + 1, j);
        } else {
          add(i, j);
        }
        i = j;
      }
    }
    return count;
  }

  // Direction from an end's node along its chain.
  HxSimpleIntPoint direction(const ChainEnd &e) const {
    const int32_t n = e.node < e.far ? e.node + 1 : e.node - 1;
    return {s_.points[n].x - s_.points[e.node].x, s_.points[n].y - s_.points[e.node].y};
  }

  // Links the ends met at every node: arriving through an end, a ring
  // leaves by the next end clockwise from it, the sharpest left turn.
  int vf_index_ldex() {
    const int64_t n = 2 * chains_;
    const HxSimpleIntPoint *pts = s_.points;
    std::sort(end_, end_ + n, [&](const ChainEnd &a, const ChainEnd &b) {
      if (pts[a.node].x != pts[b.node].x) return pts[a.node].x < pts[b.node].x;
      if (pts[a.node].y != pts[b.node].y) return pts[a.node].y < pts[b.node].y;
      if (pts[a.far].x != pts[b.far].x) return pts[a.far].x < pts[b.far].x;
      if (pts[a.far].y != pts[b.far].y) return pts[a.far].y < pts[b.far].y;
      return std::min(a.node, a.far) != std::min(b.node, b.far) ? std::min(a.node, a.far) < std::min(b.node, b.far)
                                                                : a.node < b.node;
    });
    for (int64_t r = 0; r < n;) {
      int64_t e = r + 1;
      while (e < n && hxs::kernel::samePlace(pts[end_[e].node], pts[end_[r].node])) ++e;
      if (e - r < 2) return HX_E_INVALID_CLOSURE;
      if (e - r > 2) {
        // Clockwise: descending angle; the cyclic order is all that counts.
        const auto half = [](const HxSimpleIntPoint &d) { return d.y > 0 || (d.y == 0 && d.x > 0) ? 0 : 1; };
        std::sort(end_ + r, end_ + e, [&](const ChainEnd &a, const ChainEnd &b) {
          const HxSimpleIntPoint da = direction(a), db = direction(b);
          if (half(da) != half(db)) return half(da) > half(db);
          const i128 cross = static_cast<i128>(da.x) * db.y - static_cast<i128>(da.y) * db.x;
          return cross < 0;
        });
      }
      for (int64_t k = r; k < e; ++k) end_[k].next = static_cast<int32_t>(k + 1 < e ? k + 1 : r);
      r = e;
    }
    // The other end of every chain: both ends now sit where the sort put them.
    int64_t *seen = partners_ + n;
    std::fill(seen, seen + chains_, -1);
    for (int64_t k = 0; k < n; ++k) {
      const int32_t c = end_[k].chain;
      if (seen[c] < 0) {
        seen[c] = k;
      } else {
        partners_[k] = seen[c];
        partners_[seen[c]] = k;
      }
    }
    return 0;
  }

  // The position of the other end of the chain of end k.
  int64_t partner(int64_t k) const { return partners_[k]; }

  bool before(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }

  // A ring read back is closed at the first repeat of its first point, so
  // a traced ring must not start at a place it passes again; and it must
  // start where it would if the stored shape were verified again, which
  // traces the same ring from another chain. It starts at the least of
  // its vertices (by x, then y) that it passes once: the least point taken
  // from inside a chain (`inner`; chains run between marked vertices, so
  // no other vertex meets it) or the least chain end it passes once, found
  // among the ring's chain ends, `ends` of them in visits_. The ring is
  // turned round with its Z and M and closed again.
  void startCanonically(int64_t first, int64_t closing, int64_t inner, int64_t ends) {
    const HxSimpleIntPoint *p = pts_.points;
    std::sort(visits_, visits_ + ends, [&](int64_t a, int64_t b) { return before(p[a], p[b]) || (!before(p[b], p[a]) && a < b); });
    int64_t start = inner;
    for (int64_t k = 0; k < ends;) {
      int64_t e = k + 1;
      while (e < ends && hxs::kernel::samePlace(p[visits_[e]], p[visits_[k]])) ++e;
      if (e == k + 1) {
        if (start < 0 || before(p[visits_[k]], p[start])) start = visits_[k];
        break;  // the least once-passed chain end
      }
      k = e;
    }
    if (start <= first) return;
    pts_.reverse(first, start - 1);
    pts_.reverse(start, closing - 1);
    pts_.reverse(first, closing - 1);
    pts_.copy(closing, pts_, first);
  }

  int vf_generate_new_shells() {
    const int64_t n = 2 * chains_;
    const PointArrays from = PointArrays::of(s_.shape);
    int64_t count = 0, steps = 0;
    for (int64_t k = 0; k < n; ++k) {
      if (used_[end_[k].chain] || end_[k].node > end_[k].far) continue;
      const int64_t first = count;
      int64_t inner = -1, ends = 0;
      for (int64_t cur = k;;) {
        const ChainEnd &e = end_[cur];
        if (e.node > e.far) return HX_E_SHELLS_OVERLAP;  // the chain would be walked backwards
        if (used_[e.chain] || ++steps > chains_) return HX_E_SHAPE_INTEGRITY;
        used_[e.chain] = 1;
        visits_[ends++] = count;
        pts_.copy(count++, from, e.node);
        for (int32_t i = e.node + 1; i < e.far; ++i) {
          if (inner < 0 || before(from.points[i], pts_.points[inner])) inner = count;
          pts_.copy(count++, from, i);
        }
        cur = end_[partner(cur)].next;
        if (cur == k) break;
      }
      pts_.copy(count, from, end_[k].node);
      startCanonically(first, count, inner, ends);
      NewRing &ring = rings_[ringCount_++];
      ring.first = first;
      ring.closing = count++;
      ring.area = HxsShellArea(pts_.points + first, pts_.points + ring.closing);
      ring.kind = ring.area > 0 ? kOuter : kHole;
      ring.box = hxs::kernel::endBox(pts_.points[first], pts_.points[first]);
      for (int64_t i = first + 1; i <= ring.closing; ++i)
        hxs::kernel::widen(ring.box, hxs::kernel::endBox(pts_.points[i], pts_.points[i]));
    }
    if (ringCount_ == 0) return HX_E_SHAPE_INTEGRITY;
    return 0;
  }

  // Rings of equal area in the order of their starts, which do not hang on
  // the order in which they were traced; no two rings start at one place.
  bool startsBefore(int32_t a, int32_t b) const {
    const HxSimpleIntPoint &p = pts_.points[rings_[a].first], &q = pts_.points[rings_[b].first];
    return before(p, q) || (!before(q, p) && a < b);
  }

  // Parts: every outer ring from the largest down opens one, unless it
  // lies in a ring that is not a hole; a hole joins the outer ring it lies
  // in, and a hole in no outer ring is set aside.
  int vf_resolve_shells() {
    const int n = ringCount_;
    for (int i = 0; i < n; ++i) order_[i] = i;
    std::sort(order_, order_ + n, [&](int32_t a, int32_t b) {
      const double fa = std::fabs(rings_[a].area), fb = std::fabs(rings_[b].area);
      return fa != fb ? fa < fb : startsBefore(a, b);
    });
    for (int i = 0; i < n; ++i) boxes_[i] = rings_[order_[i]].box;
    hxs::kernel::RingNesting nesting(boxes_, n, tree_, &s_.work);
    if (!nesting.ready()) return HX_E_NO_MEMORY;
    int32_t parts = 0;
    for (int i = n - 1; i >= 0; --i) {
      NewRing &r = rings_[order_[i]];
      const hxs::kernel::RingProbe p = hxs::kernel::ringProbe(pts_.points, r.first, r.closing);
      const int32_t k = nesting.firstHolding(i, [&](int32_t rank) {
        const NewRing &c = rings_[order_[rank]];
        return hxs::kernel::probeInside(p, pts_.points + c.first, pts_.points + c.closing);
      });
      const NewRing *around = k < 0 ? nullptr : &rings_[order_[k]];
      if (r.kind == kOuter) {
        if (around != nullptr && around->kind != kHole) return HX_E_OUTER_SHELLS_OVERLAP;
        r.part = ++parts;
      } else if (around != nullptr && around->kind == kOuter) {
        r.part = around->part;
      } else {
        r.part = kNoPart;
        r.kind = kSetAside;
      }
    }
    std::sort(order_, order_ + n, [&](int32_t a, int32_t b) {
      if (rings_[a].part != rings_[b].part) return rings_[a].part < rings_[b].part;
      return rings_[a].area != rings_[b].area ? rings_[a].area > rings_[b].area : startsBefore(a, b);
    });
    kept_ = 0;
    while (kept_ < n && rings_[order_[kept_]].kind != kSetAside) ++kept_;
    return kept_ == 0 ? HX_E_SHAPE_INTEGRITY : 0;
  }

  int vf_replace_original() {
    int64_t total = 0;
    int32_t part = 0;
    for (int i = 0; i < kept_; ++i) {
      const NewRing &r = rings_[order_[i]];
      const bool opens = i == 0 || r.part != rings_[order_[i - 1]].part;
      if (opens != (r.kind == kOuter)) return HX_E_SHAPE_INTEGRITY;
      total += r.closing - r.first + 1 + (opens && i > 0 ? 1 : 0);
    }
    HxShape *shape = s_.shape;
    if (!reserve(shape, total)) return HX_E_NO_MEMORY;
    const PointArrays to = PointArrays::of(shape);
    HxIntEnvelope box = rings_[order_[0]].box;
    double area = 0;
    int64_t count = 0;
    for (int i = 0; i < kept_; ++i) {
      const NewRing &r = rings_[order_[i]];
      if (i > 0 && r.part != part) to.set(count++, HxSimpleIntPoint{-1, 0}, 0, -1);
      part = r.part;
      hxs::kernel::widen(box, r.box);
      area += r.area;
      for (int64_t k = r.first; k <= r.closing; ++k) to.copy(count++, pts_, k);
    }
    shape->numPoints = static_cast<int32_t>(count);
    shape->envelope = box;
    shape->area = area;
    shape->entity = static_cast<int16_t>(part > 1 ? HX_ENTITY_AREA | HX_ENTITY_MULTIPART : HX_ENTITY_AREA);
    return 0;
  }

  VerifyState &s_;
  WorkBlock &work_;
  WorkBlock ends_, out_, tree_;
  ChainEnd *end_ = nullptr;
  uint8_t *used_ = nullptr;
  int64_t chains_ = 0;
  int64_t *partners_ = nullptr;
  PointArrays pts_;
  NewRing *rings_ = nullptr;
  int32_t *order_ = nullptr;
  int64_t *visits_ = nullptr;  // output indices of one ring's chain ends
  HxIntEnvelope *boxes_ = nullptr;  // of the rings by rank of area
  int ringCount_ = 0, kept_ = 0;
};

}  // namespace

int vf_rebuild(VerifyState &s, WorkBlock &work) { return Rebuild(s, work).run(); }

}  // namespace hxs::verify
