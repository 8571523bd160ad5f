// Measures of parametric shapes. The formulas of circles, ellipses and
// wedges are not available yet: the envelope reports "nothing done" and the
// measures 0, so callers never read a made-up value.
#include "hx_status.h"
#include "hxs_parametric.h"

int HxsParametricNvelop(HxShape * /*shape*/) { return HX_E_FALSE; }
double HxsParametricShapeLength(HxShape * /*shape*/) { return 0.0; }
double HxsParametricShapeLength3D(HxShape * /*shape*/) { return 0.0; }
double HxsParametricShapeArea(HxShape * /*shape*/) { return 0.0; }
