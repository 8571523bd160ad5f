// LOBs: a BLOB holds bytes, a CLOB characters, converted to and from the
// character set a read or write names. A CLOB's characters are UTF-16 code
// units: its length, offsets and character amounts count them, and what it
// stores is what the session's database character set can hold.
#include <algorithm>
#include <cstring>

#include "charset.h"
#include "state.h"

using namespace hxp;

namespace {

// The character set csid names for a CLOB of the session (0: the session's);
// nothing for an unknown id.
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

// What a read of amount units from offset covers; amount 0 reads to the end.
template <class Text>
Text wanted_part(Text contents, ub4 offset, ub4 amount) {
  return contents.substr(offset - 1, amount == 0 ? Text::npos : amount);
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
  if (locp->kind == HXP_BLOB) {
    // Bytes go straight from the stored contents: the read of every
    // candidate of a feature-set call lands here.
    const std::string &contents = locp->bytes;
    if (offset > contents.size()) return *amtp = 0, OCI_NO_DATA;
    const std::size_t left = contents.size() - (offset - 1);
    const std::size_t wanted = *amtp == 0 ? left : std::min<std::size_t>(*amtp, left);
    const std::size_t given = std::min<std::size_t>(wanted, bufl);
    std::memcpy(bufp, contents.data() + (offset - 1), given);
    *amtp = static_cast<ub4>(given);
    return given == wanted ? OCI_SUCCESS : OCI_NEED_DATA;
  }
  if (csfrm != SQLCS_IMPLICIT && csfrm != SQLCS_NCHAR)
    return fail(errhp, ErrorCode::InvalidArgument, "OCILobRead: character-set form %u", csfrm);
  const Charset *charset = clob_charset(svchp->session, csid);
  if (charset == nullptr)
    return fail(errhp, ErrorCode::InvalidArgument, "OCILobRead: character set %u", csid);
  if (offset > locp->chars.size()) return *amtp = 0, OCI_NO_DATA;
  const std::u16string_view wanted = wanted_part(std::u16string_view(locp->chars), offset, *amtp);
  std::size_t units = 0;
  const std::size_t bytes = encode_units(wanted, *charset, static_cast<char *>(bufp), bufl, &units);
  // A fixed-width client set counts the amount read in characters.
  *amtp = static_cast<ub4>(counts_characters(*charset) ? units : bytes);
  return units == wanted.size() ? OCI_SUCCESS : OCI_NEED_DATA;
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
  const Charset *charset = nullptr;
  if (locp->kind == HXP_CLOB) {
    if (csfrm != SQLCS_IMPLICIT && csfrm != SQLCS_NCHAR)
      return fail(errhp, ErrorCode::InvalidArgument, "OCILobWrite: character-set form %u", csfrm);
    charset = clob_charset(svchp->session, csid);
    if (charset == nullptr)
      return fail(errhp, ErrorCode::InvalidArgument, "OCILobWrite: character set %u", csid);
  }
  // A fixed-width client set gives the amount in characters of two bytes.
  const unsigned long long bytes_given =
      charset != nullptr && counts_characters(*charset) ? 2ull * *amtp : *amtp;
  if ((bufp == nullptr && bytes_given > 0) || offset == 0 || bytes_given > buflen)
    return fail(errhp, ErrorCode::InvalidArgument, "OCILobWrite: amount %u, buffer %u, offset %u",
                *amtp, buflen, offset);
  std::string_view in(static_cast<const char *>(bufp), static_cast<std::size_t>(bytes_given));
  if (locp->kind == HXP_BLOB) {
    std::string &b = locp->bytes;
    // Writing past the end fills the gap, with zero bytes in a BLOB and
    // blanks in a CLOB.
    if (offset - 1 > b.size()) b.resize(offset - 1, '\0');
    b.replace(offset - 1, std::min<std::size_t>(in.size(), b.size() - (offset - 1)), in);
    return OCI_SUCCESS;
  }
  // Bytes that are malformed in the client's set, and characters the
  // database's set cannot hold, are stored as replacement characters.
  std::u16string units;
  append_units(in, charset->encoding, false, charset_by_id(svchp->session->charset_id), units);
  std::u16string &c = locp->chars;
  if (offset - 1 > c.size()) c.resize(offset - 1, u' ');
  c.replace(offset - 1, std::min<std::size_t>(units.size(), c.size() - (offset - 1)), units);
  *amtp = static_cast<ub4>(units.size());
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
  std::u16string units;
  if (!append_units(in, Encoding::Utf8, true, nullptr, units)) return -1;
  lob->chars = std::move(units);
  return 0;
}

HXP_API size_t hxp_lob_size(const OCILobLocator *lob) {
  return lob->kind == HXP_BLOB ? lob->bytes.size() : utf8_size(lob->chars);
}

HXP_API const void *hxp_lob_data(const OCILobLocator *lob) {
  if (lob->kind == HXP_BLOB) return lob->bytes.data();
  lob->utf8 = to_utf8(lob->chars);
  return lob->utf8.data();
}

}  // extern "C"
