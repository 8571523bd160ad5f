#include "xml_bridge.h"

namespace qv {

void *xml_read(uint32_t, const char *, const char *, qv_err *err) {
  qv_err_clear(err);
  return nullptr;
}

int xml_write(const void *, const char *, int, int, char *buffer) {
  if (buffer) buffer[0] = 0;
  return -1;
}

}  // namespace qv
