// The pair handlers of the overlay driver, one per pair of dimensions: each
// takes (first, second, count, only-first, array, only-second), empties both
// single outputs, fills them and the common array, and on failure leaves
// the outputs nil, the array freed and the count 0.
#pragma once

#include "hx_shape.h"

namespace hxs::ops {

using PairHandler = int (*)(HxShape *, HxShape *, int *, HxShape *, HxShape ***, HxShape *);

int S_OverlayPointPoint(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                        HxShape *onlySecond);
int S_OverlayPointLine(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                       HxShape *onlySecond);
int S_OverlayPointPolygon(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                          HxShape *onlySecond);
int S_OverlayLineLine(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                      HxShape *onlySecond);
int S_OverlayLinePolygon(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                         HxShape *onlySecond);
int S_OverlayPolygonPolygon(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                            HxShape *onlySecond);

// Frees the common array, resets the count and empties both outputs.
void S_OverlayCleanup(int *count, HxShape ***array, HxShape *onlyFirst, HxShape *onlySecond);

// A common array of `count` slots, each a new shape with the reference:
// HX_E_NO_MEMORY or the creation status, nothing left behind.
int makeCommon(HxCoordRef *ref, int slots, HxShape ***array);

}  // namespace hxs::ops
