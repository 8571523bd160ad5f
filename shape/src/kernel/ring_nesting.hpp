// Which ring a ring lies in: for rings ranked by ascending absolute area,
// the first ring of a higher rank whose box holds the ring's box and that
// passes the caller's test (its probe point inside). A scan of the higher
// ranks where the rings are few; else a tree over the rings' boxes gives
// the rings whose boxes hold the box, so that rings lying apart (the parts
// of a large multipolygon) cost no search of each other.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "box_join.hpp"
#include "boxes.hpp"
#include "verify_block.hpp"

namespace hxs::kernel {

class RingNesting {
 public:
  // boxes[k]: the box of the ring of rank k; they must outlive the search.
  // The box tests made are added to work.
  RingNesting(const HxIntEnvelope *boxes, int32_t n, hxs::verify::WorkBlock &block, uint64_t *work)
      : boxes_(boxes), n_(n), work_(work) {
    if (n <= kScan) return;
    using Join = BoxJoin<Ranked>;
    hxs::verify::Layout layout;
    const size_t entriesAt = layout.add<Ranked>(n), nodesAt = layout.add<BoxNode>(Join::nodesFor(n)),
                 scratchAt = layout.add<uint64_t>(Join::scratchFor(n)), foundAt = layout.add<int32_t>(n);
    if (!block.allocate(layout)) {
      failed_ = true;
      return;
    }
    Ranked *entries = block.at<Ranked>(entriesAt);
    HxIntEnvelope all = boxes[0];
    for (int32_t k = 0; k < n; ++k) {
      entries[k] = {boxes[k], k};
      widen(all, boxes[k]);
    }
    found_ = block.at<int32_t>(foundAt);
    tree_.emplace(entries, n, all, block.at<BoxNode>(nodesAt), block.at<uint64_t>(scratchAt), work_);
  }

  // False when the tree's block could not be had.
  bool ready() const { return !failed_; }

  // The first rank above `rank` whose ring holds the ring of that rank
  // (inside(k) for the ring of rank k), or -1.
  template <class Inside>
  int32_t firstHolding(int32_t rank, Inside &&inside) {
    const HxIntEnvelope &box = boxes_[rank];
    if (!tree_) {
      for (int32_t k = rank + 1; k < n_; ++k) {
        ++*work_;
        if (holds(boxes_[k], box) && inside(k)) return k;
      }
      return -1;
    }
    int32_t count = 0;
    tree_->holding(box, [&](const Ranked &e) {
      if (e.rank > rank) found_[count++] = e.rank;
    });
    std::sort(found_, found_ + count);
    for (int32_t c = 0; c < count; ++c)
      if (inside(found_[c])) return found_[c];
    return -1;
  }

 private:
  static constexpr int32_t kScan = 64;

  struct Ranked {
    HxIntEnvelope box;
    int32_t rank;
  };

  static bool holds(const HxIntEnvelope &outer, const HxIntEnvelope &inner) {
    return outer.xmin <= inner.xmin && outer.ymin <= inner.ymin && outer.xmax >= inner.xmax && outer.ymax >= inner.ymax;
  }

  const HxIntEnvelope *boxes_;
  int32_t n_;
  bool failed_ = false;
  int32_t *found_ = nullptr;
  uint64_t *work_;
  std::optional<BoxJoin<Ranked>> tree_;  // only where the rings are many
};

}  // namespace hxs::kernel
