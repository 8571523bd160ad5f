/* qv_vector: the library's growable array of fixed-size elements, copied
   in and out by value. A compare routine given with each call, (key,
   element) -> <0, 0, >0, keeps it sorted by insertion and searched by
   bisection. Element addresses stay valid until the next add, insert or
   delete. */
#ifndef QV_VECTOR_H
#define QV_VECTOR_H

#include <stdint.h>

#include "hx_export.h"
#include "qv_util.h"

HX_EXTERN_C_BEGIN

struct qv_vector {
  int32_t elemsize; /* bytes per element, at least 1 */
  int32_t capacity; /* elements the storage holds */
  int32_t step;     /* elements added when full; 0: cannot grow */
  int32_t count;    /* elements in use */
  void *data;       /* capacity * elemsize bytes; NULL while the capacity is 0 */
};

HX_EXPORT qv_vector *qv_vector_create(int elemsize, int capacity, int step);
HX_EXPORT void qv_vector_destroy(qv_vector *vector);
HX_EXPORT qv_vector *qv_vector_empty(qv_vector *vector);
HX_EXPORT int qv_vector_length(const qv_vector *vector);
HX_EXPORT int qv_vector_elemsize(const qv_vector *vector);
HX_EXPORT int qv_vector_add(qv_vector *vector, const void *element);
/* Replaces the first element comparing equal to key, else inserts before
   the first element the key sorts before (or appends). 0 or -1. */
HX_EXPORT int qv_vector_insert(qv_vector *vector, const void *key, const void *element,
                               qv_compare_fn compare);
HX_EXPORT int qv_vector_set(qv_vector *vector, int index, const void *element);
HX_EXPORT void *qv_vector_get_ptr(const qv_vector *vector, int index);
HX_EXPORT void *qv_vector_get(const qv_vector *vector, int index, void *buffer);
HX_EXPORT int qv_vector_del(qv_vector *vector, int index);
HX_EXPORT int qv_vector_del_ptr(qv_vector *vector, const void *element);
HX_EXPORT void *qv_vector_find_ptr(const qv_vector *vector, const void *key, int sorted,
                                   qv_compare_fn compare);
HX_EXPORT void *qv_vector_find(const qv_vector *vector, const void *key, void *buffer, int sorted,
                               qv_compare_fn compare);
HX_EXPORT int qv_vector_find_del(qv_vector *vector, const void *key, int sorted, qv_compare_fn compare);
HX_EXPORT void qv_vector_sort(qv_vector *vector, qv_compare_fn compare);

HX_EXTERN_C_END

#endif
