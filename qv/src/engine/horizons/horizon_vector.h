// What every horizon family file needs to define its projections' horizon
// vectors (one per projection, keyed by the projection's code). Slots left
// out are NULL until the family's routines fill them.
#ifndef QV_HORIZONS_HORIZON_VECTOR_H
#define QV_HORIZONS_HORIZON_VECTOR_H

#include "qv_vectors.h"

#endif
