// The one read of the bounded reader that needs the XDR layer.
#include "client/base/support/byte_reader.hpp"

#include "client/base/xdr/parametric_xdr.hpp"

namespace zuv {

bool ByteReader::parametric(HxParametricBlock &block) {
  if (failed_) return false;
  std::size_t used = decode_parametric_shape(cursor_, remaining(), block);
  if (!used) return fail();
  cursor_ += used;
  return true;
}

}  // namespace zuv
