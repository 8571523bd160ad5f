/* The library's lock: a recursive mutex that counts the entries not yet
   left, so that deleting it can first leave what its thread still holds.
   Every routine accepts NULL and then does nothing. */
#ifndef QV_MUTEX_H
#define QV_MUTEX_H

#include "hx_export.h"

HX_EXTERN_C_BEGIN

typedef struct qv_mutex qv_mutex;

HX_EXPORT qv_mutex *qv_mutex_create(void); /* NULL when memory runs out */
HX_EXPORT qv_mutex *qv_mutex_enter(qv_mutex *mutex);
HX_EXPORT int qv_mutex_leave(qv_mutex *mutex); /* the unlock result; 0 for NULL */
HX_EXPORT void qv_mutex_delete(qv_mutex *mutex);

HX_EXTERN_C_END

#endif
