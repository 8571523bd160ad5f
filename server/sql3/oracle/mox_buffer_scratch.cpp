// The planar buffer's scratch block, kept in the session context of the
// current call so that a session's buffers reuse one block.
#include "hx_status.h"
#include "hxs_buffer.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"

extern "C" int ZUV_buffer_scratch(int64_t bytes, void **block) {
  ZuvContext *ctx = pHandle;
  if (ctx == nullptr) return HX_E_FALSE;
  // A failed growth leaves the context without block and with capacity 0,
  // never with the freed block.
  if (mox::grow(ctx, &ctx->scratch.ptr, &ctx->scratch.capacity, bytes, 1) == mox::Grow::Failed)
    return HX_E_NO_MEMORY;
  *block = ctx->scratch.ptr;
  return HX_OK;
}
