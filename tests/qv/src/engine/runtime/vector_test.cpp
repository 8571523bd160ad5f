// The growable vector.
#include <gtest/gtest.h>

#include <vector>

#include "qv_vector.h"

namespace {

// Checks the vector of fixed-size elements: creation, growth, sorted insertion, search, deletion
// and sorting. The arguments of qv_vector_create act as element size, first capacity and growth
// step. An Item has a key, which by_key compares, and a tag, which it ignores, so the tag tells
// which of two equal elements is stored. The helper keys lists the keys in stored order for
// comparison.
struct Item {
  int key;
  int tag;
};

int by_key(const void *key, const void *item) {
  // The sign of the difference gives the order; this suits the small keys used here, since the
  // subtraction must not overflow an int.
  return static_cast<const Item *>(key)->key - static_cast<const Item *>(item)->key;
}

std::vector<int> keys(const qv_vector *v) {
  std::vector<int> out;
  for (int i = 0; i < qv_vector_length(v); ++i) out.push_back(static_cast<Item *>(qv_vector_get_ptr(v, i))->key);
  return out;
}

TEST(Vector, CreateArguments) {
  EXPECT_EQ(qv_vector_create(0, 4, 4), nullptr);
  EXPECT_EQ(qv_vector_create(8, -1, 4), nullptr);
  EXPECT_EQ(qv_vector_create(8, 4, -1), nullptr);
  // A first capacity of 0 allocates nothing. The first add then grows the vector by the step,
  // giving a capacity of 4.
  qv_vector *v = qv_vector_create(8, 0, 4);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->data, nullptr);
  Item it{1, 0};
  EXPECT_EQ(qv_vector_add(v, &it), 0);
  EXPECT_EQ(v->capacity, 4);
  qv_vector_destroy(v);
  qv_vector_destroy(nullptr);
  EXPECT_EQ(qv_vector_length(nullptr), 0);
  EXPECT_EQ(qv_vector_elemsize(nullptr), 0);
}

TEST(Vector, FixedCapacityRefusesGrowth) {
  qv_vector *v = qv_vector_create(sizeof(Item), 2, 0);
  Item it{1, 0};
  EXPECT_EQ(qv_vector_add(v, &it), 0);
  EXPECT_EQ(qv_vector_add(v, &it), 0);
  // With a step of 0 the vector cannot grow beyond its two elements, and the refused add leaves
  // the length unchanged.
  EXPECT_EQ(qv_vector_add(v, &it), -1);
  EXPECT_EQ(qv_vector_length(v), 2);
  qv_vector_destroy(v);
}

TEST(Vector, SortedInsertReplacesEqual) {
  qv_vector *v = qv_vector_create(sizeof(Item), 1, 1);
  Item items[] = {{5, 0}, {1, 0}, {3, 1}, {3, 2}};
  // The keys go in as 5, then 1 5, then 1 3 5. The second item with key 3 replaces the first, so
  // its tag 2 is found and the length stays 3.
  for (const auto &it : items) ASSERT_EQ(qv_vector_insert(v, &it, &it, by_key), 0);
  EXPECT_EQ(keys(v), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(static_cast<Item *>(qv_vector_get_ptr(v, 1))->tag, 2);
  // Growth with the free slot at the front.
  Item zero{0, 0};
  // The next insertion tests growth only if the vector is full at this point: starting at 1 and
  // growing by 1, it has a capacity of 3.
  ASSERT_EQ(v->count, v->capacity);
  ASSERT_EQ(qv_vector_insert(v, &zero, &zero, by_key), 0);
  EXPECT_EQ(keys(v), (std::vector<int>{0, 1, 3, 5}));
  Item key{3, 0}, out{};
  EXPECT_EQ(qv_vector_find(v, &key, &out, 1, by_key), &out);
  EXPECT_EQ(out.tag, 2);
  key.key = 4;
  EXPECT_EQ(qv_vector_find_ptr(v, &key, 1, by_key), nullptr);
  // Deleting a key that is not there returns -1 and removes nothing.
  EXPECT_EQ(qv_vector_find_del(v, &key, 1, by_key), -1);
  EXPECT_EQ(qv_vector_length(v), 4);
  key.key = 1;
  EXPECT_EQ(qv_vector_find_del(v, &key, 0, by_key), 0);
  EXPECT_EQ(keys(v), (std::vector<int>{0, 3, 5}));
  qv_vector_destroy(v);
}

TEST(Vector, DeleteGetSetSort) {
  qv_vector *v = qv_vector_create(sizeof(Item), 4, 4);
  for (int k : {9, 4, 7}) {
    Item it{k, 0};
    qv_vector_add(v, &it);
  }
  EXPECT_EQ(qv_vector_del(v, -1), -1);
  EXPECT_EQ(qv_vector_del(v, 3), -1);
  EXPECT_EQ(qv_vector_del(v, 2), 0);
  EXPECT_EQ(keys(v), (std::vector<int>{9, 4}));
  // After the deletion this address is still inside the allocated capacity of 4, so it must be
  // refused by the element count and not by the size of the storage.
  auto *past = static_cast<char *>(qv_vector_get_ptr(v, 1)) + sizeof(Item);
  EXPECT_EQ(qv_vector_del_ptr(v, past), -1);
  // One byte into the first element is not an element boundary, so the pointer is refused.
  EXPECT_EQ(qv_vector_del_ptr(v, static_cast<char *>(qv_vector_get_ptr(v, 0)) + 1), -1);
  Item repl{2, 0};
  EXPECT_EQ(qv_vector_set(v, 1, &repl), 0);
  // Index 2 equals the length; setting replaces existing elements and does not append.
  EXPECT_EQ(qv_vector_set(v, 2, &repl), -1);
  qv_vector_sort(v, by_key);
  EXPECT_EQ(keys(v), (std::vector<int>{2, 9}));
  Item got{};
  EXPECT_EQ(qv_vector_get(v, 5, &got), nullptr);
  EXPECT_EQ(qv_vector_get(v, 1, &got), &got);
  EXPECT_EQ(got.key, 9);
  EXPECT_EQ(qv_vector_del_ptr(v, qv_vector_get_ptr(v, 0)), 0);
  EXPECT_EQ(keys(v), (std::vector<int>{9}));
  qv_vector_empty(v);
  EXPECT_EQ(qv_vector_length(v), 0);
  // Emptying resets the length but keeps the storage, which is released by qv_vector_destroy.
  EXPECT_NE(v->data, nullptr);
  qv_vector_destroy(v);
}

}  // namespace
