/* Memory of the coordinate-reference library: three installable routines
   (allocate, reallocate, free) that default to the C library's. They can be
   replaced once, all together, before the library has allocated anything. */
#ifndef QV_MEMORY_H
#define QV_MEMORY_H

#include <stddef.h>

#include "hx_export.h"

/* C++ callers may leave out trailing arguments that C callers must pass. */
#ifdef __cplusplus
#define QV_DEFAULT_ARG(value) = value
#else
#define QV_DEFAULT_ARG(value)
#endif

HX_EXTERN_C_BEGIN

typedef void *(*qv_alloc_hook)(void *context, size_t size);
typedef void *(*qv_realloc_hook)(void *context, void *block, size_t size);
typedef void (*qv_free_hook)(void *context, void *block);
typedef void (*qv_exit_routine)(void);

/* Installs all three hooks and the context passed back to them; refused
   silently after the first allocation or reallocation, or when any hook is
   NULL. */
HX_EXPORT void qv_memsetfunc(void *context, qv_alloc_hook alloc, qv_realloc_hook realloc_fn,
                             qv_free_hook free_fn);

/* The library's allocation routines. Some callers pass two trailing zeros
   (a source tag of the original interface); they are accepted and ignored.
   Blocks are not zero-filled. */
HX_EXPORT void *qv_allocate_rtn(size_t size, int tag QV_DEFAULT_ARG(0), int detail QV_DEFAULT_ARG(0));
HX_EXPORT void *qv_reallocate_rtn(void *block, size_t size, int tag QV_DEFAULT_ARG(0),
                                  int detail QV_DEFAULT_ARG(0));
HX_EXPORT void qv_deallocate_rtn(void *block, int tag QV_DEFAULT_ARG(0), int detail QV_DEFAULT_ARG(0));

/* Public names of the same three operations. */
HX_EXPORT void *qv_memalloc(size_t size);
HX_EXPORT void *qv_memrealloc(void *block, size_t size);
HX_EXPORT void qv_memdealloc(void *block);

/* Returns the routine unchanged; stores and runs nothing. */
HX_EXPORT qv_exit_routine qv_mem_set_exitrtn(qv_exit_routine routine);

/* The system allocator behind NULL hooks. */
HX_EXPORT void *qv_sysmem_malloc(size_t size);
HX_EXPORT void *qv_sysmem_calloc(size_t count, size_t size);
HX_EXPORT void *qv_sysmem_realloc(void *block, size_t size);
HX_EXPORT void qv_sysmem_free(void *block);
HX_EXPORT char *qv_sysmem_strdup(const char *text);

HX_EXTERN_C_END

#endif
