// The growable vector: contiguous elements, fixed growth step.
#include "qv_vector.h"

#include <cstring>

#include "qv_memory.h"

namespace {

// Stores fixed-size elements, copied as raw bytes, in one contiguous block behind a separately
// allocated header. Appending and inserting both go through place, which shifts elements or, when
// the block is full, has expand build a larger one with the gap already open. Growth replaces the
// block, so pointers obtained earlier from the get or find functions are then stale. The vector
// does not track whether it is sorted: ordered insertion and sorted searches rely on the caller
// keeping one comparison order.
unsigned char *at(const qv_vector *v, int index) {
  return static_cast<unsigned char *>(v->data) + static_cast<size_t>(index) * static_cast<size_t>(v->elemsize);
}

// Grows by one step, leaving a free slot at `gap` (elements from it on move
// up by one). A failed growth leaves the vector as it was.
int expand(qv_vector *v, int gap) {
  // A step of 0 makes the capacity fixed, so adding to a full vector fails.
  if (v->step <= 0) return -1;
  // The sum is formed in 64 bits because two large 32-bit values could overflow before the check.
  int64_t capacity = int64_t{v->capacity} + v->step;
  if (capacity > INT32_MAX) return -1;
  size_t elem = static_cast<size_t>(v->elemsize);
  auto *data = static_cast<unsigned char *>(qv_allocate_rtn(static_cast<size_t>(capacity) * elem));
  if (!data) return -1;
  // With 4 elements and gap 1, element 0 keeps its place and elements 1 to 3 land at 2 to 4. An
  // empty vector may have a null block, so nothing is copied from it.
  if (v->count > 0) {
    std::memcpy(data, v->data, static_cast<size_t>(gap) * elem);
    std::memcpy(data + (static_cast<size_t>(gap) + 1) * elem, at(v, gap),
                static_cast<size_t>(v->count - gap) * elem);
  }
  qv_deallocate_rtn(v->data);
  v->data = data;
  v->capacity = static_cast<int32_t>(capacity);
  return 0;
}

// Opens a slot at index (0 <= index <= count) and copies the element in.
int place(qv_vector *v, int index, const void *element) {
  // A full block needs no memmove afterwards, since expand has already left the slot at index
  // free.
  if (v->count == v->capacity) {
    if (expand(v, index) != 0) return -1;
  } else {
    std::memmove(at(v, index + 1), at(v, index), static_cast<size_t>(v->count - index) * v->elemsize);
  }
  std::memcpy(at(v, index), element, static_cast<size_t>(v->elemsize));
  ++v->count;
  return 0;
}

}  // namespace

extern "C" {

// With capacity 0 no block is allocated until the first element arrives, which then needs a
// positive step to succeed.
qv_vector *qv_vector_create(int elemsize, int capacity, int step) {
  if (elemsize < 1 || capacity < 0 || step < 0) return nullptr;
  auto *v = static_cast<qv_vector *>(qv_allocate_rtn(sizeof(qv_vector)));
  if (!v) return nullptr;
  *v = qv_vector{elemsize, capacity, step, 0, nullptr};
  if (capacity > 0) {
    v->data = qv_allocate_rtn(static_cast<size_t>(capacity) * static_cast<size_t>(elemsize));
    if (!v->data) {
      qv_deallocate_rtn(v);
      return nullptr;
    }
  }
  return v;
}

void qv_vector_destroy(qv_vector *vector) {
  if (!vector) return;
  qv_deallocate_rtn(vector->data);
  qv_deallocate_rtn(vector);
}

// The block and its capacity are kept for reuse.
qv_vector *qv_vector_empty(qv_vector *vector) {
  if (vector) vector->count = 0;
  return vector;
}

int qv_vector_length(const qv_vector *vector) { return vector ? vector->count : 0; }
int qv_vector_elemsize(const qv_vector *vector) { return vector ? vector->elemsize : 0; }

int qv_vector_add(qv_vector *vector, const void *element) {
  if (!vector || !element) return -1;
  return place(vector, vector->count, element);
}

// Requires elements already in ascending order under compare. The scan stops at the first element
// greater than the key: key 5 into 2, 4, 7 goes to index 2. An equal element is overwritten and
// the count stays the same.
int qv_vector_insert(qv_vector *vector, const void *key, const void *element, qv_compare_fn compare) {
  if (!vector || !key || !element || !compare) return -1;
  int index = 0;
  for (; index < vector->count; ++index) {
    int c = compare(key, at(vector, index));
    if (c == 0) {
      std::memcpy(at(vector, index), element, static_cast<size_t>(vector->elemsize));
      return 0;
    }
    if (c < 0) break;
  }
  return place(vector, index, element);
}

int qv_vector_set(qv_vector *vector, int index, const void *element) {
  if (!vector || !element || index < 0 || index >= vector->count) return -1;
  std::memcpy(at(vector, index), element, static_cast<size_t>(vector->elemsize));
  return 0;
}

// The pointer leads into the block itself; a later insertion or deletion can move another element
// under it.
void *qv_vector_get_ptr(const qv_vector *vector, int index) {
  if (!vector || index < 0 || index >= vector->count) return nullptr;
  return at(vector, index);
}

void *qv_vector_get(const qv_vector *vector, int index, void *buffer) {
  void *p = qv_vector_get_ptr(vector, index);
  if (!p || !buffer) return nullptr;
  std::memcpy(buffer, p, static_cast<size_t>(vector->elemsize));
  return buffer;
}

int qv_vector_del(qv_vector *vector, int index) {
  if (!vector || index < 0 || index >= vector->count) return -1;
  // Deleting the last element moves zero bytes. The block never shrinks.
  std::memmove(at(vector, index), at(vector, index + 1),
               static_cast<size_t>(vector->count - index - 1) * vector->elemsize);
  --vector->count;
  return 0;
}

int qv_vector_del_ptr(qv_vector *vector, const void *element) {
  if (!vector || !element || vector->count == 0) return -1;
  auto *p = static_cast<const unsigned char *>(element);
  auto *begin = at(vector, 0);
  if (p < begin || p >= at(vector, vector->count)) return -1;
  size_t offset = static_cast<size_t>(p - begin);
  // Only a pointer to the start of an element is accepted. With 8-byte elements, offset 24 is
  // index 3, while offset 20 is refused.
  if (offset % static_cast<size_t>(vector->elemsize) != 0) return -1;
  return qv_vector_del(vector, static_cast<int>(offset / static_cast<size_t>(vector->elemsize)));
}

// Pass a nonzero sorted only if the elements are in compare's order.
void *qv_vector_find_ptr(const qv_vector *vector, const void *key, int sorted, qv_compare_fn compare) {
  if (!vector || !key || !compare || vector->count == 0) return nullptr;
  return qv_search(key, vector->data, static_cast<size_t>(vector->count), static_cast<size_t>(vector->elemsize),
                   sorted, compare);
}

// Null comes back both when nothing matches and when buffer is null.
void *qv_vector_find(const qv_vector *vector, const void *key, void *buffer, int sorted, qv_compare_fn compare) {
  void *p = qv_vector_find_ptr(vector, key, sorted, compare);
  if (!p || !buffer) return nullptr;
  std::memcpy(buffer, p, static_cast<size_t>(vector->elemsize));
  return buffer;
}

// Removes one match per call, even if equal elements remain.
int qv_vector_find_del(qv_vector *vector, const void *key, int sorted, qv_compare_fn compare) {
  void *p = qv_vector_find_ptr(vector, key, sorted, compare);
  return p ? qv_vector_del_ptr(vector, p) : -1;
}

void qv_vector_sort(qv_vector *vector, qv_compare_fn compare) {
  if (!vector || !compare || vector->count < 2) return;
  qv_qsort(vector->data, static_cast<size_t>(vector->count), static_cast<size_t>(vector->elemsize), compare);
}

}  // extern "C"
