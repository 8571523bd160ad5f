// LOBs: a BLOB holds bytes, a CLOB characters, converted to and from the
// character set a read or write names.
#include <cstring>

#include "charset.h"
#include "state.h"

using namespace hxp;

namespace {

// The encoding of csid for a CLOB of the session; nothing for an unknown id.
const Charset *clob_charset(const Session *session, ub2 csid) {
  return charset_by_id(csid == 0 ? session->charset_id : csid);
}

sword check_lob_call(OCISvcCtx *svchp, OCIError *errhp, OCILobLocator *locp, ub4 *amtp,
                     const char *service) {
  if (!is_live(svchp, HandleKind::Svc) || !is_live(locp, HandleKind::Lob))
    return OCI_INVALID_HANDLE;
  if (amtp == nullptr)
    return fail(errhp, ErrorCode::InvalidArgument, "%s: amount is NULL", service);
  return OCI_SUCCESS;
}

}  // namespace

extern "C" {

OCI_API sword OCILobGetLength(OCISvcCtx *svchp, OCIError *errhp, OCILobLocator *locp, ub4 *lenp) {
  ServiceCall call(HXP_SVC_LOB_GET_LENGTH, errhp);
  if (!call.ok()) return call.status();
  if (sword s = check_lob_call(svchp, errhp, locp, lenp, "OCILobGetLength"); s != OCI_SUCCESS)
    return s;
  *lenp = static_cast<ub4>(locp->kind == HXP_BLOB ? locp->bytes.size() : locp->chars.size());
  return OCI_SUCCESS;
}

OCI_API sword OCILobRead(OCISvcCtx *svchp, OCIError *errhp, OCILobLocator *locp, ub4 *amtp,
                         ub4 offset, dvoid *bufp, ub4 bufl, dvoid *ctxp, OCICallbackLobRead cbfp,
                         ub2 csid, ub1 csfrm) {
  (void)ctxp;
  ServiceCall call(HXP_SVC_LOB_READ, errhp);
  if (!call.ok()) return call.status();
  if (sword s = check_lob_call(svchp, errhp, locp, amtp, "OCILobRead"); s != OCI_SUCCESS) return s;
  if (cbfp != nullptr) return fail(errhp, ErrorCode::Unsupported, "OCILobRead: callback reads");
  if (bufp == nullptr || offset == 0)
    return fail(errhp, ErrorCode::InvalidArgument, "OCILobRead: buffer NULL or offset 0");
  // A buffer too small for the amount gets what fits (whole characters of a
  // CLOB) and the answer OCI_NEED_DATA: the rest would take further pieces.
  std::string bytes;
  bool complete = true;
  if (locp->kind == HXP_BLOB) {
    if (offset > locp->bytes.size()) return *amtp = 0, OCI_NO_DATA;
    std::string_view wanted = std::string_view(locp->bytes).substr(offset - 1, *amtp);
    complete = wanted.size() <= bufl;
    bytes = wanted.substr(0, bufl);
  } else {
    if (csfrm != SQLCS_IMPLICIT && csfrm != SQLCS_NCHAR)
      return fail(errhp, ErrorCode::InvalidArgument, "OCILobRead: character-set form %u", csfrm);
    const Charset *charset = clob_charset(svchp->session, csid);
    if (charset == nullptr)
      return fail(errhp, ErrorCode::InvalidArgument, "OCILobRead: character set %u", csid);
    if (offset > locp->chars.size()) return *amtp = 0, OCI_NO_DATA;
    std::u32string_view wanted = std::u32string_view(locp->chars).substr(offset - 1, *amtp);
    for (std::size_t i = 0; i < wanted.size() && complete; ++i) {
      std::string c = encode(wanted.substr(i, 1), charset->encoding);
      complete = bytes.size() + c.size() <= bufl;
      if (complete) bytes += c;
    }
  }
  std::memcpy(bufp, bytes.data(), bytes.size());
  *amtp = static_cast<ub4>(bytes.size());
  return complete ? OCI_SUCCESS : OCI_NEED_DATA;
}

OCI_API sword OCILobWrite(OCISvcCtx *svchp, OCIError *errhp, OCILobLocator *locp, ub4 *amtp,
                          ub4 offset, dvoid *bufp, ub4 buflen, ub1 piece, dvoid *ctxp,
                          OCICallbackLobWrite cbfp, ub2 csid, ub1 csfrm) {
  (void)ctxp;
  ServiceCall call(HXP_SVC_LOB_WRITE, errhp);
  if (!call.ok()) return call.status();
  if (sword s = check_lob_call(svchp, errhp, locp, amtp, "OCILobWrite"); s != OCI_SUCCESS) return s;
  if (piece != OCI_ONE_PIECE || cbfp != nullptr)
    return fail(errhp, ErrorCode::Unsupported, "OCILobWrite: piecewise writes");
  if ((bufp == nullptr && *amtp > 0) || offset == 0 || *amtp > buflen)
    return fail(errhp, ErrorCode::InvalidArgument, "OCILobWrite: amount %u, buffer %u, offset %u",
                *amtp, buflen, offset);
  std::string_view in(static_cast<const char *>(bufp), *amtp);
  if (locp->kind == HXP_BLOB) {
    std::string &b = locp->bytes;
    // Writing past the end fills the gap, with zero bytes in a BLOB and
    // blanks in a CLOB.
    if (offset - 1 > b.size()) b.resize(offset - 1, '\0');
    b.replace(offset - 1, std::min<std::size_t>(in.size(), b.size() - (offset - 1)), in);
    return OCI_SUCCESS;
  }
  if (csfrm != SQLCS_IMPLICIT && csfrm != SQLCS_NCHAR)
    return fail(errhp, ErrorCode::InvalidArgument, "OCILobWrite: character-set form %u", csfrm);
  const Charset *charset = clob_charset(svchp->session, csid);
  if (charset == nullptr)
    return fail(errhp, ErrorCode::InvalidArgument, "OCILobWrite: character set %u", csid);
  auto chars = decode(in, charset->encoding);
  if (!chars)
    return fail(errhp, ErrorCode::BadCharacter, "OCILobWrite: bytes not valid in %s",
                charset->name);
  std::u32string &c = locp->chars;
  if (offset - 1 > c.size()) c.resize(offset - 1, U' ');
  c.replace(offset - 1, std::min<std::size_t>(chars->size(), c.size() - (offset - 1)), *chars);
  *amtp = static_cast<ub4>(chars->size());
  return OCI_SUCCESS;
}

HXP_API OCILobLocator *hxp_lob_create(hxp_lob_kind kind) {
  auto *lob = new OCILobLocator{kind, {}, {}, {}};
  register_handle(lob, HandleKind::Lob);
  return lob;
}

HXP_API void hxp_lob_free(OCILobLocator *lob) {
  if (!is_live(lob, HandleKind::Lob)) return;
  unregister_handle(lob);
  delete lob;
}

HXP_API int hxp_lob_set(OCILobLocator *lob, const void *bytes, size_t length) {
  std::string_view in(static_cast<const char *>(bytes), bytes ? length : 0);
  if (lob->kind == HXP_BLOB) {
    lob->bytes.assign(in);
    return 0;
  }
  auto chars = decode(in, Encoding::Utf8);
  if (!chars) return -1;
  lob->chars = std::move(*chars);
  return 0;
}

HXP_API size_t hxp_lob_size(const OCILobLocator *lob) {
  return lob->kind == HXP_BLOB ? lob->bytes.size() : encode(lob->chars, Encoding::Utf8).size();
}

HXP_API const void *hxp_lob_data(const OCILobLocator *lob) {
  if (lob->kind == HXP_BLOB) return lob->bytes.data();
  lob->utf8 = encode(lob->chars, Encoding::Utf8);
  return lob->utf8.data();
}

}  // extern "C"
