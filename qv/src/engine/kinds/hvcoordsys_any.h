// The any-kind reader's view of a compound clause.
#ifndef QV_KINDS_HVCOORDSYS_ANY_H
#define QV_KINDS_HVCOORDSYS_ANY_H

#include "qv_err.h"

namespace qv::kinds {

// Reads a compound clause as qv_hvcoordsys_from_string_auth_errext does,
// but a compound with one part and nothing of its own (no name, display
// name, metadata or authority) comes back as that part: the writer gives
// such a compound as its part's text alone, and what the any-kind reader
// makes of a text must read back from its text as the same kind.
void *read_compound_as_any(const char *text, const char *auth_name, qv_err *err);

}  // namespace qv::kinds

#endif
