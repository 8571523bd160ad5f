// The constants container of projections and transformation methods.
#include "qv_constants.h"
#include "qv_memory.h"

struct qv_constants {
  int *ivals;
  float *fvals;
  double *dvals;
  void *data;  // not owned
};

namespace {

template <class T>
qv_constants *adopt(qv_constants *c, T *qv_constants::*field, T *array) {
  if (!c) return c;
  // The container owns its arrays: a new one replaces and frees the old, and NULL just frees it.
  // Setting the same pointer again must not free it, or the field would dangle. With a NULL
  // container the array stays with the caller.
  if (c->*field != array) qv_deallocate_rtn(c->*field);
  c->*field = array;
  return c;
}

}  // namespace

extern "C" {

qv_constants *qv_constants_new(void) {
  auto *c = static_cast<qv_constants *>(qv_allocate_rtn(sizeof(qv_constants)));
  // All pointers start as NULL, so the first setter and the delete function never free an
  // indeterminate address.
  if (c) *c = qv_constants{};
  return c;
}

// Frees the three arrays and the container, but leaves `data` to its owner.
void qv_constants_del(qv_constants *c) {
  if (!c) return;
  qv_deallocate_rtn(c->ivals);
  qv_deallocate_rtn(c->fvals);
  qv_deallocate_rtn(c->dvals);
  qv_deallocate_rtn(c);
}

int qv_constants_p(const qv_constants *c) { return c ? 1 : 0; }
int *qv_constants_ivals(const qv_constants *c) { return c ? c->ivals : nullptr; }
float *qv_constants_fvals(const qv_constants *c) { return c ? c->fvals : nullptr; }
double *qv_constants_dvals(const qv_constants *c) { return c ? c->dvals : nullptr; }
void *qv_constants_data(const qv_constants *c) { return c ? c->data : nullptr; }

qv_constants *qv_constants_ivals_set(qv_constants *c, int *ivals) { return adopt(c, &qv_constants::ivals, ivals); }
qv_constants *qv_constants_fvals_set(qv_constants *c, float *fvals) { return adopt(c, &qv_constants::fvals, fvals); }
qv_constants *qv_constants_dvals_set(qv_constants *c, double *dvals) { return adopt(c, &qv_constants::dvals, dvals); }

qv_constants *qv_constants_data_set(qv_constants *c, void *data) {
  // The previous pointer is simply overwritten, since the container does not own it.
  if (c) c->data = data;
  return c;
}

}  // extern "C"
