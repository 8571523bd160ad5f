/* Gen_Cell_Array: the cells of up to three grid levels that a stored
   geometry touches, for its spatial index. A cell inside an area is listed
   as such; every other touched cell is refined into sub-cells of an eighth
   of the grid size, listed with their corners. A grid that would span more
   than 200 cells across a part is enlarged first and the enlarged size
   returned. */
#ifndef MOX_CELL_ARRAY_H
#define MOX_CELL_ARRAY_H

#include "hx_export.h"
#include "ociextp.h"

/* Cell offsets of the three levels, and the widest span a level keeps. */
#define MOX_CELL_LEVELS 3
#define MOX_CELL_LEVEL2_OFFSET 0x1000000
#define MOX_CELL_LEVEL3_OFFSET 0x2000000
#define MOX_CELL_MAX_SPAN 200

/* Cell codes. */
#define MOX_CELL_BOUNDARY 1
#define MOX_CELL_INSIDE 2

/* The operation that asks for the cells of the shape's buffer. */
#define MOX_CELL_OPERATION_BUFFER 12

#define MOX_MSG_CELL_ARG "Error converting OCI datatype (%s)"
#define MOX_MSG_CELL_GRID "Invalid grid size (%s)"

HX_EXTERN_C_BEGIN

HX_EXPORT void Gen_Cell_Array(
    OCIExtProcContext *callCtx, OCINumber *srid, OCINumber *falseX, OCINumber *falseY,
    OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits, OCINumber *falseM,
    OCINumber *mUnits, char *description, short descriptionInd, OCINumber *srUnread,
    OCINumber *numPoints, OCINumber *entity, OCINumber *minx, OCINumber *miny, OCINumber *maxx,
    OCINumber *maxy, OCILobLocator *points, short pointsInd, OCINumber *operation,
    OCINumber *distance, OCINumber *grid1, OCINumber *grid2, OCINumber *grid3,
    OCINumber *outNumCells, short *outNumCellsInd, OCIColl **cells, short *cellsInd,
    OCINumber *outNumSubcells, short *outNumSubcellsInd, OCIColl **subcells, OCINumber *unread,
    OCINumber *grid1Out, short *grid1OutInd, OCINumber *grid2Out, short *grid2OutInd,
    OCINumber *grid3Out, short *grid3OutInd);

HX_EXTERN_C_END

#endif
