// The projected CS's record, shared by the files that build, read, write
// and evaluate it.
#ifndef QV_KINDS_PROJCS_RECORD_H
#define QV_KINDS_PROJCS_RECORD_H

#include "qv/src/engine/runtime/object_family.h"
#include "qv_projcs.h"

struct qv_projcs {
  qv::object_common base;
  qv_geogcs *geogcs;                        // owned, required
  qv_projection *projection;                // owned, required
  qv_parameter *parameters[QV_PARM_SLOTS];  // owned, by registry slot; NULL where absent
  qv_linunit *linunit;                      // owned, required
  qv_constants *constants;                  // owned; NULL until loaded
  int32_t constants_status;                 // QV_CONSTANTS_*
};

namespace qv::projcs {

inline bool valid(const void *object) { return has_type(object, QV_TYPE_PROJCS); }

// Parameter codes the projected CS itself refers to.
inline constexpr int kFalseEasting = 100001;
inline constexpr int kFalseNorthing = 100002;
inline constexpr int kScaleFactor = 100003;
inline constexpr int kHeight = 100005;

// Slots of qv_parm_array.
enum slot : int {
  kSlotFalseEasting = 0,
  kSlotFalseNorthing = 1,
  kSlotLongitude = 2,       // Central_Meridian, Longitude_Of_Origin
  kSlotFirstParallel = 3,   // Standard_Parallel_1 and its kin
  kSlotSecondParallel = 4,  // Standard_Parallel_2, Latitude_Of_2nd_Point
  kSlotScaleFactor = 5,
  kSlotLatitude = 6,  // Latitude_Of_Origin, Central_Parallel
  kSlotHeightOrOption = 15,
};

// Slots held in the geographic CS's angular unit.
inline constexpr int kAngularSlots[] = {2, 3, 4, 6, 7, 8, 9, 10, 11, 14};

// A projected CS built from children made for it (clones), which are
// deleted when construction fails.
qv_projcs *build(const char *name, qv_geogcs *geogcs, qv_projection *projection,
                 qv_parameter *const parameters[QV_PARM_SLOTS], qv_linunit *unit);

// The British National Grid as commonly written rounds its scale factor;
// a text read on its own gets the exact value.
void british_national_grid(qv_projcs &pcs);

}  // namespace qv::projcs

#endif
