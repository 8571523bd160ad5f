/*
 * Serves grid rows from a direct-mapped cache, going to the file on a miss. rows_create sizes the
 * slots, and rows_read fills one through a scratch row, packing it on the way. Scratch and slots
 * are shared by all callers of a cache, so calls must not overlap.
 */
#include "qv/src/engine/methods/grid_rows.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "qv_memory.h"

namespace qv::grid {

namespace {

constexpr int32_t kMinSlots = 4, kMaxSlots = 1 << 16;

// pread may deliver less than asked, hence the loop; an end of file before the last byte counts as
// failure.
bool read_whole(int fd, unsigned char *to, int64_t bytes, int64_t at) {
  while (bytes > 0) {
    const ssize_t got = ::pread(fd, to, static_cast<size_t>(bytes), static_cast<off_t>(at));
    if (got <= 0) return false;
    to += got, at += got, bytes -= got;
  }
  return true;
}

}  // namespace

row_cache *rows_create(int64_t row_bytes, row_layout layout) {
  if (row_bytes <= 0 || row_bytes > (int64_t{1} << 40)) return nullptr;
  if (layout.stride < 1 || layout.keep < 1 || layout.keep > layout.stride) return nullptr;
  // Rounds up to whole strides: 100 bytes with stride 16 and keep 8 make 7 groups, 56 bytes.
  const int64_t packed = (row_bytes + layout.stride - 1) / layout.stride * layout.keep;
  // Doubles while the result still fits: packed rows of 1 MiB end at 16 slots.
  int32_t slots = kMinSlots;
  while (slots < kMaxSlots && int64_t{slots} * 2 * packed <= kRowCacheBytes) slots *= 2;
  auto *c = static_cast<row_cache *>(qv_memalloc(sizeof(row_cache)));
  if (!c) return nullptr;
  *c = row_cache{row_bytes, packed, layout, slots, nullptr, nullptr, nullptr};
  c->keys = static_cast<uint64_t *>(qv_memalloc(sizeof(uint64_t) * slots));
  c->data = static_cast<unsigned char *>(qv_memalloc(static_cast<size_t>(packed * slots)));
  c->read = static_cast<unsigned char *>(qv_memalloc(static_cast<size_t>(row_bytes)));
  if (!c->keys || !c->data || !c->read) {
    rows_free(c);
    return nullptr;
  }
  std::memset(c->keys, 0, sizeof(uint64_t) * slots);
  return c;
}

void rows_free(row_cache *c) {
  if (!c) return;
  qv_memdealloc(c->keys);
  qv_memdealloc(c->data);
  qv_memdealloc(c->read);
  qv_memdealloc(c);
}

const unsigned char *rows_read(row_cache *c, FILE *file, uint64_t key, int64_t at, int64_t bytes) {
  if (!c || !file || bytes <= 0 || bytes > c->row_bytes || at < 0) return nullptr;
  const uint64_t slot = slot_of(key, c->slots);
  unsigned char *row = c->data + slot * c->packed_bytes;
  if (c->keys[slot] == key + 1) return row;
  // A failed read leaves the slot empty.
  c->keys[slot] = 0;
  if (!read_whole(fileno(file), c->read, bytes, at)) return nullptr;
  const row_layout &l = c->layout;
  // The last group may be short: at offset 96 of 100 bytes, only 4 are copied.
  for (int64_t from = 0, to = 0; from < bytes; from += l.stride, to += l.keep)
    std::memcpy(row + to, c->read + from, static_cast<size_t>(std::min(l.keep, bytes - from)));
  c->keys[slot] = key + 1;
  return row;
}

}  // namespace qv::grid
