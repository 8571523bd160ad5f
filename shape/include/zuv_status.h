/* Status codes of the storage encoding, and the map from the geometry
   library's status codes to them. */
#ifndef ZUV_STATUS_H
#define ZUV_STATUS_H

#include "hx_export.h"

enum ZuvStatusCode {
  ZUV_OK = 0,
  ZUV_E_PARAMETRIC = -1,         /* block not encodable or decodable; also unmapped codes */
  ZUV_E_NOT_PARAMETRIC = -27,
  ZUV_E_TOO_MANY_POINTS = -36,  /* a body of 2^27 bytes or more */
  ZUV_E_NULL_ARGUMENT = -65,
  ZUV_E_INVALID_CS_ID = -142,    /* no coordinate system, or no information record */
  ZUV_E_BINARY_TOO_SMALL = -202, /* stored bytes end before what they describe */
  ZUV_E_NO_PRECISION_DATA = -278,
  ZUV_E_NO_MEMORY = -999
};

HX_EXTERN_C_BEGIN

/* 0 for 0, the storage code of a geometry code, -1 for any other code
   (-2000, false, included). */
HX_EXPORT int ZUV_map_shape_error_to_mox(int code);

HX_EXTERN_C_END

#endif
