// Code-range tables of the factory and the checks over them.
#include <cstddef>

#include "qv_authority.h"
#include "qv_coderange.h"
#include "qv_object.h"

namespace {

constexpr const char *kEpsg = "EPSG";
constexpr const char *kMaker = QV_MAKER_AUTHORITY;
constexpr const char *kCustom = QV_CODERANGE_CUSTOM;

constexpr qv_coderange epsg(int32_t low, int32_t high) {
  return {low, high, kEpsg, QV_EPSG_DEFAULT_VERSION};
}
constexpr qv_coderange maker(int32_t low, int32_t high) {
  return {low, high, kMaker, QV_MAKER_AUTHORITY_VERSION};
}
constexpr qv_coderange custom(int32_t low, int32_t high) { return {low, high, kCustom, ""}; }
constexpr qv_coderange kEnd{-1, -1, nullptr, nullptr};

// Each kind's rows in search order, then the terminator row.
constexpr qv_coderange geogcs_rows[] = {epsg(2000, 5999), maker(37000, 37999),
                                        maker(104000, 104999), custom(204000, 204999), kEnd};
constexpr qv_coderange projcs_rows[] = {epsg(2000, 5999),
                                        epsg(20000, 32799),
                                        maker(53000, 54999),
                                        maker(65000, 65199),
                                        maker(102000, 103999),
                                        custom(202000, 203999),
                                        kEnd};
constexpr qv_coderange vertcs_rows[] = {epsg(2000, 5999), maker(105600, 105799),
                                        maker(115600, 115799), custom(205600, 205799), kEnd};
constexpr qv_coderange geoxyzcs_rows[] = {kEnd};
constexpr qv_coderange hvcoordsys_rows[] = {epsg(5000, 7599), maker(107400, 107599),
                                            custom(207400, 207599), kEnd};
constexpr qv_coderange datum_rows[] = {epsg(1024, 1100), epsg(6000, 6999), maker(106000, 106999),
                                       custom(206000, 206999), kEnd};
constexpr qv_coderange vdatum_rows[] = {epsg(1024, 1999), epsg(5100, 5299), maker(105100, 105299),
                                        custom(205100, 205299), kEnd};
constexpr qv_coderange geogtran_rows[] = {epsg(1024, 1999),       epsg(3800, 8899),
                                          epsg(10085, 10099),     epsg(15483, 15486),
                                          epsg(15493, 15497),     epsg(15698, 15780),
                                          epsg(15782, 15999),     maker(108000, 108899),
                                          custom(208000, 208899), kEnd};
constexpr qv_coderange verttran_rows[] = {epsg(4400, 4499),
                                          epsg(5100, 5599),
                                          epsg(10000, 10084),
                                          epsg(15781, 15781),
                                          maker(110000, 110099),
                                          custom(210000, 210099),
                                          kEnd};
constexpr qv_coderange linunit_rows[] = {epsg(9000, 9099), epsg(9300, 9309), maker(109000, 109099),
                                         custom(209000, 209099), kEnd};
constexpr qv_coderange angunit_rows[] = {epsg(9100, 9199), maker(109100, 109199),
                                         custom(209100, 209199), kEnd};
constexpr qv_coderange areaunit_rows[] = {maker(109400, 109499), custom(209400, 209499), kEnd};
constexpr qv_coderange primem_rows[] = {epsg(8900, 8999), maker(108900, 108999),
                                        custom(208900, 208999), kEnd};
constexpr qv_coderange spheroid_rows[] = {epsg(7000, 7399),
                                          epsg(7600, 7999),
                                          maker(107000, 107399),
                                          maker(107600, 107999),
                                          custom(207000, 207399),
                                          custom(207600, 207999),
                                          kEnd};
constexpr qv_coderange method_rows[] = {epsg(9600, 9699), maker(109600, 109699), kEnd};
constexpr qv_coderange htmethod_rows[] = {maker(119600, 119699), kEnd};
constexpr qv_coderange vtmethod_rows[] = {maker(129600, 129999), kEnd};
constexpr qv_coderange projection_rows[] = {maker(43000, 43499), kEnd};
constexpr qv_coderange parameter_rows[] = {maker(100000, 100099), kEnd};

// The count leaves the terminator out.
template <size_t N>
constexpr qv_coderange_tbl table_of(const qv_coderange (&rows)[N]) {
  return {static_cast<int32_t>(N - 1), rows};
}

bool outside_every_range(int32_t code) {
  return code < QV_CODERANGE_LOWEST || code > QV_CODERANGE_HIGHEST;
}

}  // namespace

extern "C" {

const qv_coderange_tbl qv_coderanges_tbl_geogcs = table_of(geogcs_rows);
const qv_coderange_tbl qv_coderanges_tbl_projcs = table_of(projcs_rows);
const qv_coderange_tbl qv_coderanges_tbl_vertcs = table_of(vertcs_rows);
const qv_coderange_tbl qv_coderanges_tbl_geoxyzcs = table_of(geoxyzcs_rows);
const qv_coderange_tbl qv_coderanges_tbl_hvcoordsys = table_of(hvcoordsys_rows);
const qv_coderange_tbl qv_coderanges_tbl_datum = table_of(datum_rows);
const qv_coderange_tbl qv_coderanges_tbl_vdatum = table_of(vdatum_rows);
const qv_coderange_tbl qv_coderanges_tbl_geogtran = table_of(geogtran_rows);
const qv_coderange_tbl qv_coderanges_tbl_verttran = table_of(verttran_rows);
const qv_coderange_tbl qv_coderanges_tbl_linunit = table_of(linunit_rows);
const qv_coderange_tbl qv_coderanges_tbl_angunit = table_of(angunit_rows);
const qv_coderange_tbl qv_coderanges_tbl_areaunit = table_of(areaunit_rows);
const qv_coderange_tbl qv_coderanges_tbl_primem = table_of(primem_rows);
const qv_coderange_tbl qv_coderanges_tbl_spheroid = table_of(spheroid_rows);
const qv_coderange_tbl qv_coderanges_tbl_method = table_of(method_rows);
const qv_coderange_tbl qv_coderanges_tbl_htmethod = table_of(htmethod_rows);
const qv_coderange_tbl qv_coderanges_tbl_vtmethod = table_of(vtmethod_rows);
const qv_coderange_tbl qv_coderanges_tbl_projection = table_of(projection_rows);
const qv_coderange_tbl qv_coderanges_tbl_parameter = table_of(parameter_rows);

const qv_coderange_kind qv_coderanges_tbl[20] = {
    {QV_TYPE_GEOGCS, &qv_coderanges_tbl_geogcs},
    {QV_TYPE_PROJCS, &qv_coderanges_tbl_projcs},
    {QV_TYPE_VERTCS, &qv_coderanges_tbl_vertcs},
    {QV_TYPE_GEOXYZCS, &qv_coderanges_tbl_geoxyzcs},
    {QV_TYPE_HVCOORDSYS, &qv_coderanges_tbl_hvcoordsys},
    {QV_TYPE_DATUM, &qv_coderanges_tbl_datum},
    {QV_TYPE_VDATUM, &qv_coderanges_tbl_vdatum},
    {QV_TYPE_GEOGTRAN, &qv_coderanges_tbl_geogtran},
    {QV_TYPE_VERTTRAN, &qv_coderanges_tbl_verttran},
    {QV_TYPE_LINUNIT, &qv_coderanges_tbl_linunit},
    {QV_TYPE_ANGUNIT, &qv_coderanges_tbl_angunit},
    {QV_TYPE_AREAUNIT, &qv_coderanges_tbl_areaunit},
    {QV_TYPE_PRIMEM, &qv_coderanges_tbl_primem},
    {QV_TYPE_SPHEROID, &qv_coderanges_tbl_spheroid},
    {QV_TYPE_METHOD, &qv_coderanges_tbl_method},
    {QV_TYPE_HTMETHOD, &qv_coderanges_tbl_htmethod},
    {QV_TYPE_VTMETHOD, &qv_coderanges_tbl_vtmethod},
    {QV_TYPE_PROJECTION, &qv_coderanges_tbl_projection},
    {QV_TYPE_PARAMETER, &qv_coderanges_tbl_parameter},
    {0, nullptr},
};

const qv_coderange_tbl *qv_factory_coderanges_tbl(uint32_t type) {
  if (type == 0) return nullptr;
  for (const qv_coderange_kind *row = qv_coderanges_tbl; row->type; ++row)
    if (row->type == type) return row->table;
  return nullptr;
}

const qv_coderange *qv_factory_coderanges_tbl_entry(const qv_coderange_tbl *table, int32_t code) {
  if (!table || table->count <= 0 || !table->rows) return nullptr;
  for (int32_t i = 0; i < table->count; ++i) {
    const qv_coderange &row = table->rows[i];
    if (row.low <= code && code <= row.high) return &row;
  }
  return nullptr;
}

const qv_coderange *qv_factory_coderanges_entry(uint32_t type, int32_t code) {
  return qv_factory_coderanges_tbl_entry(qv_factory_coderanges_tbl(type), code);
}

int qv_factory_coderanges_check(const qv_coderange_tbl *table, int32_t code) {
  return qv_factory_coderanges_tbl_entry(table, code) ? 1 : 0;
}

int qv_factory_coderanges_check_type(uint32_t type, int32_t code) {
  if (outside_every_range(code)) return 0;
  // The composite selectors stand for two kinds, tried in this order.
  static constexpr struct {
    uint32_t selector, first, second;
  } composites[] = {
      {QV_TYPE_COORDSYS, QV_TYPE_GEOGCS, QV_TYPE_PROJCS},
      {QV_TYPE_HVDATUM, QV_TYPE_DATUM, QV_TYPE_VDATUM},
      {QV_TYPE_UNIT, QV_TYPE_LINUNIT, QV_TYPE_ANGUNIT},
  };
  for (const auto &c : composites)
    if (type == c.selector)
      return qv_factory_coderanges_check(qv_factory_coderanges_tbl(c.first), code) ||
             qv_factory_coderanges_check(qv_factory_coderanges_tbl(c.second), code);
  return qv_factory_coderanges_check(qv_factory_coderanges_tbl(type), code);
}

uint32_t qv_factory_coderanges_mask(uint32_t mask, int32_t code) {
  if (outside_every_range(code)) return 0;
  uint32_t result = 0;
  for (const qv_coderange_kind *row = qv_coderanges_tbl; row->type; ++row) {
    if (!(mask & row->type)) continue;
    if (qv_factory_coderanges_check(row->table, code)) result |= row->type;
    if (mask == row->type) break;  // a single kind costs one table walk
  }
  return result;
}

}  // extern "C"
