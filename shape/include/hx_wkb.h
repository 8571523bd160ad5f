/* Well-known binary of a shape: the size rule that the database layer's
   own writer shares. */
#ifndef HX_WKB_H
#define HX_WKB_H

#include "hx_export.h"
#include "hx_shape.h"

HX_EXTERN_C_BEGIN

/* The size rule: exact for every geometry without Z and M and for every
   single geometry; for multilines and multi-areas with Z or M an upper
   bound by 4 (Z and M: 8) bytes per nested geometry. */
HX_EXPORT int HxShapeGetWkbSize(HxShape *shape, int *size);

HX_EXTERN_C_END

#endif
