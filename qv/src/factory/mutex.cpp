// The library's recursive, counted lock.
#include <pthread.h>

#include "qv_memory.h"
#include "qv_mutex.h"

// Wraps a recursive pthread mutex in one heap record, so a thread holding the lock can enter again
// and must leave once for each entry. The record counts those entries.
struct qv_mutex {
  pthread_mutex_t mutex;
  pthread_mutexattr_t attributes;
  int entries;  // entered and not yet left; only its holder changes it
};

extern "C" {

qv_mutex *qv_mutex_create(void) {
  auto *m = static_cast<qv_mutex *>(qv_allocate_rtn(sizeof(qv_mutex)));
  if (!m) return nullptr;
  m->entries = 0;
  if (pthread_mutexattr_init(&m->attributes) != 0) {
    qv_deallocate_rtn(m);
    return nullptr;
  }
  // Either failure arrives with the attributes initialised and no mutex, so only the attributes
  // and the memory are given back.
  if (pthread_mutexattr_settype(&m->attributes, PTHREAD_MUTEX_RECURSIVE) != 0 ||
      pthread_mutex_init(&m->mutex, &m->attributes) != 0) {
    pthread_mutexattr_destroy(&m->attributes);
    qv_deallocate_rtn(m);
    return nullptr;
  }
  return m;
}

qv_mutex *qv_mutex_enter(qv_mutex *m) {
  if (!m) return nullptr;
  pthread_mutex_lock(&m->mutex);
  ++m->entries;
  return m;
}

int qv_mutex_leave(qv_mutex *m) {
  if (!m) return 0;
  // The count drops before the unlock: once the mutex is free, another thread may be changing it.
  --m->entries;
  return pthread_mutex_unlock(&m->mutex);
}

void qv_mutex_delete(qv_mutex *m) {
  if (!m) return;
  while (m->entries > 0) qv_mutex_leave(m);
  pthread_mutex_destroy(&m->mutex);
  pthread_mutexattr_destroy(&m->attributes);
  qv_deallocate_rtn(m);
}

}  // extern "C"
