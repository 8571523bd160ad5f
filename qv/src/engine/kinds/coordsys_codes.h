// Report codes of the coordinate-system kinds (projected, vertical and
// compound systems and the vertical datum), beside those every kind shares
// (kind_support.h).
#ifndef QV_KINDS_COORDSYS_CODES_H
#define QV_KINDS_COORDSYS_CODES_H

#include "kind_support.h"

namespace qv::kinds {

enum coordsys_code : int {
  kVdatumNameArgument = 321,
  kLinunitArgument = 323,
  kProjectionArgument = 328,
  kParametersArgument = 330,
  kGeogcsArgument = 331,
  kHvdatumArgument = 337,
  kPartsArgument = 339,
  kDuplicateCoordsys = 404,
  kDuplicateGeogcs = 406,
  kDuplicateHvdatum = 408,
  kDuplicateLinunit = 409,
  kDuplicateParameter = 411,
  kDuplicateProjection = 414,
  kDuplicateVertcs = 418,
  kUnknownParameterName = 423,
  kParameterNotForObject = 424,
  kMissingBothParts = 430,
  kMissingDirection = 432,
  kMissingGeogcs = 433,
  kMissingHvdatum = 437,
  kMissingLinunit = 438,
  kMissingProjection = 441,
  kMissingVerticalShift = 447,
};

}  // namespace qv::kinds

#endif
