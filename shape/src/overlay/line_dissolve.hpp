// A line whose segments overlap each other along a stretch, with every
// stretch kept once: for the set operations, which count what a line
// covers, not how often it passes.
#pragma once

#include "hx_shape.h"

namespace hxs::overlay {

// Writes into out (a live shape) the line with every stretch it passes
// more than once kept at its first pass, verified, and sets changed; a
// line that never overlaps itself leaves out untouched and changed false.
// 0, HX_E_NO_MEMORY, or a staging or verification code.
int dissolveLine(HxShape *line, HxShape *out, bool *changed);

}  // namespace hxs::overlay
