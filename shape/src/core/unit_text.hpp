// A linear unit named by text, read through the coordinate-reference
// factory: its factor in metres per unit.
#pragma once

namespace hxs {

// HX_OK with *metresPerUnit, or HX_E_INVALID_LINEAR_UNIT when the text
// names no linear unit (an angular unit, an unknown name, bad text).
int linearUnitFactor(const char *text, double *metresPerUnit);

}  // namespace hxs
