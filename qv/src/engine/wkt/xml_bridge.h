// The XML side of the text readers and writers: a text whose first
// non-blank character is '<' is XML, and writer flag 0x2000 asks for XML.
// Both go through these two calls to the object converters of the XML
// library.
#ifndef QV_WKT_XML_BRIDGE_H
#define QV_WKT_XML_BRIDGE_H

#include <cstdint>

#include "qv_err.h"

namespace qv {

void *xml_read(uint32_t type, const char *text, const char *auth_name, qv_err *err);
int xml_write(const void *object, const char *auth_name, int flags, int length, char *buffer);

}  // namespace qv

#endif
