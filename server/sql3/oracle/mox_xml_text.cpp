// MOXXML_To_Text: a stored XML blob, inflated, into a character LOB.
#include <cstring>

#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_xml_blob.hpp"
#include "server/sql3/oracle/mox_xml_version.h"

namespace {

// The context's inflate handle lives for one call: ended on every way out.
struct CallHandle {
  ZuvContext *ctx;
  ~CallHandle() {
    if (ctx->inflate != nullptr) ZUV_inflate_end(ctx->inflate);
    ctx->inflate = nullptr;
  }
};

// The codec's answer for a blob that holds no whole stream.
constexpr int kNotInflatable = 1;

}  // namespace

extern "C" {

void MOXXML_To_Text(OCIExtProcContext *callCtx, OCILobLocator *xml, short xmlInd,
                    OCILobLocator **text, short *textInd) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);

  // A buffer whose growth failed in an earlier call holds no block.
  auto &xmlText = ctx->xmlText;
  auto &xmlBlob = ctx->xmlBlob;
  if (xmlText.ptr != nullptr) xmlText.ptr[0] = 0;
  xmlText.length = 0;
  if (xmlBlob.ptr != nullptr) std::memset(xmlBlob.ptr, 0, xmlBlob.capacity);
  xmlBlob.length = 0;

  if (*textInd == OCI_IND_NULL) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_XML_TEXT_LOB);
    return;
  }
  if (xmlInd == OCI_IND_NULL) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_XML_LOB);
    return;
  }
  unsigned char *blob = nullptr;
  if (ZUV_read_xml_blob(ctx, xml, &blob, 1) != 0) return;

  CallHandle ended{ctx};
  if (const int rc = ZUV_inflate_init(&ctx->inflate); rc != 0) {
    ZUV_raise_application_error(ctx, MOX_E_MEMORY, MOX_MSG_NO_INFLATE_HANDLE, rc);
    return;
  }
  int32_t length = 0;
  if (!mox::xml::text_length(blob, xmlBlob.length, &length)) {
    ZUV_raise_application_error(ctx, MOX_E_DATATYPE, MOX_MSG_INFLATE_FAILED, kNotInflatable);
    return;
  }
  // The growth routine raises its own error.
  if (ZUV_alloc_xmltxt_buffer(ctx, length) != 0) return;

  if (const int rc = mox::xml::inflate_body(ctx->inflate, blob, xmlBlob.length, xmlText.ptr,
                                            xmlText.capacity, &xmlText.length);
      rc != 0) {
    ZUV_raise_application_error(ctx, MOX_E_DATATYPE, MOX_MSG_INFLATE_FAILED, rc);
    return;
  }
  // The text need not end in a NUL: the length inflated is what is written.
  if (ZUV_set_xmltxt(ctx, reinterpret_cast<char *>(xmlText.ptr), text, &xmlText.length) != 0)
    return;
  *textInd = OCI_IND_NOTNULL;
  ZUV_OciTerminate(ctx);
}

}  // extern "C"
