// The registry of live handles: every service call checks its handles here,
// so a lookup must cost a few probes whatever the number of live LOBs and
// collections. Open addressing with linear probing over a power-of-two
// table; erasing shifts the following entries back, so no tombstones build
// up over a long run of creates and frees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hxp {

template <class Kind>
class HandleTable {
 public:
  // The kind of a live handle, or nullptr.
  const Kind *find(const void *handle) const {
    if (handle == nullptr || count_ == 0) return nullptr;
    for (std::size_t i = home(handle);; i = next(i)) {
      const Slot &slot = slots_[i];
      if (slot.handle == handle) return &slot.kind;
      if (slot.handle == nullptr) return nullptr;
    }
  }

  // Registers the handle, or gives a registered one its new kind.
  void insert(const void *handle, Kind kind) {
    if (handle == nullptr) return;
    // At most half full, so that probe runs stay short.
    if (2 * (count_ + 1) > slots_.size()) grow();
    std::size_t i = home(handle);
    while (slots_[i].handle != nullptr && slots_[i].handle != handle) i = next(i);
    if (slots_[i].handle == nullptr) ++count_;
    slots_[i] = {handle, kind};
  }

  void erase(const void *handle) {
    if (handle == nullptr || count_ == 0) return;
    std::size_t i = home(handle);
    while (slots_[i].handle != handle) {
      if (slots_[i].handle == nullptr) return;
      i = next(i);
    }
    // Backward shift: an entry after the gap moves into it unless its home
    // lies cyclically after the gap and up to the entry itself.
    for (std::size_t j = next(i);; j = next(j)) {
      if (slots_[j].handle == nullptr) break;
      const std::size_t h = home(slots_[j].handle);
      const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i] = {};
    --count_;
  }

  template <class F>
  void for_each(F &&f) const {
    for (const Slot &slot : slots_)
      if (slot.handle != nullptr) f(slot.handle, slot.kind);
  }

  std::size_t size() const { return count_; }

 private:
  struct Slot {
    const void *handle = nullptr;
    Kind kind{};
  };

  // Fibonacci hashing: handles are aligned heap addresses whose low bits
  // carry little, so the top bits of the product index the table.
  std::size_t home(const void *handle) const {
    const std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle)) *
                            0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> shift_);
  }
  std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const std::size_t size = old.empty() ? 64 : 2 * old.size();
    slots_.assign(size, Slot{});
    shift_ = 64;
    for (std::size_t s = size; s > 1; s >>= 1) --shift_;
    count_ = 0;
    for (const Slot &slot : old)
      if (slot.handle != nullptr) insert(slot.handle, slot.kind);
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  unsigned shift_ = 64;
};

}  // namespace hxp
