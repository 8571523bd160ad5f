// The authorities the algorithm vectors and parameter rows carry.
#ifndef QV_OBJECTS_ALGORITHM_IDENTITY_H
#define QV_OBJECTS_ALGORITHM_IDENTITY_H

#include "qv_authority.h"

#define QV_EPSG_AUTHORITY "EPSG"

// Designated-initializer heads of a vector's identity.
#define QV_MAKER_IDENTITY(text) \
  .auth_name = QV_MAKER_AUTHORITY, .auth_version = QV_MAKER_AUTHORITY_VERSION, .name = text
#define QV_EPSG_IDENTITY(text) \
  .auth_name = QV_EPSG_AUTHORITY, .auth_version = QV_EPSG_DEFAULT_VERSION, .name = text

#endif
