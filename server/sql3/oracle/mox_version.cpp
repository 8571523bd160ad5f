// The version probe and the build banner.
#include <cstdio>

#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_xml_version.h"

extern "C" {

OCINumber *getVersion(OCIExtProcContext *callCtx, int n, short *ind) {
  *ind = OCI_IND_NULL;
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return nullptr;
  const mox::CallEnd end_of_call(ctx);
  // A failed conversion has raised its error, and the database then reads
  // neither the number nor the indicator.
  ZUV_set_int(ctx, &ctx->number, OCI_NUMBER_SIGNED, n == 0 ? 1 : 0);
  *ind = OCI_IND_NOTNULL;
  ZUV_OciTerminate(ctx);
  return ctx->number;
}

void vorn_qfeid(void) { std::printf("%s\n", HX_LIBRARY_NAME " " HX_LIBRARY_VERSION); }

}  // extern "C"
