/* Shared libraries loaded at run time (the plug-in databases). A name
   without an extension gets ".so" and, unless its file name begins with
   "lib", a "lib" in front of the file name; a name with an extension is used
   as it stands. Every symbol is resolved when the library is opened. */
#ifndef QV_LOADLIB_H
#define QV_LOADLIB_H

#include "hx_export.h"

HX_EXTERN_C_BEGIN

typedef struct qv_loadlib qv_loadlib;

HX_EXPORT qv_loadlib *qv_loadlib_open(const char *name); /* NULL when it cannot be loaded */
HX_EXPORT void *qv_loadlib_address(qv_loadlib *library, const char *symbol);
/* Unloads the library when unload is not 0 and frees the handle; returns
   the handle pointer, no longer usable. */
HX_EXPORT qv_loadlib *qv_loadlib_close(qv_loadlib *library, int unload);

HX_EXTERN_C_END

#endif
