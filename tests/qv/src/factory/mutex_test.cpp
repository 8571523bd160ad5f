// The recursive, counted lock across two threads.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "qv_mutex.h"

namespace {

using namespace std::chrono_literals;

// Takes and gives back the mutex on another thread; ready once it held it.
std::future<void> enter_elsewhere(qv_mutex *m) {
  return std::async(std::launch::async, [m] {
    qv_mutex_enter(m);
    qv_mutex_leave(m);
  });
}

TEST(Mutex, EachEntryNeedsItsLeaveBeforeAnotherThreadGetsIt) {
  qv_mutex *m = qv_mutex_create();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(qv_mutex_enter(m), m);
  EXPECT_EQ(qv_mutex_enter(m), m);  // the same thread enters again
  EXPECT_EQ(qv_mutex_leave(m), 0);
  std::future<void> other = enter_elsewhere(m);
  // Still held once: the other thread waits.
  EXPECT_EQ(other.wait_for(100ms), std::future_status::timeout);
  EXPECT_EQ(qv_mutex_leave(m), 0);
  EXPECT_EQ(other.wait_for(10s), std::future_status::ready);
  other.get();

  // Entered twice and left twice: free for another thread at once.
  qv_mutex_enter(m);
  qv_mutex_enter(m);
  qv_mutex_leave(m);
  qv_mutex_leave(m);
  std::future<void> again = enter_elsewhere(m);
  const bool free_for_other = again.wait_for(10s) == std::future_status::ready;
  EXPECT_TRUE(free_for_other);
  if (!free_for_other) qv_mutex_leave(m);  // let the waiting thread finish
  again.get();
  qv_mutex_delete(m);
}

TEST(Mutex, DeletingAnEnteredMutexLeavesItFirst) {
  qv_mutex *m = qv_mutex_create();
  ASSERT_NE(m, nullptr);
  qv_mutex_enter(m);
  qv_mutex_enter(m);
  qv_mutex_delete(m);  // destroying a locked mutex would be undefined
  EXPECT_EQ(qv_mutex_enter(nullptr), nullptr);
  EXPECT_EQ(qv_mutex_leave(nullptr), 0);
  qv_mutex_delete(nullptr);
}

}  // namespace
