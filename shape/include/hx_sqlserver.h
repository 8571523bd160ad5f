/* The SQL Server geometry serialisation, version 1, of a shape: writer,
   exact size and reader. Integers and doubles are little-endian. */
#ifndef HX_SQLSERVER_H
#define HX_SQLSERVER_H

#include <stddef.h>

#include "hx_export.h"
#include "hx_shape.h"

HX_EXTERN_C_BEGIN

/* Writes the shape with the given srid; orderCode 3 exchanges x and y of
   every point. A shape of one point is written as a single point (flag
   0x08), a line of two points as a single segment (0x10); an area whose
   rings are joined is written with them as separate rings. A buffer below
   HxShapeGetSqlServerSize gets HX_E_BINARY_TOO_SMALL and nothing written;
   size receives the bytes written. */
HX_EXPORT int HxShapeToSqlServer(HxShape *shape, int srid, int orderCode, int bufferSize, int *size,
                                 unsigned char *buffer);

/* The number of bytes HxShapeToSqlServer writes for the shape. */
HX_EXPORT int HxShapeGetSqlServerSize(HxShape *shape, int *size);

/* Builds the shape through the generators from the points and, by the type
   of the first shape of the table, from the figures: points (1, 4), lines
   (2, 5: simple if they are, else lines) or rings (3, 6). orderCode 3
   exchanges x and y. Negative counts are refused (HX_E_TOO_FEW_POINTS for
   points, HX_E_INVALID_NUM_PARTS for figures and shapes), as are points
   without a shape table (HX_E_INVALID_NUM_PARTS) and figure indexes that
   do not start at 0, descend or reach n (HX_E_INVALID_PART_OFFSET). The
   plain form trusts the counts; the Len form is given the bytes after data
   and refuses any count that reaches beyond them (HX_E_BINARY_TOO_SMALL). */
HX_EXPORT int HxShapeFromSqlServer(const unsigned char *data, int orderCode, HxShape *shape);
HX_EXPORT int HxShapeFromSqlServerLen(const unsigned char *data, size_t length, int orderCode, HxShape *shape);

HX_EXTERN_C_END

#endif
