/* Clipping a shape to a rectangle, building areas or paths from the
   segments of a line, and editing whole parts of a shape. Part numbers
   start at 1; in a point shape every point is a part. Every function here
   refuses a shape that is not live (HX_E_INVALID_SHAPE_OBJECT) and a
   read-only output (HX_E_READ_ONLY). */
#ifndef HX_SHAPE_EDIT_H
#define HX_SHAPE_EDIT_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_points.h"
#include "hx_shape.h"

HX_EXTERN_C_BEGIN

/* The part of shape inside the rectangle envelope (world units, borders
   included), with the shape's coordinate reference: points keep their Z
   and M, lines keep exactly the Z and M arrays they have, areas are
   intersected with the rectangle. A nil shape, or one whose envelope does
   not meet the rectangle, gives 0 with out nil. HX_E_NULL_ARGUMENT for no
   envelope, HX_E_INVALID_ENVELOPE for an inverted one; a rectangle of no
   area fails its verification. On failure out is nil. */
HX_EXPORT int HxShapeClip(HxShape *shape, const HxEnvelope *envelope, HxShape *out);

/* Areas (mode 2 to 5) or a simple line (mode 1) traced through the
   segments of the line shape (entity 2 or 258; anything else
   HX_E_INVALID_ENTITY_TYPE). Modes 2 and 3 trace rings of one orientation
   or the other, 4 and 5 follow the segments' direction. dissolve 1 drops
   every segment that occurs more than once; option says which of Z (bit 1)
   and M (bit 2) tell nodes apart when the line has Z or M. Without Z and M,
   holes go with the smallest outer ring that holds them; with Z or M, and
   for the paths of mode 1, every traced ring or path is a part of its own.
   HX_E_INVALID_SHAPE when nothing is traced or no outer ring is. out takes
   the line's coordinate reference; on failure it is nil. */
HX_EXPORT int HxShapeBuild(HxShape *line, int32_t mode, int32_t dissolve, int32_t option, HxShape *out);

/* The part edits work on a copy of the target and write it back only once
   it verifies (where verification is asked for): a failed edit leaves the
   target exactly as it was, except that HxShapeDeletePart first turns a
   parametric shape into its points. Inserted points that lack Z get 0, and
   those that lack M get -1 (no measure). */

/* Appends every part of source to target; verify nonzero verifies first.
   HX_E_INCOMPATIBLE_COORDREFS, HX_E_INCOMPATIBLE_SHAPES for a part of
   another kind; a nil source adds nothing. */
HX_EXPORT int HxShapeAddPart(HxShape *source, HxShape *target, int verify);
/* The points of source as a new part before part number of target;
   number = part count + 1 appends. HX_E_INVALID_PART_NUMBER for number < 1
   or no such part; a nil source changes nothing. */
HX_EXPORT int HxShapeInsertPart(HxShape *source, int number, HxShape *target);
/* Part number of target replaced by the points of source. */
HX_EXPORT int HxShapeReplacePart(HxShape *source, int number, HxShape *target);
/* Removes part number; removing the only part leaves the shape nil. */
HX_EXPORT int HxShapeDeletePart(HxShape *shape, int number);

HX_EXTERN_C_END

#endif
