// Internal helpers of the parameter kind shared with its owners' readers.
#ifndef QV_KINDS_PARAMETER_KIND_H
#define QV_KINDS_PARAMETER_KIND_H

#include "qv_registry.h"

namespace qv {

// A "Dataset_<file>" name may travel into a file look-up under the data
// home: it must not name a path or a pattern. Names of other parameters are
// always safe.
bool dataset_name_is_safe(const char *name);
// The same, given the registry row of name (parmlist_from_name's answer).
bool dataset_name_is_safe(const char *name, const qv_parmlist_entry *row);

namespace registry {

// The registry row whose name equals name under the name rule, without the
// "Dataset_<file>" prefix match; nullptr when none.
const qv_parmlist_entry *parmlist_exact_name(const char *name);
// The row qv_parmlist_from_name finds, given parmlist_exact_name's answer,
// so that one look-up serves both.
const qv_parmlist_entry *parmlist_from_name(const char *name, const qv_parmlist_entry *exact);
// Gives parameter the code and authority of its exact row (none: unchanged),
// as qv_parmlist_set_code does.
qv_parameter *parmlist_set_code(qv_parameter *parameter, const qv_parmlist_entry *exact);

}  // namespace registry

}  // namespace qv

#endif
