// Places a clause reader fills beyond one object per child keyword: the
// sixteen parameter slots of projected and vertical coordinate systems
// (filled from PARAMETER clauses by the parameter registry, copied and
// deleted whole), and a place that several child keywords share.
#ifndef QV_KINDS_CHILD_SLOTS_H
#define QV_KINDS_CHILD_SLOTS_H

#include <cstdint>

#include "kind_support.h"
#include "qv/src/engine/wkt/clause.h"
#include "qv_parameter.h"
#include "qv_vectors.h"

namespace qv {

// The slots a clause reader fills; `usage` is the owner's type bit, which
// the parameter's registry row must allow.
struct parameter_slots {
  uint32_t usage;
  qv_parameter *slot[QV_PARM_SLOTS] = {};
};

// The PARAMETER child of a clause whose parameters go to `slots`: each
// parameter read is placed by its registry row, or reported (423 unknown
// name, 424 not for this owner, 411 slot taken) and deleted.
child_rule parameter_rule(parameter_slots &slots);

// Copies the 16 slot pointers (NULL ones when `from` is NULL); nothing
// for a NULL `out`.
void copy_slots(qv_parameter *const *from, qv_parameter *out[QV_PARM_SLOTS]);

void delete_parameters(qv_parameter *const slots[QV_PARM_SLOTS]);

// Clones of every present parameter into `out`; false (and nothing left
// in `out`) when one cannot be cloned.
bool clone_parameters(qv_parameter *const slots[QV_PARM_SLOTS], qv_parameter *out[QV_PARM_SLOTS]);
// The same over the slots of a record's byte copy, which still point at the
// source's parameters: each replaced by a clone, all NULL on a failure.
bool clone_parameters_in_place(qv_parameter *slots[QV_PARM_SLOTS]);

// One place several child keywords share (DATUM and VDATUM in a vertical
// CS, PROJCS and GEOGCS in a compound): the second object read is the
// duplicate `duplicate_code` and is deleted. Use as a child_rule's take
// with the place as context.
struct shared_place {
  int duplicate_code;
  object_deleter del;
  void *object = nullptr;
};
bool take_into_place(void *context, void *object, const char *function, qv_err *err);

}  // namespace qv

#endif
