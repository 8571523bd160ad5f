#include "xml_bridge.h"

#include "qv_xml.h"

namespace qv {

// Reading takes no converter flags; the authority plays no part in XML.
void *xml_read(uint32_t type, const char *text, const char *, qv_err *err) {
  return qv_xml_buf_to_object(static_cast<int>(type), text, 0, err);
}

int xml_write(const void *object, const char *auth_name, int flags, int length, char *buffer) {
  return qv_xml_object_to_buf(const_cast<void *>(object), auth_name, flags, length, buffer);
}

}  // namespace qv
