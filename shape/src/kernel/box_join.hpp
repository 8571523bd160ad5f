// Every pair of boxes that meet among a set of boxes: a static R-tree whose
// leaves take the boxes in the order of their centres along a Z-order
// curve, joined with itself from the root down. Only nodes whose boxes
// meet are opened, so the cost follows the boxes that lie near each other
// in both axes, whatever their extent in one: long boxes stacked across
// a sweep axis (a zigzag) cost no more than short ones. The order only
// makes the tree tight; any order finds every pair.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "boxes.hpp"
#include "hx_points.h"

namespace hxs::kernel {

struct BoxNode {
  HxIntEnvelope box;
  int32_t begin, end;  // the children, in the level below
};

// Bits 0 to 15 of v spread to the even bits.
constexpr uint32_t spreadBits(uint32_t v) {
  v &= 0xFFFF;
  v = (v | (v << 8)) & 0x00FF00FF;
  v = (v | (v << 4)) & 0x0F0F0F0F;
  v = (v | (v << 2)) & 0x33333333;
  v = (v | (v << 1)) & 0x55555555;
  return v;
}

// Entry: a trivially copyable record with an HxIntEnvelope member `box`.
template <class Entry>
class BoxJoin {
 public:
  static constexpr int32_t kFan = 8;
  static constexpr int kMaxLevels = 12;  // 8^11 entries lie beyond any count
  static constexpr int64_t kEntryWords = (sizeof(Entry) + 7) / 8;
  static_assert(alignof(Entry) <= alignof(uint64_t));

  // Nodes the tree of n entries needs, and 64-bit words of scratch.
  static int64_t nodesFor(int64_t n) {
    int64_t total = 1;
    for (int64_t m = n; m > 1;) {
      m = (m + kFan - 1) / kFan;
      total += m;
    }
    return total;
  }
  enum class Leaves { AsTheyCome, InCurveOrder };
  // Sort keys, and with the leaves in curve order room to gather the
  // entries in that order.
  static int64_t scratchFor(int64_t n, Leaves leaves = Leaves::InCurveOrder) {
    return 2 * n + (leaves == Leaves::InCurveOrder ? n * kEntryWords : 0);
  }

  // Entries that follow each other in space as they come (the paths of
  // rings, in order along them) are packed as they come, which moves none,
  // and the nodes above are put in curve order; others are put in curve
  // order first. `box` is the envelope of all of them. work counts the box
  // tests made.
  BoxJoin(Entry *entries, int32_t n, const HxIntEnvelope &box, BoxNode *nodes, uint64_t *scratch, uint64_t *work,
          Leaves leaves = Leaves::InCurveOrder)
      : entries_(entries), work_(work) {
    levelSize_[0] = n;
    if (leaves == Leaves::InCurveOrder) order(entries, n, box, scratch, true);
    BoxNode *level = nodes;
    int32_t below = n;
    levels_ = 0;
    while (below > 1 || levels_ == 0) {
      const int32_t count = (below + kFan - 1) / kFan;
      for (int32_t k = 0; k < count; ++k) {
        BoxNode &node = level[k];
        node.begin = k * kFan;
        node.end = std::min(below, node.begin + kFan);
        node.box = boxOf(levels_, node.begin);
        for (int32_t c = node.begin + 1; c < node.end; ++c) widen(node.box, boxOf(levels_, c));
      }
      level_[++levels_] = level;
      levelSize_[levels_] = count;
      if (leaves == Leaves::AsTheyCome && count > 1) order(level, count, box, scratch, false);
      level += count;
      below = count;
    }
  }
  ~BoxJoin() { *work_ += tests_; }
  BoxJoin(const BoxJoin &) = delete;
  BoxJoin &operator=(const BoxJoin &) = delete;

  // Calls f(e) for every entry e whose box holds `box`.
  template <class F>
  void holding(const HxIntEnvelope &box, F &&f) {
    if (levelSize_[0] > 0) holdingIn(levels_, 0, box, f);
  }

  // Calls pair(a, b) once for every two entries whose boxes meet; a
  // nonzero result ends the join and is returned.
  template <class F>
  int join(F &&pair) {
    if (levelSize_[0] < 2) return 0;
    return self(levels_, 0, pair);
  }

 private:
  // The entries by the Z-order key of their centres on a grid of 2^16
  // cells a side over the envelope, sorted by a stable radix sort of the
  // key above the entry's index, so equal keys keep their order; then
  // gathered in that order past the keys in the scratch (the loads of a
  // gather do not wait on each other as a walk of the cycles would, which
  // counts where the entries outgrow the caches) or, for the nodes above
  // leaves as they come, moved in place cycle by cycle.
  template <class Item>
  static void order(Item *entries, int32_t n, const HxIntEnvelope &box, uint64_t *scratch, bool gather) {
    const auto shiftFor = [](int64_t lo, int64_t hi) {
      const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);  // of doubled centres
      int shift = 0;
      while (shift < 63 && (span >> shift) > 0xFFFF) ++shift;
      return shift;
    };
    const int sx = shiftFor(2 * box.xmin, 2 * box.xmax), sy = shiftFor(2 * box.ymin, 2 * box.ymax);
    uint64_t *keys = scratch, *spare = scratch + n;
    for (int32_t i = 0; i < n; ++i) {
      const HxIntEnvelope &b = entries[i].box;
      const auto qx = static_cast<uint32_t>((static_cast<uint64_t>(b.xmin + b.xmax) - static_cast<uint64_t>(2 * box.xmin)) >> sx);
      const auto qy = static_cast<uint32_t>((static_cast<uint64_t>(b.ymin + b.ymax) - static_cast<uint64_t>(2 * box.ymin)) >> sy);
      keys[i] = static_cast<uint64_t>(spreadBits(qx) | spreadBits(qy) << 1) << 32 | static_cast<uint32_t>(i);
    }
    for (int pass = 0; pass < 4; ++pass) {
      const int shift = 32 + 8 * pass;
      int32_t count[257] = {};
      for (int32_t i = 0; i < n; ++i) ++count[((keys[i] >> shift) & 0xFF) + 1];
      if (count[((keys[0] >> shift) & 0xFF) + 1] == n) continue;  // one digit for all
      for (int d = 0; d < 256; ++d) count[d + 1] += count[d];
      for (int32_t i = 0; i < n; ++i) spare[count[(keys[i] >> shift) & 0xFF]++] = keys[i];
      std::swap(keys, spare);
    }
    // Entry k takes entry from(k); a moved place is marked in its key.
    constexpr uint64_t kMoved = uint64_t{1} << 63;
    const auto from = [&](int32_t k) { return static_cast<int32_t>(static_cast<uint32_t>(keys[k])); };
    if (gather) {
      Item *gathered = reinterpret_cast<Item *>(scratch + 2 * static_cast<int64_t>(n));
      for (int32_t k = 0; k < n; ++k) gathered[k] = entries[from(k)];
      std::memcpy(static_cast<void *>(entries), gathered, static_cast<size_t>(n) * sizeof(Item));
      return;
    }
    for (int32_t k = 0; k < n; ++k) {
      if ((keys[k] & kMoved) != 0 || from(k) == k) continue;
      const Item first = entries[k];
      int32_t at = k;
      for (int32_t next = from(at); next != k; at = next, next = from(at)) {
        entries[at] = entries[next];
        keys[at] |= kMoved;
      }
      entries[at] = first;
      keys[at] |= kMoved;
    }
  }

  const HxIntEnvelope &boxOf(int level, int32_t i) const { return level == 0 ? entries_[i].box : level_[level][i].box; }

  // Bit c: child c of the node (entries under Leaves, else nodes of the
  // level below) meets the box. Every test is made, without a branch on
  // its outcome, which the data decide.
  template <bool Leaves>
  uint32_t meeting(int level, const BoxNode &node, const HxIntEnvelope &box) {
    uint32_t mask = 0;
    for (int32_t c = node.begin; c < node.end; ++c) {
      const HxIntEnvelope &cb = Leaves ? entries_[c].box : level_[level - 1][c].box;
      mask |= static_cast<uint32_t>(boxesMeet(cb, box)) << (c - node.begin);
    }
    tests_ += static_cast<uint64_t>(node.end - node.begin);
    return mask;
  }

  static bool holds(const HxIntEnvelope &outer, const HxIntEnvelope &inner) {
    return outer.xmin <= inner.xmin && outer.ymin <= inner.ymin && outer.xmax >= inner.xmax && outer.ymax >= inner.ymax;
  }

  // A node's box holds its children's, so only nodes that hold the box
  // can have entries that do.
  template <class F>
  void holdingIn(int level, int32_t i, const HxIntEnvelope &box, F &f) {
    const BoxNode &node = level_[level][i];
    ++tests_;
    if (!holds(node.box, box)) return;
    for (int32_t c = node.begin; c < node.end; ++c) {
      if (level > 1) {
        holdingIn(level - 1, c, box, f);
        continue;
      }
      ++tests_;
      if (holds(entries_[c].box, box)) f(entries_[c]);
    }
  }

  // The pairs within node i of the given level.
  template <class F>
  int self(int level, int32_t i, F &pair) {
    const BoxNode &node = level_[level][i];
    if (level == 1) {
      for (int32_t a = node.begin; a + 1 < node.end; ++a) {
        const BoxNode rest{{}, a + 1, node.end};
        for (uint32_t m = meeting<true>(1, rest, entries_[a].box); m != 0; m &= m - 1)
          if (int rc = pair(entries_[a], entries_[a + 1 + __builtin_ctz(m)])) return rc;
      }
      return 0;
    }
    const BoxNode *children = level_[level - 1];
    for (int32_t a = node.begin; a < node.end; ++a) {
      if (int rc = self(level - 1, a, pair)) return rc;
      const BoxNode rest{{}, a + 1, node.end};
      for (uint32_t m = meeting<false>(level, rest, children[a].box); m != 0; m &= m - 1)
        if (int rc = cross(level - 1, a, a + 1 + __builtin_ctz(m), pair)) return rc;
    }
    return 0;
  }

  // The pairs between nodes i and j of the given level (1 or more), whose
  // boxes meet: the children of each that meet the other's box, then the
  // pairs of those.
  template <class F>
  int cross(int level, int32_t i, int32_t j, F &pair) {
    const BoxNode &a = level_[level][i], &b = level_[level][j];
    const bool leaves = level == 1;
    const uint32_t inA = leaves ? meeting<true>(level, a, b.box) : meeting<false>(level, a, b.box);
    if (inA == 0) return 0;
    const uint32_t inB = leaves ? meeting<true>(level, b, a.box) : meeting<false>(level, b, a.box);
    for (uint32_t ma = inA; ma != 0; ma &= ma - 1) {
      const int32_t p = a.begin + __builtin_ctz(ma);
      const HxIntEnvelope &pb = boxOf(level - 1, p);
      for (uint32_t mb = inB; mb != 0; mb &= mb - 1) {
        const int32_t q = b.begin + __builtin_ctz(mb);
        ++tests_;
        if (!boxesMeet(pb, boxOf(level - 1, q))) continue;
        if (int rc = leaves ? pair(entries_[p], entries_[q]) : cross(level - 1, p, q, pair)) return rc;
      }
    }
    return 0;
  }

  Entry *entries_;
  uint64_t *work_;
  uint64_t tests_ = 0;
  BoxNode *level_[kMaxLevels] = {};
  int32_t levelSize_[kMaxLevels] = {};
  int levels_ = 0;
};

}  // namespace hxs::kernel
