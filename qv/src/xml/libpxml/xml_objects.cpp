// Objects to XML text and back: the converter of each kind chosen by the
// object's type or the element's name, the tree written or read by the
// XML writer and reader.
#include <cstring>
#include <memory>

#include "qv_coordsys.h"
#include "qv_generic.h"
#include "qv_hvcoordsys.h"
#include "qv_string.h"
#include "qv_util.h"
#include "qv_vertcs.h"
#include "xml_parts.h"

using namespace qv::xml;
namespace msg = qv::msg;

namespace {

// Names the reporter when no element can be named yet: for empty text and for text that does not
// parse.
constexpr const char *kReaderFunction = "qv_xml_str_to_object";

struct kind_row {
  uint32_t type;
  from_fn from;
  to_fn to;
};

#define QV_XML_KIND(bit, kind) {bit, qv_xml_xd_from_##kind, qv_xml_xd_to_##kind}
constexpr kind_row kKinds[] = {
    QV_XML_KIND(QV_TYPE_GEOGCS, geogcs),         QV_XML_KIND(QV_TYPE_PROJCS, projcs),
    QV_XML_KIND(QV_TYPE_GEOXYZCS, geoxyzcs),     QV_XML_KIND(QV_TYPE_VERTCS, vertcs),
    QV_XML_KIND(QV_TYPE_HVCOORDSYS, hvcoordsys), QV_XML_KIND(QV_TYPE_DATUM, datum),
    QV_XML_KIND(QV_TYPE_VDATUM, vdatum),         QV_XML_KIND(QV_TYPE_GEOGTRAN, geogtran),
    QV_XML_KIND(QV_TYPE_LINUNIT, linunit),       QV_XML_KIND(QV_TYPE_ANGUNIT, angunit),
    QV_XML_KIND(QV_TYPE_UNIT, unit),             QV_XML_KIND(QV_TYPE_PRIMEM, primem),
    QV_XML_KIND(QV_TYPE_SPHEROID, spheroid),     QV_XML_KIND(QV_TYPE_METHOD, method),
    QV_XML_KIND(QV_TYPE_HTMETHOD, htmethod),     QV_XML_KIND(QV_TYPE_PROJECTION, projection),
    QV_XML_KIND(QV_TYPE_PARAMETER, parameter),   QV_XML_KIND(QV_TYPE_AUTHORITY, authority),
    QV_XML_KIND(QV_TYPE_ADJHCS, adjhcs),         QV_XML_KIND(QV_TYPE_ARRAY, array),
    QV_XML_KIND(QV_TYPE_VERTTRAN, verttran),     QV_XML_KIND(QV_TYPE_VTMETHOD, vtmethod),
    QV_XML_KIND(QV_TYPE_DISPNAME, dispname),     QV_XML_KIND(QV_TYPE_METADATA, metadata),
    QV_XML_KIND(QV_TYPE_AREAUNIT, areaunit),
};
#undef QV_XML_KIND

// Compares for equality, not by mask, so a type with several bits combined finds no row. Callers
// turn the null into their own failure.
const kind_row *row_of(uint32_t type) {
  for (const kind_row &r : kKinds)
    if (r.type == type) return &r;
  return nullptr;
}

struct tree_deleter {
  void operator()(qv_xd *tree) const { qv_xd_free_list(tree); }
};
using tree_ptr = std::unique_ptr<qv_xd, tree_deleter>;

// "%s (%s)": the root's name and the wanted kind's.
void invalid_type(qv_err *err, const qv_xd *root, uint32_t type) {
  char value[QV_XD_NAME_SIZE * 2 + 64];
  const char *wanted = qv_type_to_name(type);
  qv_snprintf(value, sizeof value, "%s (%s)", root->name, wanted ? wanted : "");
  report_value(err, msg::kInvalidType, root->name, value);
}

// Converts element, which is the root or one found by name in its tree; root only supplies the
// name used in an error. The caller owns the object returned.
void *convert(qv_xd *root, qv_xd *element, int flags, qv_err *err) {
  const kind_row *row = row_of(qv_name_to_type(element->name));
  if (!row) {
    report_value(err, msg::kInvalidType, root->name, root->name);
    return nullptr;
  }
  // A separate report, because read_element clears the one it is given; merging afterwards keeps
  // an earlier report that is at least as severe.
  qv_err local{};
  void *object = row->to(element, flags, &local);
  merge(err, local);
  return object;
}

// A horizontal or vertical system read where a compound is wanted.
void *wrapped(qv_xd *root, uint32_t root_type, int flags, qv_err *err) {
  bool horizontal = root_type == QV_TYPE_GEOGCS || root_type == QV_TYPE_PROJCS;
  if (!horizontal && root_type != QV_TYPE_VERTCS) {
    invalid_type(err, root, QV_TYPE_HVCOORDSYS);
    return nullptr;
  }
  void *part = convert(root, root, flags, err);
  if (!part) {
    invalid_type(err, root, QV_TYPE_HVCOORDSYS);
    return nullptr;
  }
  qv_err local{};
  // Exactly one half is given: a PROJCS root becomes a compound with no vertical system, a VERTCS
  // root one with no horizontal system.
  qv_hvcoordsys *compound = horizontal
                                ? qv_hvcoordsys_new_extended_errext("", static_cast<qv_coordsys *>(part), nullptr, &local)
                                : qv_hvcoordsys_new_extended_errext("", nullptr, static_cast<qv_vertcs *>(part), &local);
  merge(err, local);
  if (compound) return compound;
  // The constructor takes the part over only when it succeeds, so here the part is still ours to
  // delete, by the call for its kind.
  if (horizontal)
    qv_coordsys_del(static_cast<qv_coordsys *>(part));
  else
    qv_vertcs_del(static_cast<qv_vertcs *>(part));
  return nullptr;
}

}  // namespace

extern "C" {

int qv_xml_object_to_str(void *object, const char *authority, int flags, int size, char *out) {
  if (!out) return -1;
  // Emptied before the object is checked, so most failures leave an empty string; a size of 0
  // leaves out untouched.
  if (size > 0) out[0] = 0;
  const kind_row *row = qv_object_p(object) ? row_of(qv_object_type(object)) : nullptr;
  if (!row) return -1;
  tree_ptr tree(row->from(object, authority, flags));
  if (!tree) return -1;
  // Blanks win when both flags are set: blanks with tabs give 1, tabs alone 2, neither 0.
  int layout = (flags & QV_WKT_EXPAND_BLANKS) ? 1 : (flags & QV_WKT_EXPAND_TABS) ? 2 : 0;
  char message[QV_VXML_MESSAGE_SIZE];
  int result = qv_vxml_save_buf(out, size, tree.get(), QV_VXML_NO_PROLOG | layout, message);
  // A positive result is still returned, but out is emptied so that no partial text stays behind.
  if (result > 0 && size > 0) out[0] = 0;
  return result;
}

int qv_xml_object_to_buf(void *object, const char *authority, int flags, int size, char *out) {
  if (!out) return -1;
  if (size > 0) out[0] = 0;
  return qv_xml_object_to_str(object, authority, flags, size, out);
}

void *qv_xml_str_to_object(int type, const char *text, int flags, qv_err *err) {
  qv_err scratch;
  if (!err) err = &scratch;
  qv_err_clear(err);
  if (!text || !*text) {
    report(err, msg::kNullString, kReaderFunction);
    return nullptr;
  }
  char message[QV_VXML_MESSAGE_SIZE];
  // Freed on every return below, so a converter must copy whatever text its object keeps.
  tree_ptr tree(qv_vxml_load_buf(text, message));
  if (!tree) {
    report_value(err, msg::kInvalidString, kReaderFunction, message);
    return nullptr;
  }
  qv_xd *root = tree.get();
  auto wanted = static_cast<uint32_t>(type);
  uint32_t root_type = qv_name_to_type(root->name);
  // The type is a mask: 0 takes whatever kind the root is, and the GEOGCS and PROJCS bits together
  // accept either root.
  if (wanted == 0 || (wanted & root_type) != 0) return convert(root, root, flags, err);
  // A compound root was already converted above, so this root is of another kind. The test is for
  // equality: the compound bit combined with others goes on to the lookup by name.
  if (wanted == QV_TYPE_HVCOORDSYS) return wrapped(root, root_type, flags, err);
  const char *name = qv_type_to_name(wanted);
  // Serves a request for a part, such as a datum when the root is a GEOGCS. A type without a name
  // skips the search and is reported as invalid.
  qv_xd *element = name && *name ? qv_xd_find(root, name) : nullptr;
  if (!element) {
    invalid_type(err, root, wanted);
    return nullptr;
  }
  return convert(root, element, flags, err);
}

void *qv_xml_buf_to_object(int type, const char *text, int flags, qv_err *err) {
  qv_err_clear(err);
  return qv_xml_str_to_object(type, text, flags, err);
}

}  // extern "C"
