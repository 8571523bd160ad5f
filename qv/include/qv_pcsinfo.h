/* The information record of a projected coordinate system: its central
   longitude, the projected extent of its valid area and how each pole
   appears on the map, so that users need not run the projection
   themselves. The projection's horizon fills it (its info routine and its
   projected min/max routine, qv_vectors.h); the record holds no pointers and
   can be copied by value. */
#ifndef QV_PCSINFO_H
#define QV_PCSINFO_H

#include <stdint.h>

#include "hx_export.h"
#include "qv_vectors.h"

HX_EXTERN_C_BEGIN

struct qv_pcsinfo {
  /* Central longitude in the angular unit of the projected CS's geographic
     CS. */
  double central_meridian;
  /* Projected extent in the projected CS's linear unit, false easting and
     northing included; valid only with QV_PCSINFO_EXTENT_VALID in flags1,
     else 0.0. */
  double xmin, ymin, xmax, ymax;
  /* Four 2-bit fields, high to low: north-pole position, north-pole shape,
     south-pole position, south-pole shape (QV_PCSINFO_POLE_*). */
  uint8_t pole_byte;
  /* QV_PCSINFO_EXTENT_VALID, set by the generator only; the other bits are
     the projection's characteristic flags, as its info routine sets them. */
  uint8_t flags1;
  /* Characteristic flags of the info routine (0x80: normal cylindrical). */
  uint8_t flags2;
};

#define QV_PCSINFO_EXTENT_VALID 0x04

/* Pole positions: not in the projected area, on its boundary, inside it. */
#define QV_PCSINFO_POLE_ABSENT 0
#define QV_PCSINFO_POLE_ON_BOUNDARY 1
#define QV_PCSINFO_POLE_INSIDE 2
/* Pole shapes: none, a point, a line. */
#define QV_PCSINFO_POLE_NO_SHAPE 0
#define QV_PCSINFO_POLE_POINT 1
#define QV_PCSINFO_POLE_LINE 2
#define QV_PCSINFO_POLE_BYTE(north_position, north_shape, south_position, south_shape) \
  ((uint8_t)(((north_position) << 6) | ((north_shape) << 4) | ((south_position) << 2) | (south_shape)))

/* The extent a generator call asks for (the two low bits of flags): none;
   widened by 100 metres and rounded outwards to a tidy step of the linear
   unit (1 and 2 alike); exactly as the projection's min/max routine gives it. */
#define QV_PCSINFO_NO_EXTENT 0
#define QV_PCSINFO_ROUNDED_EXTENT 1
#define QV_PCSINFO_EXACT_EXTENT 3

/* A new record for a projected CS (any object handle; anything else gives
   NULL), owned by the caller and freed with qv_pcsinfo_del. NULL too when
   the projection has no info routine, the record cannot be allocated or the
   info routine fails. A missing or failing extent is no error: the record
   then comes back without QV_PCSINFO_EXTENT_VALID. */
HX_EXPORT qv_pcsinfo *qv_pcsinfo_generate_extended(const void *pcs, int flags);
/* = qv_pcsinfo_generate_extended(pcs, QV_PCSINFO_ROUNDED_EXTENT). */
HX_EXPORT qv_pcsinfo *qv_pcsinfo_generate(const void *pcs);
/* NULL is accepted and ignored. */
HX_EXPORT void qv_pcsinfo_del(qv_pcsinfo *info);

HX_EXTERN_C_END

#endif
