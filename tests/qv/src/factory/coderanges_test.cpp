// Code-range tables and checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qv_authority.h"
#include "qv_coderange.h"
#include "qv_object.h"

namespace {

// The ranges as documented: "E" EPSG, "V" the maker's authority, "C" CUSTOM.
// EPSG's rows beyond these are the runs of the dataset's later codes.
struct Kind {
  uint32_t type;
  const qv_coderange_tbl *table;
  // Rows parted by one blank, each an authority letter, the low code, a dash and the high code, in
  // ascending order. Empty when the kind has no rows.
  const char *rows;
};
// The order is part of the test: entry i is compared with entry i of qv_coderanges_tbl.
const Kind kinds[] = {
    {QV_TYPE_GEOGCS, &qv_coderanges_tbl_geogcs,
     "E2000-5999 V37000-37999 V104000-104999 C204000-204999"},
    {QV_TYPE_PROJCS, &qv_coderanges_tbl_projcs,
     "E2000-5999 E20000-32799 V53000-54999 V65000-65199 V102000-103999 C202000-203999"},
    {QV_TYPE_VERTCS, &qv_coderanges_tbl_vertcs,
     "E2000-5999 V105600-105799 V115600-115799 C205600-205799"},
    {QV_TYPE_GEOXYZCS, &qv_coderanges_tbl_geoxyzcs, ""},
    {QV_TYPE_HVCOORDSYS, &qv_coderanges_tbl_hvcoordsys, "E5000-7599 V107400-107599 C207400-207599"},
    {QV_TYPE_DATUM, &qv_coderanges_tbl_datum,
     "E1024-1100 E6000-6999 V106000-106999 C206000-206999"},
    {QV_TYPE_VDATUM, &qv_coderanges_tbl_vdatum,
     "E1024-1999 E5100-5299 V105100-105299 C205100-205299"},
    {QV_TYPE_GEOGTRAN, &qv_coderanges_tbl_geogtran,
     "E1024-1999 E3800-8899 E10085-10099 E15483-15486 E15493-15497 E15698-15780 E15782-15999 "
     "V108000-108899 C208000-208899"},
    {QV_TYPE_VERTTRAN, &qv_coderanges_tbl_verttran,
     "E4400-4499 E5100-5599 E10000-10084 E15781-15781 V110000-110099 C210000-210099"},
    {QV_TYPE_LINUNIT, &qv_coderanges_tbl_linunit,
     "E9000-9099 E9300-9309 V109000-109099 C209000-209099"},
    {QV_TYPE_ANGUNIT, &qv_coderanges_tbl_angunit, "E9100-9199 V109100-109199 C209100-209199"},
    {QV_TYPE_AREAUNIT, &qv_coderanges_tbl_areaunit, "V109400-109499 C209400-209499"},
    {QV_TYPE_PRIMEM, &qv_coderanges_tbl_primem, "E8900-8999 V108900-108999 C208900-208999"},
    {QV_TYPE_SPHEROID, &qv_coderanges_tbl_spheroid,
     "E7000-7399 E7600-7999 V107000-107399 V107600-107999 C207000-207399 C207600-207999"},
    {QV_TYPE_METHOD, &qv_coderanges_tbl_method, "E9600-9699 V109600-109699"},
    {QV_TYPE_HTMETHOD, &qv_coderanges_tbl_htmethod, "V119600-119699"},
    {QV_TYPE_VTMETHOD, &qv_coderanges_tbl_vtmethod, "V129600-129999"},
    {QV_TYPE_PROJECTION, &qv_coderanges_tbl_projection, "V43000-43499"},
    {QV_TYPE_PARAMETER, &qv_coderanges_tbl_parameter, "V100000-100099"},
};

// Puts a row into the notation of Kind::rows, such as E2000-5999. An authority outside the three
// gives '?', which matches no documented row.
std::string describe(const qv_coderange &r) {
  const std::string auth = r.authority;
  const char letter = auth == "EPSG"               ? 'E'
                      : auth == QV_MAKER_AUTHORITY ? 'V'
                      : auth == "CUSTOM"           ? 'C'
                                                   : '?';
  return letter + std::to_string(r.low) + "-" + std::to_string(r.high);
}

TEST(CodeRanges, TablesHoldTheDocumentedRowsInMasterOrderAscendingAndApart) {
  // Stops the test before the loop could run past the end of kinds.
  ASSERT_EQ(sizeof kinds / sizeof kinds[0], 19u);
  for (size_t i = 0; i < 19; ++i) {
    const Kind &k = kinds[i];
    EXPECT_EQ(qv_coderanges_tbl[i].type, k.type) << i;
    EXPECT_EQ(qv_coderanges_tbl[i].table, k.table) << i;
    // Every documented row is there, in order.
    std::string all;
    // The blanks on both sides make the search below match whole rows, never part of a longer
    // number.
    for (int r = 0; r < k.table->count; ++r) all += " " + describe(k.table->rows[r]) + " ";
    size_t at = 0;
    std::string rows = k.rows;
    // Cuts rows at the blanks. In "E9600-9699 V109600-109699" the first blank is at 10, so the
    // first row is characters 0 to 9 and the next starts at 11. The last row has no blank after
    // it: substr takes the rest and p becomes npos, which ends the loop. An empty text skips the
    // loop.
    for (size_t p = 0; !rows.empty() && p != std::string::npos;) {
      const size_t q = rows.find(' ', p);
      const std::string row = rows.substr(p, q == std::string::npos ? q : q - p);
      // Searching from the last match, not from the start, is what checks the order.
      const size_t found = all.find(" " + row + " ", at);
      EXPECT_NE(found, std::string::npos) << "type " << k.type << " lacks " << row;
      if (found != std::string::npos) at = found;
      p = q == std::string::npos ? q : q + 1;
    }
    // The others are EPSG's, and the rows ascend without overlap.
    for (int r = 0; r < k.table->count; ++r) {
      const qv_coderange &row = k.table->rows[r];
      if (rows.find(describe(row)) == std::string::npos) {
        EXPECT_STREQ(row.authority, "EPSG") << "type " << k.type << " row " << r;
      }
      if (r > 0) {
        // Ranges may touch but not share a code, so a code belongs to at most one row of a table.
        EXPECT_GT(row.low, k.table->rows[r - 1].high) << "type " << k.type << " row " << r;
      }
    }
    // A terminator row follows the counted ones.
    const qv_coderange &end = k.table->rows[k.table->count];
    EXPECT_EQ(end.low, -1);
    EXPECT_EQ(end.high, -1);
    EXPECT_EQ(end.authority, nullptr);
    for (int r = 0; r < k.table->count; ++r) {
      const qv_coderange &row = k.table->rows[r];
      const std::string auth = row.authority;
      // The version follows from the authority, and CUSTOM rows carry an empty text, not null.
      const char *version = auth == "EPSG"     ? QV_EPSG_DEFAULT_VERSION
                            : auth == "CUSTOM" ? ""
                                               : QV_MAKER_AUTHORITY_VERSION;
      EXPECT_STREQ(row.version, version) << k.type << " row " << r;
    }
    EXPECT_EQ(qv_factory_coderanges_tbl(k.type), k.table);
  }
  // The master list ends with an entry of type 0 after its 19 kinds.
  EXPECT_EQ(qv_coderanges_tbl[19].type, 0u);
  // This kind has a table, but no code can match it, which is why 4326 is rejected for it below.
  EXPECT_EQ(qv_coderanges_tbl_geoxyzcs.count, 0);
}

TEST(CodeRanges, LookupsAndChecks) {
  // Group selectors have no single table, so this lookup returns null for them.
  // qv_factory_coderanges_check_type still accepts codes for such groups, as the cases below show.
  for (uint32_t selector : {0u, QV_TYPE_COORDSYS, QV_TYPE_HVDATUM, QV_TYPE_UNIT, QV_TYPE_AUTHORITY})
    EXPECT_EQ(qv_factory_coderanges_tbl(selector), nullptr) << selector;

  const qv_coderange *row = qv_factory_coderanges_entry(QV_TYPE_GEOGCS, 204500);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->authority, "CUSTOM");
  EXPECT_EQ(row->low, 204000);
  EXPECT_EQ(qv_factory_coderanges_tbl_entry(nullptr, 4326), nullptr);
  // Points at real rows that include 4326 but has a count of 0, so the lookup must go by the count
  // and not run on to the terminator.
  const qv_coderange_tbl empty{0, qv_coderanges_tbl_geogcs.rows};
  EXPECT_EQ(qv_factory_coderanges_tbl_entry(&empty, 4326), nullptr);

  struct Case {
    uint32_t type;
    int32_t code;
    int in;
  };
  // Both ends of a range belong to it: 1024 and 210099 are in, 1023 and 210100 are out. A group
  // accepts a code that one of its kinds holds: 9101 is an angular unit and 9300 a linear one,
  // while 9400 is neither. The vertical code 105600 is not accepted for QV_TYPE_COORDSYS. 15781
  // falls in the gap between two geogtran rows and belongs to verttran.
  const Case cases[] = {
      {QV_TYPE_COORDSYS, 2000, 1},    {QV_TYPE_COORDSYS, 20000, 1},   {QV_TYPE_COORDSYS, 105600, 0},
      {QV_TYPE_HVDATUM, 5100, 1},     {QV_TYPE_HVDATUM, 6500, 1},     {QV_TYPE_UNIT, 9101, 1},
      {QV_TYPE_UNIT, 9300, 1},        {QV_TYPE_UNIT, 9400, 0},        {QV_TYPE_DATUM, 1024, 1},
      {QV_TYPE_DATUM, 1023, 0},       {QV_TYPE_VERTTRAN, 210099, 1},  {QV_TYPE_VERTTRAN, 210100, 0},
      {QV_TYPE_GEOXYZCS, 4326, 0},    {QV_TYPE_AUTHORITY, 4326, 0},   {QV_TYPE_VTMETHOD, 129999, 1},
      {QV_TYPE_PARAMETER, 100047, 1}, {QV_TYPE_PROJECTION, 43000, 1}, {QV_TYPE_GEOGTRAN, 15781, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(qv_factory_coderanges_check_type(c.type, c.code), c.in) << c.type << " " << c.code;
  EXPECT_EQ(qv_factory_coderanges_check(&qv_coderanges_tbl_vtmethod, 129600), 1);
  EXPECT_EQ(qv_factory_coderanges_check(&qv_coderanges_tbl_vtmethod, 130000), 0);
}

TEST(CodeRanges, MaskNamesEveryKindHoldingTheCode) {
  struct Case {
    uint32_t mask;
    int32_t code;
    uint32_t kinds;
  };
  // The result is the part of the mask whose kinds hold the code. 5200 lies in the ranges of seven
  // kinds at once, while 6326 with projcs and datum asked for leaves datum, since projcs has no
  // row there. A code that none of the kinds asked for holds gives 0, and so does an empty mask.
  const Case cases[] = {
      {0x418FFFF, 15781, QV_TYPE_VERTTRAN},
      {0x418FFFF, 4326, QV_TYPE_GEOGCS | QV_TYPE_PROJCS | QV_TYPE_VERTCS | QV_TYPE_GEOGTRAN},
      // 1024 is also an EPSG ellipsoid since the dataset's later codes.
      {0x418FFFF, 1024, QV_TYPE_DATUM | QV_TYPE_VDATUM | QV_TYPE_GEOGTRAN | QV_TYPE_SPHEROID},
      // Later EPSG codes pass for their own kind only: 7844 is GDA2020
      // (inside the first geogtran and spheroid ranges too), 7845 GDA2020 /
      // GA LCC, 6000 none of these kinds.
      {0x418FFFF, 7844, QV_TYPE_GEOGCS | QV_TYPE_GEOGTRAN | QV_TYPE_SPHEROID},
      {QV_TYPE_GEOGCS | QV_TYPE_PROJCS, 7845, QV_TYPE_PROJCS},
      {QV_TYPE_GEOGCS | QV_TYPE_PROJCS | QV_TYPE_VERTCS, 6000, 0},
      {0x418FFFF, 5200,
       QV_TYPE_GEOGCS | QV_TYPE_PROJCS | QV_TYPE_VERTCS | QV_TYPE_HVCOORDSYS | QV_TYPE_VDATUM |
           QV_TYPE_GEOGTRAN | QV_TYPE_VERTTRAN},
      {0x418FFFF, 1023, 0},
      {0x418FFFF, 210100, 0},
      {0x418FFFF, 210099, QV_TYPE_VERTTRAN},
      {QV_TYPE_GEOGCS, 4326, QV_TYPE_GEOGCS},
      {QV_TYPE_SPHEROID, 4326, 0},
      {QV_TYPE_PROJCS | QV_TYPE_DATUM, 6326, QV_TYPE_DATUM},
      {0, 4326, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(qv_factory_coderanges_mask(c.mask, c.code), c.kinds)
        << std::hex << c.mask << " " << std::dec << c.code;
}

}  // namespace
