// Internal helpers of the parameter kind shared with its owners' readers.
#ifndef QV_KINDS_PARAMETER_KIND_H
#define QV_KINDS_PARAMETER_KIND_H

namespace qv {

// A "Dataset_<file>" name may travel into a file look-up under the data
// home: it must not name a path or a pattern. Names of other parameters are
// always safe.
bool dataset_name_is_safe(const char *name);

}  // namespace qv

#endif
