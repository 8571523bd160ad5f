// Converters of the kinds made of parts: the coordinate systems, the
// datums, the transformations and the adjusted system, with the two
// dispatchers coordsys (geographic or projected) and hvdatum (either datum).
#include "qv_adjhcs.h"
#include "qv_coordsys.h"
#include "qv_datum.h"
#include "qv_geogcs.h"
#include "qv_geogtran.h"
#include "qv_geoxyzcs.h"
#include "qv_hvcoordsys.h"
#include "qv_metadata.h"
#include "qv_projcs.h"
#include "qv/src/engine/objects/projection_names.h"
#include "qv_spheroid.h"
#include "qv_string.h"
#include "qv_units.h"
#include "qv_vertcs.h"
#include "qv_verttran.h"
#include "xml_parts.h"

using namespace qv::xml;
namespace msg = qv::msg;

namespace {

// The same constant goes to element_out in the writer and to read_element in the reader, so a
// change to one of these tails affects both directions of its kind at once. DATUM and VDATUM have
// no such constant and leave the argument out.
constexpr tail_access kGeogcsTail{QV_XML_METADATA_TAIL(geogcs)};
constexpr tail_access kProjcsTail{QV_XML_METADATA_TAIL(projcs)};
constexpr tail_access kGeoxyzcsTail{QV_XML_METADATA_TAIL(geoxyzcs)};
constexpr tail_access kVertcsTail{QV_XML_METADATA_TAIL(vertcs)};
constexpr tail_access kHvcoordsysTail{QV_XML_METADATA_TAIL(hvcoordsys)};
constexpr tail_access kGeogtranTail{QV_XML_METADATA_TAIL(geogtran)};
constexpr tail_access kVerttranTail{QV_XML_METADATA_TAIL(verttran)};
// The adjusted system has no authority; its parts get the caller's flags.
constexpr tail_access kAdjhcsTail{nullptr, nullptr, nullptr, nullptr, true, true};

// A compound's or transformation's horizontal system, read from either
// element.
constexpr child_rule coordsys_rules(int8_t slot, int16_t duplicate, int which) {
  // Zero picks the GEOGCS rule and any other value the PROJCS rule. Both carry the caller's slot
  // and duplicate message, so a table that lists the two puts either system into one slot, which
  // the build step then reads as a qv_coordsys.
  return which == 0 ? child_rule{QV_TYPE_GEOGCS, slot, 1, duplicate, qv_xml_xd_to_geogcs}
                    : child_rule{QV_TYPE_PROJCS, slot, 1, duplicate, qv_xml_xd_to_projcs};
}

// A rule holds the element type, its first slot, how many such elements are taken, the message for
// one too many, and the converter. The slots are a contract with the part_at indexes in the
// matching reader: moving one here without the other hands the constructor the wrong part. ANGUNIT
// and UNIT share slot 2 and one converter, so a plain UNIT inside a GEOGCS is read as an angular
// unit.
constexpr child_rule kGeogcsRules[] = {
    {QV_TYPE_DATUM, 0, 1, msg::kDuplicateDatum, qv_xml_xd_to_datum},
    {QV_TYPE_PRIMEM, 1, 1, msg::kDuplicatePrimem, qv_xml_xd_to_primem},
    {QV_TYPE_ANGUNIT, 2, 1, msg::kDuplicateAngunit, qv_xml_xd_to_angunit},
    {QV_TYPE_UNIT, 2, 1, msg::kDuplicateAngunit, qv_xml_xd_to_angunit},
    kMetadataRule,
    kDispnameRule,
    kAuthorityRule,
};

// A plain UNIT goes through the linear converter here, so the enclosing element decides how it is
// read. The unit of the nested GEOGCS does not compete for slot 2, because that element is
// converted by its own call to qv_xml_xd_to_geogcs with its own table.
constexpr child_rule kProjcsRules[] = {
    {QV_TYPE_GEOGCS, 0, 1, msg::kDuplicateGeogcs, qv_xml_xd_to_geogcs},
    {QV_TYPE_PROJECTION, 1, 1, msg::kDuplicateProjection, qv_xml_xd_to_projection},
    {QV_TYPE_LINUNIT, 2, 1, msg::kDuplicateLinunit, qv_xml_xd_to_linunit},
    {QV_TYPE_UNIT, 2, 1, msg::kDuplicateLinunit, qv_xml_xd_to_linunit},
    kParameterRule,
    kMetadataRule,
    kDispnameRule,
    kAuthorityRule,
};

// Slots are local to a table: the unit sits in slot 1 here but in slot 2 of kProjcsRules. There is
// no kParameterRule, in step with a constructor that takes no parameters.
constexpr child_rule kGeoxyzcsRules[] = {
    {QV_TYPE_GEOGCS, 0, 1, msg::kDuplicateGeogcs, qv_xml_xd_to_geogcs},
    {QV_TYPE_LINUNIT, 1, 1, msg::kDuplicateLinunit, qv_xml_xd_to_linunit},
    {QV_TYPE_UNIT, 1, 1, msg::kDuplicateLinunit, qv_xml_xd_to_linunit},
    kMetadataRule,
    kDispnameRule,
    kAuthorityRule,
};

// DATUM and VDATUM compete for slot 0 under one message, since the system rests on a single datum
// of either kind. Their converters differ, and the reader takes the slot as the common type
// qv_hvdatum.
constexpr child_rule kVertcsRules[] = {
    {QV_TYPE_DATUM, 0, 1, msg::kDuplicateHvdatum, qv_xml_xd_to_datum},
    {QV_TYPE_VDATUM, 0, 1, msg::kDuplicateHvdatum, qv_xml_xd_to_vdatum},
    {QV_TYPE_LINUNIT, 1, 1, msg::kDuplicateLinunit, qv_xml_xd_to_linunit},
    {QV_TYPE_UNIT, 1, 1, msg::kDuplicateLinunit, qv_xml_xd_to_linunit},
    kParameterRule,
    kMetadataRule,
    kDispnameRule,
    kAuthorityRule,
};

// The parts are whole systems that bring their own units and parameters, so this table has no rule
// for either.
constexpr child_rule kHvcoordsysRules[] = {
    coordsys_rules(0, msg::kDuplicateCoordsys, 0),
    coordsys_rules(0, msg::kDuplicateCoordsys, 1),
    {QV_TYPE_VERTCS, 1, 1, msg::kDuplicateVertcs, qv_xml_xd_to_vertcs},
    kMetadataRule,
    kDispnameRule,
    kAuthorityRule,
};

// There is no kMetadataRule here, which matches the datum reader and writer passing no metadata
// tail.
constexpr child_rule kDatumRules[] = {
    {QV_TYPE_SPHEROID, 0, 1, msg::kDuplicateSpheroid, qv_xml_xd_to_spheroid},
    kDispnameRule,
    kAuthorityRule,
};

constexpr child_rule kVdatumRules[] = {kDispnameRule, kAuthorityRule};

// The first GEOGCS is the source, the second the target.
constexpr child_rule kGeogtranRules[] = {
    {QV_TYPE_GEOGCS, 0, 2, msg::kDuplicateGeogcs, qv_xml_xd_to_geogcs},
    {QV_TYPE_METHOD, 2, 1, msg::kDuplicateMethod, qv_xml_xd_to_method},
    kParameterRule,
    kMetadataRule,
    kDispnameRule,
    kAuthorityRule,
};

// VERTCS starts at slot 1 with a count of 2, so the first one lands in slot 1 and the second in
// slot 2, and VTMETHOD has to start at slot 3. Raising that count without moving VTMETHOD would
// make the two overlap.
constexpr child_rule kVerttranRules[] = {
    coordsys_rules(0, msg::kDuplicateCoordsys, 0),
    coordsys_rules(0, msg::kDuplicateCoordsys, 1),
    {QV_TYPE_VERTCS, 1, 2, msg::kDuplicateVertcs, qv_xml_xd_to_vertcs},
    {QV_TYPE_VTMETHOD, 3, 1, msg::kDuplicateVtmethod, qv_xml_xd_to_vtmethod},
    kParameterRule,
    kMetadataRule,
    kDispnameRule,
    kAuthorityRule,
};

// The unit may be angular or linear, so three element types share slot 3. A plain UNIT does not
// say which it is and goes to the general converter, unlike in the tables above, where the
// enclosing kind settles it.
constexpr child_rule kAdjhcsRules[] = {
    coordsys_rules(0, msg::kDuplicateCoordsys, 0),
    coordsys_rules(0, msg::kDuplicateCoordsys, 1),
    {QV_TYPE_HTMETHOD, 1, 1, msg::kDuplicateHtmethod, qv_xml_xd_to_htmethod},
    {QV_TYPE_ARRAY, 2, 1, msg::kDuplicateArray, qv_xml_xd_to_array},
    {QV_TYPE_ANGUNIT, 3, 1, msg::kDuplicateUnit, qv_xml_xd_to_angunit},
    {QV_TYPE_LINUNIT, 3, 1, msg::kDuplicateUnit, qv_xml_xd_to_linunit},
    {QV_TYPE_UNIT, 3, 1, msg::kDuplicateUnit, qv_xml_xd_to_unit},
    kDispnameRule,
};

template <class T>
T *as(void *object) {
  // The cast from a void pointer checks nothing, so it is valid only once the matching qv_..._p
  // test has accepted the object.
  return static_cast<T *>(object);
}

}  // namespace

extern "C" {

// ---- Geographic, projected and geocentric systems --------------------

qv_xd *qv_xml_xd_from_geogcs(void *object, const char *authority, int flags) {
  // The test stands before both the cast and the building of the element, so an object of another
  // kind gives NULL with nothing begun.
  if (!qv_geogcs_p(object)) return nullptr;
  auto *g = as<qv_geogcs>(object);
  element_out out(object, "GEOGCS", authority, flags, name_rule::synonym, kGeogcsTail);
  // Each part is handed over with the function that converts it, and so the tree grows by nesting:
  // a PROJCS passes its system to qv_xml_xd_from_geogcs, which passes its datum to
  // qv_xml_xd_from_datum, which passes on the spheroid.
  out.part(qv_xml_xd_from_datum, qv_geogcs_datum(g));
  out.part(qv_xml_xd_from_primem, qv_geogcs_primem(g));
  out.part(qv_xml_xd_from_angunit, qv_geogcs_unit(g));
  return out.finish();
}

void *qv_xml_xd_to_geogcs(qv_xd *element, int flags, qv_err *err) {
  // The table says which children are accepted and where they go; the lambda then builds the
  // object from the filled slots. Its unused parameters, the element and the flags, are there
  // because read_element expects one signature for all kinds.
  return read_element(element, flags, err, kGeogcsRules,
                      [](qv_xd *, const char *name, gathered &g, int, qv_err *e) -> void * {
                        return qv_geogcs_new_errext(name, part_at<qv_datum>(g, 0), part_at<qv_primem>(g, 1),
                                                    part_at<qv_angunit>(g, 2), e);
                      },
                      kGeogcsTail);
}

qv_xd *qv_xml_xd_from_projcs(void *object, const char *authority, int flags) {
  if (!qv_projcs_p(object)) return nullptr;
  auto *p = as<qv_projcs>(object);
  element_out out(object, "PROJCS", authority, flags, name_rule::synonym, kProjcsTail);
  // This must stay a named local declared before the parts are written. It then lives until the
  // function returns and covers the parts, the parameters and finish(); an unnamed temporary would
  // end at its own semicolon, before the first part.
  const qv::naming::writing_scope naming(qv_projection_code(qv_projcs_projection(p)),
                                         qv_projcs_parameters_ptr(p), authority, flags);
  out.part(qv_xml_xd_from_geogcs, qv_projcs_geogcs(p));
  out.part(qv_xml_xd_from_projection, qv_projcs_projection(p));
  out.part(qv_xml_xd_from_linunit, qv_projcs_unit(p));
  out.parameters(qv_projcs_parameters_ptr(p));
  return out.finish();
}

void *qv_xml_xd_to_projcs(qv_xd *element, int flags, qv_err *err) {
  return read_element(element, flags, err, kProjcsRules,
                      [](qv_xd *, const char *name, gathered &g, int, qv_err *e) -> void * {
                        auto *projection = part_at<qv_projection>(g, 1);
                        // This step needs the geographic system, the unit and the parameters
                        // together, so it cannot be done while the PROJECTION child alone is being
                        // converted. It has to come before construction, because the constructor
                        // takes the same projection and parameters.
                        const bool settled = qv::naming::settle_read(
                            projection, part_at<qv_geogcs>(g, 0), part_at<qv_linunit>(g, 2), g.parameter,
                            name, "qv_xml_xd_to_projcs", e);
                        // The slot is written back before the result is tested, so that gathered
                        // holds the current projection pointer on the failure path as well as on
                        // success.
                        g.part[1] = projection;
                        if (!settled) return nullptr;
                        return qv_projcs_new_errext(name, part_at<qv_geogcs>(g, 0), projection,
                                                    g.parameter, part_at<qv_linunit>(g, 2), e);
                      },
                      kProjcsTail);
}

qv_xd *qv_xml_xd_from_geoxyzcs(void *object, const char *authority, int flags) {
  if (!qv_geoxyzcs_p(object)) return nullptr;
  auto *x = as<qv_geoxyzcs>(object);
  element_out out(object, "GEOXYZCS", authority, flags, name_rule::synonym, kGeoxyzcsTail);
  out.part(qv_xml_xd_from_geogcs, qv_geoxyzcs_geogcs(x));
  out.part(qv_xml_xd_from_linunit, qv_geoxyzcs_unit(x));
  return out.finish();
}

void *qv_xml_xd_to_geoxyzcs(qv_xd *element, int flags, qv_err *err) {
  return read_element(element, flags, err, kGeoxyzcsRules,
                      [](qv_xd *, const char *name, gathered &g, int, qv_err *e) -> void * {
                        // Index 1 is the linear unit here, as kGeoxyzcsRules places it; the same
                        // index means the projection in the PROJCS reader.
                        return qv_geoxyzcs_new_errext(name, part_at<qv_geogcs>(g, 0), part_at<qv_linunit>(g, 1), e);
                      },
                      kGeoxyzcsTail);
}

// ---- Vertical and compound systems -----------------------------------

qv_xd *qv_xml_xd_from_vertcs(void *object, const char *authority, int flags) {
  if (!qv_vertcs_p(object)) return nullptr;
  auto *v = as<qv_vertcs>(object);
  element_out out(object, "VERTCS", authority, flags, name_rule::synonym, kVertcsTail);
  // The dispatcher writes a DATUM or a VDATUM element depending on the object, and kVertcsRules
  // accepts both in one slot, so either kind can be read back.
  out.part(qv_xml_xd_from_hvdatum, qv_vertcs_hvdatum(v));
  out.part(qv_xml_xd_from_linunit, qv_vertcs_unit(v));
  out.parameters(qv_vertcs_parameters_ptr(v));
  return out.finish();
}

void *qv_xml_xd_to_vertcs(qv_xd *element, int flags, qv_err *err) {
  return read_element(element, flags, err, kVertcsRules,
                      [](qv_xd *, const char *name, gathered &g, int, qv_err *e) -> void * {
                        // The constructor takes the parameters between the datum and the unit.
                        // Slot numbers follow the rule table and not the argument order, so the
                        // two should not be lined up by position.
                        return qv_vertcs_new_errext(name, part_at<qv_hvdatum>(g, 0), g.parameter,
                                                    part_at<qv_linunit>(g, 1), e);
                      },
                      kVertcsTail);
}

qv_xd *qv_xml_xd_from_hvcoordsys(void *object, const char *authority, int flags) {
  if (!qv_hvcoordsys_p(object)) return nullptr;
  auto *h = as<qv_hvcoordsys>(object);
  element_out out(object, "HVCOORDSYS", authority, flags, name_rule::synonym, kHvcoordsysTail);
  out.part(qv_xml_xd_from_coordsys, qv_hvcoordsys_coordsys(h));
  out.part(qv_xml_xd_from_vertcs, qv_hvcoordsys_vertcs(h));
  return out.finish();
}

void *qv_xml_xd_to_hvcoordsys(qv_xd *element, int flags, qv_err *err) {
  return read_element(element, flags, err, kHvcoordsysRules,
                      [](qv_xd *, const char *name, gathered &g, int, qv_err *e) -> void * {
                        // Slot 0 holds a geographic or a projected system, whichever element was
                        // found, and is passed on under their common type.
                        return qv_hvcoordsys_new_extended_errext(name, part_at<qv_coordsys>(g, 0),
                                                                 part_at<qv_vertcs>(g, 1), e);
                      },
                      kHvcoordsysTail);
}

// ---- Datums ------------------------------------------------------------

qv_xd *qv_xml_xd_from_datum(void *object, const char *authority, int flags) {
  if (!qv_datum_p(object)) return nullptr;
  element_out out(object, "DATUM", authority, flags, name_rule::synonym);
  out.part(qv_xml_xd_from_spheroid, qv_datum_spheroid(as<qv_datum>(object)));
  return out.finish();
}

void *qv_xml_xd_to_datum(qv_xd *element, int flags, qv_err *err) {
  return read_element(element, flags, err, kDatumRules,
                      [](qv_xd *, const char *name, gathered &g, int, qv_err *e) -> void * {
                        return qv_datum_new_errext(name, part_at<qv_spheroid>(g, 0), e);
                      });
}

qv_xd *qv_xml_xd_from_vdatum(void *object, const char *authority, int flags) {
  if (!qv_vdatum_p(object)) return nullptr;
  // With no parts to add, the element is built and finished in one expression; the temporary lives
  // until that expression ends.
  return element_out(object, "VDATUM", authority, flags, name_rule::synonym).finish();
}

void *qv_xml_xd_to_vdatum(qv_xd *element, int flags, qv_err *err) {
  // The rules name no part with a slot, so the lambda ignores gathered and builds from the name
  // alone.
  return read_element(element, flags, err, kVdatumRules,
                      [](qv_xd *, const char *name, gathered &, int, qv_err *e) -> void * {
                        return qv_vdatum_new_errext(name, e);
                      });
}

// ---- Transformations ---------------------------------------------------

qv_xd *qv_xml_xd_from_geogtran(void *object, const char *authority, int flags) {
  if (!qv_geogtran_p(object)) return nullptr;
  auto *t = as<qv_geogtran>(object);
  element_out out(object, "GEOGTRAN", authority, flags, name_rule::synonym, kGeogtranTail);
  // Both systems are written as GEOGCS elements, and nothing but their order tells them apart. The
  // reader puts the first in slot 0 and the second in slot 1, so swapping these two calls would
  // reverse the transformation on the way back.
  out.part(qv_xml_xd_from_geogcs, qv_geogtran_geogcs1(t));
  out.part(qv_xml_xd_from_geogcs, qv_geogtran_geogcs2(t));
  out.part(qv_xml_xd_from_method, qv_geogtran_method(t));
  out.parameters(qv_geogtran_parameters_ptr(t));
  return out.finish();
}

void *qv_xml_xd_to_geogtran(qv_xd *element, int flags, qv_err *err) {
  return read_element(element, flags, err, kGeogtranRules,
                      [](qv_xd *, const char *name, gathered &g, int, qv_err *e) -> void * {
                        return qv_geogtran_new_errext(name, part_at<qv_geogcs>(g, 0), part_at<qv_geogcs>(g, 1),
                                                      part_at<qv_method>(g, 2), g.parameter, e);
                      },
                      kGeogtranTail);
}

qv_xd *qv_xml_xd_from_verttran(void *object, const char *authority, int flags) {
  if (!qv_verttran_p(object)) return nullptr;
  auto *t = as<qv_verttran>(object);
  element_out out(object, "VERTTRAN", authority, flags, name_rule::synonym, kVerttranTail);
  out.part(qv_xml_xd_from_coordsys, qv_verttran_coordsys(t));
  // As with the two systems of a GEOGTRAN, order alone marks which VERTCS is which: vertcs1 must
  // be written first to return to slot 1, and vertcs2 second to return to slot 2.
  out.part(qv_xml_xd_from_vertcs, qv_verttran_vertcs1(t));
  out.part(qv_xml_xd_from_vertcs, qv_verttran_vertcs2(t));
  out.part(qv_xml_xd_from_vtmethod, qv_verttran_vtmethod(t));
  out.parameters(qv_verttran_parameters_ptr(t));
  return out.finish();
}

void *qv_xml_xd_to_verttran(qv_xd *element, int flags, qv_err *err) {
  return read_element(element, flags, err, kVerttranRules,
                      [](qv_xd *, const char *name, gathered &g, int, qv_err *e) -> void * {
                        return qv_verttran_new_errext(name, part_at<qv_coordsys>(g, 0), part_at<qv_vertcs>(g, 1),
                                                      part_at<qv_vertcs>(g, 2), part_at<qv_vtmethod>(g, 3),
                                                      g.parameter, e);
                      },
                      kVerttranTail);
}

// ---- Adjusted system -----------------------------------------------------

qv_xd *qv_xml_xd_from_adjhcs(void *object, const char *authority, int flags) {
  if (!qv_adjhcs_p(object)) return nullptr;
  auto *a = as<qv_adjhcs>(object);
  // This writer uses name_rule::library, where the others in the file use name_rule::synonym.
  element_out out(object, "ADJHCS", authority, flags, name_rule::library, kAdjhcsTail);
  out.part(qv_xml_xd_from_coordsys, qv_adjhcs_coordsys(a));
  out.part(qv_xml_xd_from_htmethod, qv_adjhcs_htmethod(a));
  out.part(qv_xml_xd_from_array, qv_adjhcs_array(a));
  out.part(qv_xml_xd_from_unit, qv_adjhcs_unit(a));
  // Its own display name follows its parts, whatever the flags ask of them.
  int d = flags & kDispnameBits;
  // The masked flags are compared as one value, not tested bit by bit, so any mode other than
  // these two writes nothing here. An object whose display name is unset also gets no element.
  if ((d == QV_WKT_DISPNAME_HERE || d == QV_WKT_DISPNAME_ALL) && qv_dispname_uname_get(qv_adjhcs_dispname(a)))
    out.part(qv_xml_xd_from_dispname, qv_adjhcs_dispname(a));
  return out.finish();
}

void *qv_xml_xd_to_adjhcs(qv_xd *element, int flags, qv_err *err) {
  return read_element(element, flags, err, kAdjhcsRules,
                      [](qv_xd *, const char *name, gathered &g, int, qv_err *e) -> void * {
                        // Slot 3 is taken as the general qv_unit, since an ANGUNIT, a LINUNIT or a
                        // UNIT may have filled it.
                        return qv_adjhcs_new_errext(name, part_at<qv_coordsys>(g, 0), part_at<qv_htmethod>(g, 1),
                                                    part_at<qv_array>(g, 2), part_at<qv_unit>(g, 3), e);
                      },
                      kAdjhcsTail);
}

// ---- Dispatchers -----------------------------------------------------------

qv_xd *qv_xml_xd_from_coordsys(void *object, const char *authority, int flags) {
  // The object's own kind picks the writer, and one that is neither geographic nor projected gives
  // NULL. Compound and transformation writers go through here so that they need not know which
  // system they hold.
  if (qv_geogcs_p(object)) return qv_xml_xd_from_geogcs(object, authority, flags);
  if (qv_projcs_p(object)) return qv_xml_xd_from_projcs(object, authority, flags);
  return nullptr;
}

qv_xd *qv_xml_xd_from_hvdatum(void *object, const char *authority, int flags) {
  if (qv_datum_p(object)) return qv_xml_xd_from_datum(object, authority, flags);
  if (qv_vdatum_p(object)) return qv_xml_xd_from_vdatum(object, authority, flags);
  return nullptr;
}

}  // extern "C"

namespace {

// The converter of one of two element kinds; 426 for any other.
void *either(qv_xd *element, int flags, qv_err *err, const char *function, uint32_t first, to_fn first_to,
             uint32_t second, to_fn second_to) {
  // The error is cleared before the element is tested, so a NULL element returns NULL with no
  // error set, while an element of the wrong kind returns NULL with one. A caller that must tell
  // these apart has to look at err.
  qv_err_clear(err);
  if (!element) return nullptr;
  // The choice rests on the element's name alone; its children are first looked at by the chosen
  // converter, which reports its own failures through the same err.
  uint32_t type = qv_name_to_type(element->name);
  if (type == first) return first_to(element, flags, err);
  if (type == second) return second_to(element, flags, err);
  report_value(err, msg::kInvalidObjectType, function, element->name);
  return nullptr;
}

}  // namespace

extern "C" {

void *qv_xml_xd_to_coordsys(qv_xd *element, int flags, qv_err *err) {
  // A GEOXYZCS, VERTCS or HVCOORDSYS element is refused here with kInvalidObjectType, although
  // each has a converter of its own.
  return either(element, flags, err, "qv_xml_xd_to_coordsys", QV_TYPE_GEOGCS, qv_xml_xd_to_geogcs, QV_TYPE_PROJCS,
                qv_xml_xd_to_projcs);
}

void *qv_xml_xd_to_hvdatum(qv_xd *element, int flags, qv_err *err) {
  return either(element, flags, err, "qv_xml_xd_to_hvdatum", QV_TYPE_DATUM, qv_xml_xd_to_datum, QV_TYPE_VDATUM,
                qv_xml_xd_to_vdatum);
}

}  // extern "C"
