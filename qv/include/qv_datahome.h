/* The data home, under which grid files are found, and the object-edit
   home, the directory of the automatic object-edit database. Both are
   process-wide settings, read from "QVDATAHOME" and "QVOBJEDITHOME" the
   first time they are asked for when nothing was set; they are not locked
   and are set up before concurrent use. */
#ifndef QV_DATAHOME_H
#define QV_DATAHOME_H

#include <stdio.h>

#include "hx_export.h"

HX_EXTERN_C_BEGIN

typedef const char *(*qv_home_routine)(void);

/* A NULL or empty text, or one of 256 characters or more, leaves the data
   home empty. The routine's text is taken at once; a NULL routine clears
   the setting. */
HX_EXPORT void qv_datahome_setdir(const char *text);
HX_EXPORT void qv_datahome_setfunc(qv_home_routine routine);
HX_EXPORT const char *qv_datahome_getdir(void); /* "" when none */

/* Finds home/dir1/dir2/name with the extension ext (NULL or empty dirs are
   left out). A leading "Dataset_" of the name is dropped; the rest may name
   subdirectories, but never an absolute path or a ".", ".." or empty
   component. mode 1 matches the file name ignoring case and uses its
   spelling on disk, mode 0 uses it unchanged. 1 and the full path in path
   (QV_PATH_MAX bytes) when a regular file is found, else 0. */
HX_EXPORT int qv_datahome_find(char *path, const char *dir1, const char *dir2, const char *name,
                               const char *ext, int mode);
/* The same search, then the file opened for binary reading. */
HX_EXPORT FILE *qv_datahome_open(char *path, const char *dir1, const char *dir2, const char *name,
                                 const char *ext, int mode);

/* A NULL text counts as empty; longer texts are cut to 255 characters. */
HX_EXPORT void qv_objedithome_setdir(const char *text);
HX_EXPORT void qv_objedithome_setfunc(qv_home_routine routine);
HX_EXPORT const char *qv_objedithome_getdir(void);

HX_EXTERN_C_END

#endif
