/* The point drivers: arrays of points projected into a projected
   coordinate system or unprojected out of it, and moved between two
   geographic coordinate systems by a transformation, in place.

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

/* Through a geographic transformation (qv_geogtran.h): direction 0 from its
   first geographic CS to its second, 1 back. Points go in as longitude and
   latitude in the source CS's angular unit and prime meridian and come out
   in the target's; latitudes beyond the poles are taken as the pole. heights
   (n ellipsoidal heights in metres, or NULL) are handed to methods that work
   through geocentric coordinates, which read and update them.

   The first call of a grid method loads its grid (into memory when the
   Dataset_ parameter's value is 0, else read on demand) and the
   transformation keeps it, so one not loaded yet must not be shared between
   threads.

   Results: -1 for bad arguments (not a transformation, xy NULL, n < 0, a
   direction other than 0 or 1) and for a grid that cannot be loaded, now or
   on an earlier call; 0 when the transformation cannot run (its method has
   neither both plain nor both extended routines, or a longitude rotation
   joins two different datums). The points are untouched in both cases.
   Otherwise the method's result, the number of points it transformed; every
   point is converted into the target's unit and meridian whatever that
   number is (a point a grid method leaves alone keeps its place and only
   changes terms). */
typedef struct qv_geogtran qv_geogtran;
HX_EXPORT int qv_geog_to_geog(qv_geogtran *gt, int n, double xy[][2], double *heights,
                              int direction);
HX_EXPORT int qv_geog1_to_geog2(qv_geogtran *gt, int n, double xy[][2], double *heights);
HX_EXPORT int qv_geog2_to_geog1(qv_geogtran *gt, int n, double xy[][2], double *heights);

HX_EXTERN_C_END

#endif
