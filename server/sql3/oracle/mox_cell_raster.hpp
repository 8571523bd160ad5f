// The cells and sub-cells of a level that lie more than two system units
// from every segment of a part: the relation test cannot find contact
// there, so such a rectangle is answered from the part's rings alone,
// inside an area by the parity of the ring crossings left of its centre,
// and otherwise apart. Every other rectangle is left to the relation test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "hx_points.h"
#include "hx_shape.h"

namespace mox {

class CellRaster {
 public:
  // Collects the part's segments; false (no raster) for a part it does not
  // answer for: points, and shapes with Z, whose test may take heights.
  bool build(const HxShape *part) {
    segments_.clear();
    const int kind = part->entity & HX_ENTITY_CLASS_MASK;
    area_ = kind == HX_ENTITY_AREA;
    if ((kind != HX_ENTITY_AREA && kind != HX_ENTITY_LINE && kind != HX_ENTITY_SIMPLE_LINE) ||
        part->z != nullptr || part->numPoints < 2)
      return active_ = false;
    const HxSimpleIntPoint *p = part->points;
    int start = 0;
    for (int i = 1; i < part->numPoints; ++i) {
      // Separators and markers start a new run; a ring ends at the repeat
      // of its first point.
      if (p[i].x < 0 || p[i - 1].x < 0) {
        start = i;
        continue;
      }
      if (i == start) continue;  // the first point of the next ring
      segments_.push_back({p[i - 1], p[i]});
      if (area_ && i > start && p[i].x == p[start].x && p[i].y == p[start].y) start = i + 1;
    }
    return active_ = !segments_.empty();
  }

  // Buckets of the segments near each cell of the level's range; false
  // (the level is left to the relation test) when they would be too many.
  bool level(int64_t g, int64_t cx0, int64_t cy0, int64_t cx1, int64_t cy1) {
    levelOn_ = false;
    if (!active_) return false;
    g_ = g;
    cx0_ = cx0, cy0_ = cy0, nx_ = cx1 - cx0 + 1, ny_ = cy1 - cy0 + 1;
    const int64_t cells = nx_ * ny_;
    const int64_t budget = 64 * cells + 16 * int64_t(segments_.size());
    int64_t entries = 0;
    for (const Segment &s : segments_) {
      const Box b = box(s);
      entries += (clampX(b.x1 / g) - clampX(b.x0 / g) + 1) * (clampY(b.y1 / g) - clampY(b.y0 / g) + 1);
      if (entries > budget) return false;
    }
    start_.assign(size_t(cells) + 1, 0);
    for (const Segment &s : segments_) each_cell(s, [&](int64_t k) { ++start_[size_t(k) + 1]; });
    for (size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
    bucket_.assign(size_t(start_.back()), 0);
    std::vector<int64_t> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < segments_.size(); ++i)
      each_cell(segments_[i], [&](int64_t k) { bucket_[size_t(fill[size_t(k)]++)] = int32_t(i); });
    cellRows_.assign(size_t(ny_), {});
    cellRowDone_.assign(size_t(ny_), false);
    subSize_ = 0;
    return levelOn_ = true;
  }
  bool on() const { return levelOn_; }

  // Cell (cx, cy) of the range, offsets removed.
  bool cell_near(int64_t cx, int64_t cy) const {
    return rect_near(cx, cy, cx * g_, cy * g_, cx * g_ + g_, cy * g_ + g_);
  }
  // A rectangle within the neighbourhood of cell (cx, cy) near a segment.
  bool rect_near(int64_t cx, int64_t cy, int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
    for (int64_t i = std::max(cx - 1, cx0_); i <= std::min(cx + 1, cx0_ + nx_ - 1); ++i)
      for (int64_t j = std::max(cy - 1, cy0_); j <= std::min(cy + 1, cy0_ + ny_ - 1); ++j)
        for (int64_t k = start_[index(i, j)]; k < start_[index(i, j) + 1]; ++k)
          if (meets(segments_[size_t(bucket_[size_t(k)])], x0, y0, x1, y1)) return true;
    return false;
  }
  // Whether a far rectangle lies inside the area: lines have no inside.
  bool cell_inside(int64_t cx, int64_t cy) {
    if (!area_) return false;
    const size_t r = size_t(cy - cy0_);
    if (!cellRowDone_[r]) {
      cellRows_[r] = crossings(double(cy * g_) + double(g_) / 2);
      cellRowDone_[r] = true;
    }
    return odd_left(cellRows_[r], double(cx * g_) + double(g_) / 2);
  }
  bool sub_inside(int64_t sx, int64_t sy, int64_t s) {
    if (!area_) return false;
    if (s != subSize_) {
      // The sub-cell rows of the level's range, and one beyond each end.
      subSize_ = s;
      subRow0_ = cy0_ * g_ / s - 1;
      const size_t rows = size_t((cy0_ + ny_) * g_ / s - subRow0_ + 2);
      subRows_.assign(rows, {});
      subRowDone_.assign(rows, false);
    }
    const double x = double(sx * s) + double(s) / 2, y = double(sy * s) + double(s) / 2;
    const int64_t r = sy - subRow0_;
    if (r < 0 || size_t(r) >= subRows_.size()) return odd_left(crossings(y), x);
    if (!subRowDone_[size_t(r)]) {
      subRows_[size_t(r)] = crossings(y);
      subRowDone_[size_t(r)] = true;
    }
    return odd_left(subRows_[size_t(r)], x);
  }

 private:
  // Two units of margin cover the rounding of the relation test's
  // intersection points to the grid.
  static constexpr int64_t kMargin = 2;

  struct Segment {
    HxSimpleIntPoint a, b;
  };
  struct Box {
    int64_t x0, y0, x1, y1;
  };

  // The segment meets the rectangle grown by the margin (one more unit for
  // the rounding of the clip in doubles).
  static bool meets(const Segment &s, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const double m = double(kMargin + 1);
    const double lo[2] = {double(x0) - m, double(y0) - m}, hi[2] = {double(x1) + m, double(y1) + m};
    const double a[2] = {double(s.a.x), double(s.a.y)}, d[2] = {double(s.b.x - s.a.x), double(s.b.y - s.a.y)};
    double t0 = 0, t1 = 1;
    for (int k = 0; k < 2; ++k) {
      if (d[k] == 0) {
        if (a[k] < lo[k] || a[k] > hi[k]) return false;
        continue;
      }
      double ta = (lo[k] - a[k]) / d[k], tb = (hi[k] - a[k]) / d[k];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) return false;
    }
    return true;
  }
  static Box box(const Segment &s) {
    return {std::min(s.a.x, s.b.x) - kMargin, std::min(s.a.y, s.b.y) - kMargin,
            std::max(s.a.x, s.b.x) + kMargin, std::max(s.a.y, s.b.y) + kMargin};
  }
  int64_t clampX(int64_t c) const { return std::clamp(c, cx0_, cx0_ + nx_ - 1); }
  int64_t clampY(int64_t c) const { return std::clamp(c, cy0_, cy0_ + ny_ - 1); }
  size_t index(int64_t cx, int64_t cy) const { return size_t((cy - cy0_) * nx_ + (cx - cx0_)); }
  template <class F>
  void each_cell(const Segment &s, F f) const {
    const Box b = box(s);
    for (int64_t cy = clampY(std::max<int64_t>(b.y0, 0) / g_); cy <= clampY(b.y1 / g_); ++cy)
      for (int64_t cx = clampX(std::max<int64_t>(b.x0, 0) / g_); cx <= clampX(b.x1 / g_); ++cx)
        f(int64_t(index(cx, cy)));
  }
  // The x of every ring crossing of the line at height y, sorted; a vertex
  // on the line counts for the segment above it only.
  std::vector<double> crossings(double y) const {
    std::vector<double> xs;
    for (const Segment &s : segments_) {
      const double ya = double(s.a.y), yb = double(s.b.y);
      if ((ya <= y) == (yb <= y)) continue;
      xs.push_back(double(s.a.x) + (y - ya) * double(s.b.x - s.a.x) / (yb - ya));
    }
    std::sort(xs.begin(), xs.end());
    return xs;
  }
  static bool odd_left(const std::vector<double> &xs, double x) {
    return (std::lower_bound(xs.begin(), xs.end(), x) - xs.begin()) % 2 == 1;
  }

  std::vector<Segment> segments_;
  bool area_ = false, active_ = false, levelOn_ = false;
  int64_t g_ = 1, cx0_ = 0, cy0_ = 0, nx_ = 0, ny_ = 0;
  std::vector<int64_t> start_;
  std::vector<int32_t> bucket_;
  std::vector<std::vector<double>> cellRows_;
  std::vector<bool> cellRowDone_;
  int64_t subSize_ = 0, subRow0_ = 0;
  std::vector<std::vector<double>> subRows_;  // by sub-cell row from subRow0_
  std::vector<bool> subRowDone_;
};

}  // namespace mox
