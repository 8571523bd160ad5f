// Code-range tables of the factory and the checks over them. EPSG's rows
// come from the generated tables (the ranges the library first knew and the
// runs of the dataset's codes beyond them); the maker's and the users' rows
// follow. Every table is ascending and without overlap, so the first row
// holding a code is the one a bisection finds.
#include <algorithm>
#include <array>
#include <cstddef>

#include "qv/src/dbinternal/db_builtin/tables/coderanges_epsg.h"
#include "qv_authority.h"
#include "qv_coderange.h"
#include "qv_object.h"

namespace {

namespace epsg_ranges = qv::builtin::epsg_ranges;

// Builds, at compile time, one table of code ranges for each object kind and answers which range,
// if any, holds a code. rows_of joins the EPSG runs with the maker's and users' rows, a static
// assertion proves the order, and table_of wraps each array for the C interface. A lookup goes
// from a kind to its table through qv_coderanges_tbl and then to a row by bisection, which relies
// on that proven order. The check and mask functions are built on the same row lookup. The tables
// are constant, so lookups share no changing state.
constexpr const char *kEpsg = "EPSG";
constexpr const char *kMaker = QV_MAKER_AUTHORITY;
constexpr const char *kCustom = QV_CODERANGE_CUSTOM;

constexpr qv_coderange maker(int32_t low, int32_t high) {
  return {low, high, kMaker, QV_MAKER_AUTHORITY_VERSION};
}
constexpr qv_coderange custom(int32_t low, int32_t high) { return {low, high, kCustom, ""}; }
// Ends the rows for callers that walk them without the count. Its low of -1 breaks the ascending
// order, so the checks and searches here have to leave it out.
constexpr qv_coderange kEnd{-1, -1, nullptr, nullptr};

// A kind's rows: EPSG's, then the maker's and the users' (tail), then the
// terminator row.
template <size_t E, size_t T>
constexpr std::array<qv_coderange, E + T + 1> rows_of(const std::array<epsg_ranges::run, E> &epsg,
                                                      const std::array<qv_coderange, T> &tail) {
  std::array<qv_coderange, E + T + 1> rows{};
  size_t n = 0;
  // Rows are copied in the order given and not sorted, so both inputs must already ascend and the
  // EPSG runs must end below the first tail row.
  for (const epsg_ranges::run &r : epsg) rows[n++] = {r.low, r.high, kEpsg, QV_EPSG_DEFAULT_VERSION};
  for (const qv_coderange &r : tail) rows[n++] = r;
  rows[n] = kEnd;
  return rows;
}

template <size_t N>
constexpr bool ascending_and_apart(const std::array<qv_coderange, N> &rows) {
  // Stops before the last element, the terminator.
  for (size_t i = 0; i + 1 < N; ++i) {
    if (rows[i].low > rows[i].high) return false;
    // Compares neighbours only while the next row is a real one, since the terminator's low of -1
    // would fail the test. Ranges may touch but not share a code: 108899 followed by 108900
    // passes, 108900 followed by 108900 does not.
    if (i + 2 < N && rows[i].high >= rows[i + 1].low) return false;
  }
  return true;
}

// The size comes from the number of arguments, so a kind without rows of its own can pass an empty
// tail.
template <class... R>
constexpr std::array<qv_coderange, sizeof...(R)> tail(R... rows) {
  return {rows...};
}

// Where a kind has a users' range, it is a maker's range moved up by 100000, here 104000 to 104999
// and 204000 to 204999. The tail has to be listed in ascending order.
constexpr auto geogcs_rows = rows_of(
    epsg_ranges::geogcs, tail(maker(37000, 37999), maker(104000, 104999), custom(204000, 204999)));
// The assertion below also limits the EPSG part: a projected code of 53000 or more in the
// generated runs stops the build.
constexpr auto projcs_rows =
    rows_of(epsg_ranges::projcs, tail(maker(53000, 54999), maker(65000, 65199),
                                      maker(102000, 103999), custom(202000, 203999)));
constexpr auto vertcs_rows = rows_of(
    epsg_ranges::vertcs, tail(maker(105600, 105799), maker(115600, 115799), custom(205600, 205799)));
// With an empty tail this table holds EPSG rows alone, so no maker's or users' code is accepted
// for this kind.
constexpr auto geoxyzcs_rows = rows_of(epsg_ranges::geoxyzcs, tail());
constexpr auto hvcoordsys_rows =
    rows_of(epsg_ranges::hvcoordsys, tail(maker(107400, 107599), custom(207400, 207599)));
constexpr auto datum_rows =
    rows_of(epsg_ranges::datum, tail(maker(106000, 106999), custom(206000, 206999)));
constexpr auto vdatum_rows =
    rows_of(epsg_ranges::vdatum, tail(maker(105100, 105299), custom(205100, 205299)));
constexpr auto geogtran_rows =
    rows_of(epsg_ranges::geogtran, tail(maker(108000, 108899), custom(208000, 208899)));
constexpr auto verttran_rows =
    rows_of(epsg_ranges::verttran, tail(maker(110000, 110099), custom(210000, 210099)));
constexpr auto linunit_rows =
    rows_of(epsg_ranges::linunit, tail(maker(109000, 109099), custom(209000, 209099)));
constexpr auto angunit_rows =
    rows_of(epsg_ranges::angunit, tail(maker(109100, 109199), custom(209100, 209199)));
constexpr auto areaunit_rows =
    rows_of(epsg_ranges::areaunit, tail(maker(109400, 109499), custom(209400, 209499)));
constexpr auto primem_rows =
    rows_of(epsg_ranges::primem, tail(maker(108900, 108999), custom(208900, 208999)));
// The gap from 107400 to 107599 belongs to the hvcoordsys rows, and the users' ranges leave the
// same gap 100000 higher. Joining the two pieces would make those codes valid for both kinds.
constexpr auto spheroid_rows =
    rows_of(epsg_ranges::spheroid, tail(maker(107000, 107399), maker(107600, 107999),
                                        custom(207000, 207399), custom(207600, 207999)));
// From here to the parameter rows the tails hold maker's ranges only, so these kinds have no range
// for users' codes.
constexpr auto method_rows = rows_of(epsg_ranges::method, tail(maker(109600, 109699)));
constexpr auto htmethod_rows = rows_of(epsg_ranges::htmethod, tail(maker(119600, 119699)));
constexpr auto vtmethod_rows = rows_of(epsg_ranges::vtmethod, tail(maker(129600, 129999)));
constexpr auto projection_rows = rows_of(epsg_ranges::projection, tail(maker(43000, 43499)));
constexpr auto parameter_rows = rows_of(epsg_ranges::parameter, tail(maker(100000, 100099)));

// An EPSG code inside a maker's or a users' range would be taken from them.
static_assert(ascending_and_apart(geogcs_rows) && ascending_and_apart(projcs_rows) &&
              ascending_and_apart(vertcs_rows) && ascending_and_apart(geoxyzcs_rows) &&
              ascending_and_apart(hvcoordsys_rows) && ascending_and_apart(datum_rows) &&
              ascending_and_apart(vdatum_rows) && ascending_and_apart(geogtran_rows) &&
              ascending_and_apart(verttran_rows) && ascending_and_apart(linunit_rows) &&
              ascending_and_apart(angunit_rows) && ascending_and_apart(areaunit_rows) &&
              ascending_and_apart(primem_rows) && ascending_and_apart(spheroid_rows) &&
              ascending_and_apart(method_rows) && ascending_and_apart(htmethod_rows) &&
              ascending_and_apart(vtmethod_rows) && ascending_and_apart(projection_rows) &&
              ascending_and_apart(parameter_rows));

// The count leaves the terminator out.
template <size_t N>
constexpr qv_coderange_tbl table_of(const std::array<qv_coderange, N> &rows) {
  // Keeps a pointer into the array, which must therefore have static storage, as the arrays above
  // do.
  return {static_cast<int32_t>(N - 1), rows.data()};
}

bool own_table(const qv_coderange_tbl *table);

// Lets the type and mask checks turn down a code without searching a table. Both bounds are
// themselves accepted.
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

// Holds nineteen kinds and a closing row whose type is 0, on which the loops below stop. A new
// kind needs its rows, its place in the assertion, its table and an entry here, with the size
// raised to match.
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

}  // extern "C"

namespace {
// Compares addresses, not contents: a caller's copy of a library table counts as foreign and is
// searched row by row.
bool own_table(const qv_coderange_tbl *table) {
  for (const qv_coderange_kind *row = qv_coderanges_tbl; row->type; ++row)
    if (row->table == table) return true;
  return false;
}
}  // namespace

extern "C" {

// Returns null for a type without a row, which the entry and check functions accept and turn into
// "not found".
const qv_coderange_tbl *qv_factory_coderanges_tbl(uint32_t type) {
  if (type == 0) return nullptr;
  for (const qv_coderange_kind *row = qv_coderanges_tbl; row->type; ++row)
    if (row->type == type) return row->table;
  return nullptr;
}

const qv_coderange *qv_factory_coderanges_tbl_entry(const qv_coderange_tbl *table, int32_t code) {
  if (!table || table->count <= 0 || !table->rows) return nullptr;
  // The count excludes the terminator, so end points at it and the searches never look at it.
  const qv_coderange *end = table->rows + table->count;
  if (!own_table(table)) {
    // A caller's table, in whatever order: the first row that holds it.
    const qv_coderange *row = std::find_if(
        table->rows, end, [code](const qv_coderange &r) { return r.low <= code && code <= r.high; });
    return row == end ? nullptr : row;
  }
  // In the library's own tables the last row starting at or below the code
  // is the only one that can hold it.
  const qv_coderange *after = std::upper_bound(
      table->rows, end, code, [](int32_t c, const qv_coderange &row) { return c < row.low; });
  // The code lies below the first range, so there is no earlier row to step back to.
  if (after == table->rows) return nullptr;
  // For the geographic code 104500 the search stops at the row starting at 204000, and the row
  // before it, 104000 to 104999, holds the code. For 50000 the row before is 37000 to 37999, whose
  // high is too small, so the answer is null.
  const qv_coderange &row = after[-1];
  return code <= row.high ? &row : nullptr;
}

// The row returned lies in a constant table, so the caller must not free it.
const qv_coderange *qv_factory_coderanges_entry(uint32_t type, int32_t code) {
  return qv_factory_coderanges_tbl_entry(qv_factory_coderanges_tbl(type), code);
}

int qv_factory_coderanges_check(const qv_coderange_tbl *table, int32_t code) {
  return qv_factory_coderanges_tbl_entry(table, code) ? 1 : 0;
}

int qv_factory_coderanges_check_type(uint32_t type, int32_t code) {
  // Applies to this function and the mask only; the entry lookups go straight to the table.
  if (outside_every_range(code)) return 0;
  // The composite selectors stand for two kinds, tried in this order.
  static constexpr struct {
    uint32_t selector, first, second;
  } composites[] = {
      {QV_TYPE_COORDSYS, QV_TYPE_GEOGCS, QV_TYPE_PROJCS},
      {QV_TYPE_HVDATUM, QV_TYPE_DATUM, QV_TYPE_VDATUM},
      {QV_TYPE_UNIT, QV_TYPE_LINUNIT, QV_TYPE_ANGUNIT},
  };
  // A selector that matches returns at once. For QV_TYPE_UNIT and 109150 the linear units end
  // their maker's range at 109099, so the angular units, with 109100 to 109199, decide.
  for (const auto &c : composites)
    if (type == c.selector)
      return qv_factory_coderanges_check(qv_factory_coderanges_tbl(c.first), code) ||
             qv_factory_coderanges_check(qv_factory_coderanges_tbl(c.second), code);
  // A plain kind is looked up directly, and an unknown type gives a null table and so 0.
  return qv_factory_coderanges_check(qv_factory_coderanges_tbl(type), code);
}

// Narrows a set of kinds to those whose tables hold the code. With the datum and spheroid bits set
// and code 106500, only the datum bit comes back, because the spheroid's maker's rows start at
// 107000.
uint32_t qv_factory_coderanges_mask(uint32_t mask, int32_t code) {
  if (outside_every_range(code)) return 0;
  uint32_t result = 0;
  for (const qv_coderange_kind *row = qv_coderanges_tbl; row->type; ++row) {
    // Kinds the caller did not ask for are passed over before their tables are searched.
    if (!(mask & row->type)) continue;
    if (qv_factory_coderanges_check(row->table, code)) result |= row->type;
    if (mask == row->type) break;  // a single kind costs one table walk
  }
  return result;
}

}  // extern "C"
