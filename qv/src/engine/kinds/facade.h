// The facades (coordsys over geographic and projected CSs, hvdatum over
// datums and vertical datums) are not records: a handle points at an
// object of one of two kinds, and each call goes to that kind's own
// function. QV_FACADE_FORWARD writes that dispatch once:
//
//   QV_FACADE_FORWARD(cs, geogcs, projcs, qv_coordsys *, cs, status_set, status);
//
// returns, cast to the facade's result type, qv_geogcs_status_set(cs, status)
// or qv_projcs_status_set(cs, status) by the object's kind, and `fallback`
// (the family's default) for anything else.
#ifndef QV_KINDS_FACADE_H
#define QV_KINDS_FACADE_H

#include "qv/src/engine/runtime/char_class.h"
#include "qv/src/engine/wkt/clause.h"
#include "qv_err.h"

namespace qv {

// The start every text reader of a facade shares: the error record
// cleared, leading blanks skipped, NULL or blank text reported as 456 under
// `function`. The text to read, or NULL.
inline const char *begin_text_read(const char *text, const char *function, qv_err *err) {
  qv_err_clear(err);
  while (text && is_space(static_cast<unsigned char>(*text))) ++text;
  if (text && *text) return text;
  qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, QV_ERR_NULL_WKT, function);
  return nullptr;
}

}  // namespace qv

#define QV_FACADE_FORWARD(object, kind_a, kind_b, result_type, fallback, op, ...)        \
  do {                                                                                   \
    void *facade_object_ = const_cast<void *>(static_cast<const void *>(object));        \
    if (qv_##kind_a##_p(facade_object_))                                                 \
      return (result_type)(qv_##kind_a##_##op(static_cast<qv_##kind_a *>(facade_object_) \
                                                  __VA_OPT__(, ) __VA_ARGS__));          \
    if (qv_##kind_b##_p(facade_object_))                                                 \
      return (result_type)(qv_##kind_b##_##op(static_cast<qv_##kind_b *>(facade_object_) \
                                                  __VA_OPT__(, ) __VA_ARGS__));          \
    return fallback;                                                                     \
  } while (0)

// The same for calls without a result.
#define QV_FACADE_FORWARD_VOID(object, kind_a, kind_b, op, ...)                                  \
  do {                                                                                           \
    void *facade_object_ = const_cast<void *>(static_cast<const void *>(object));                \
    if (qv_##kind_a##_p(facade_object_))                                                         \
      qv_##kind_a##_##op(static_cast<qv_##kind_a *>(facade_object_) __VA_OPT__(, ) __VA_ARGS__); \
    else if (qv_##kind_b##_p(facade_object_))                                                    \
      qv_##kind_b##_##op(static_cast<qv_##kind_b *>(facade_object_) __VA_OPT__(, ) __VA_ARGS__); \
  } while (0)

#endif
