/* The projection point drivers: arrays of points projected into a projected
   coordinate system or unprojected out of it, in place.

   The drivers own the units and the false origin. Geographic points are in
   the angular unit of the projected CS's geographic CS (longitude, latitude);
   projected points are in the projected CS's linear unit, false easting and
   northing included. The projection routines between them see radians and
   metres from their natural origin only (qv_vectors.h).

   pcs may be any object handle (a qv_coordsys or a qv_projcs); anything but
   a projected CS is refused. A projected CS builds its projection's
   constants on the first call and keeps them, so one that is not loaded yet
   must not be shared between threads.

   Results: -1 for bad arguments (not a projected CS, xy NULL, n < 0), with
   the points untouched; 0 when nothing could be done (no routine, or the
   constants cannot be built), points untouched; otherwise the projection's
   result, the number of points it transformed. When the projection itself
   returns 0 or less, the points are given back in the caller's units. */
#ifndef QV_POINT_DRIVERS_H
#define QV_POINT_DRIVERS_H

#include "hx_export.h"

HX_EXTERN_C_BEGIN

/* Geographic to projected. Latitudes beyond the poles are projected as the
   pole; longitudes are taken as they are (the projection reduces them). */
HX_EXPORT int qv_geog_to_proj(const void *pcs, int n, double xy[][2]);

/* Projected to geographic. When center (in the angular unit) is not 0, each
   longitude is put into the window of one turn centred on it. */
HX_EXPORT int qv_proj_to_geog_center(const void *pcs, int n, double xy[][2], double center);
HX_EXPORT int qv_proj_to_geog(const void *pcs, int n, double xy[][2]);

/* direction 0 unprojects, 1 projects; any other value returns 0 and
   touches nothing. */
HX_EXPORT int qv_proj_geog(const void *pcs, int n, double xy[][2], int direction);

HX_EXTERN_C_END

#endif
