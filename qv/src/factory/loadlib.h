// The file name rule of the library loader, apart from the loading itself.
#ifndef QV_FACTORY_LOADLIB_H
#define QV_FACTORY_LOADLIB_H

#include "qv_util.h"

namespace qv {

// The path qv_loadlib_open gives the dynamic loader for a name; false when
// the name is empty or the path would not fit in QV_PATH_MAX bytes.
bool loadlib_path(char (&path)[QV_PATH_MAX], const char *name);

}  // namespace qv

#endif
