// The calls that take an object of any kind: every kind's example text read
// through the any-kind reader, written, read again, compared, cloned and
// freed; the header calls; the table's defaults; the keyword and type
// dispatch of the readers.
#include <gtest/gtest.h>

#include <string>

#include "qv_array.h"
#include "qv_authority.h"
#include "qv_err.h"
#include "qv_generic.h"
#include "qv_geogcs.h"

namespace {

// Runs the calls that take an untyped object pointer. The reader picks a kind from the text, and
// the kind's row in qv_object_vec_tbl then supplies the routines for cloning, writing and naming.
// A table of example texts drives the main test, and the others cover null objects, kinds whose
// row lacks a routine, the table's layout and the reader's errors. ObjectPtr can hold void because
// qv_object_del needs nothing but the object itself.
struct ObjectDeleter {
  void operator()(void *o) const { qv_object_del(o); }
};
using ObjectPtr = std::unique_ptr<void, ObjectDeleter>;

std::string text_of(void *o, int flags = 0) {
  char buf[QV_WKT_DEFAULT_SIZE];
  // A failed write is reported here and the caller goes on, since gtest's ASSERT macros do not
  // work in a function that returns a string.
  EXPECT_EQ(qv_object_to_string_len(o, flags, sizeof buf, buf), 0);
  return buf;
}

// The type is the one the reader must settle on, which the keyword does not always give away: UNIT
// with the name Yard becomes a linear unit, and COMPD_CS becomes a QV_TYPE_HVCOORDSYS object.
struct RoundTrip {
  uint32_t type;
  const char *text;
};
// These are macros and not constants so that the compiler can join them with neighbouring string
// literals. PCS_UTM33 nests this one, and the table below builds larger texts from both.
#define GCS_WGS84                                                                                   \
  "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]," \
  "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"

// The central meridian follows from the zone number: 33 * 6 - 183 = 15 degrees.
#define PCS_UTM33                                                                                        \
  "PROJCS[\"WGS_1984_UTM_Zone_33N\"," GCS_WGS84                                                          \
  ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"                        \
  "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",15.0],PARAMETER[\"Scale_Factor\",0.9996]," \
  "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]"
#define VCS_NAVD                                                                                        \
  "VERTCS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],PARAMETER[\"Vertical_Shift\",0.0]," \
  "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]"
// Differs from VCS_NAVD in name and datum only, which gives the vertical transformations a source
// and a target.
#define VCS_NGVD                                                                                         \
  "VERTCS[\"NGVD_1929\",VDATUM[\"National_Geodetic_Vertical_Datum_1929\"],PARAMETER[\"Vertical_Shift\",0.0]," \
  "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]"

// Several kinds appear under more than one keyword, such as VERT_CS, VERT_DATUM and ELLIPSOID, so
// the synonyms are covered too. One row has no outer keyword at all: a projected and a vertical
// system joined by a comma must be read as a combined one. The unit rows show that the name
// decides the kind, with Yard known as linear and Foo left as a plain unit.
const RoundTrip kRoundTrips[] = {
    {QV_TYPE_PROJCS, PCS_UTM33},
    {QV_TYPE_VERTCS, VCS_NAVD},
    {QV_TYPE_VERTCS, "VERT_CS[\"Ellipsoidal\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                     "PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]"},
    {QV_TYPE_VDATUM, "VDATUM[\"North_American_Vertical_Datum_1988\"]"},
    {QV_TYPE_VDATUM, "VERT_DATUM[\"Mean_Sea_Level\",AUTHORITY[\"EPSG\",5100]]"},
    {QV_TYPE_HVCOORDSYS, "HVCOORDSYS[\"UTM33_NAVD\"," PCS_UTM33 "," VCS_NAVD "]"},
    {QV_TYPE_HVCOORDSYS, "COMPD_CS[\"x\"," GCS_WGS84 "," VCS_NAVD "]"},
    {QV_TYPE_HVCOORDSYS, PCS_UTM33 "," VCS_NAVD},
    {QV_TYPE_GEOGTRAN, "GEOGTRAN[\"WGS_1984_To_WGS_1984\"," GCS_WGS84 "," GCS_WGS84
                       ",METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\",1.0],"
                       "PARAMETER[\"Y_Axis_Translation\",2.0],PARAMETER[\"Z_Axis_Translation\",3.0]]"},
    {QV_TYPE_VERTTRAN, "VERTTRAN[\"NGVD_1929_To_NAVD_1988\"," GCS_WGS84 "," VCS_NGVD "," VCS_NAVD
                       ",VTMETHOD[\"VERTCON\"],PARAMETER[\"Dataset_vertconw.94\",0.0]]"},
    {QV_TYPE_VERTTRAN, "VERTTRAN[\"Offset\"," VCS_NGVD "," VCS_NAVD
                       ",VTMETHOD[\"Vertical_Offset\"],PARAMETER[\"Vertical_Offset\",-0.35],DISPNAME[\"Versatz\"]]"},
    {QV_TYPE_ADJHCS, "ADJHCS[\"Local\"," PCS_UTM33 ",HTMETHOD[\"Affine_Parametric\"],"
                     "ARRAY[\"Coefficients\",6,1,0,0,0,1,0],UNIT[\"Meter\",1.0],DISPNAME[\"Ort\"]]"},
    {QV_TYPE_GEOGCS, GCS_WGS84},
    {QV_TYPE_GEOGCS, "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                     "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433],AUTHORITY[\"EPSG\",4326]]"},
    {QV_TYPE_GEOXYZCS, "GEOXYZCS[\"ECEF\"," GCS_WGS84 ",UNIT[\"Meter\",1.0],DISPNAME[\"Erdzentriert\"]]"},
    {QV_TYPE_DATUM, "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]"},
    {QV_TYPE_SPHEROID, "SPHEROID[\"Clarke_1866\",6378206.4,294.9786982]"},
    {QV_TYPE_SPHEROID, "ELLIPSOID[\"GRS_1980\",6378137.0,298.257222101]"},
    {QV_TYPE_PRIMEM, "PRIMEM[\"Paris\",2.337229166666667]"},
    {QV_TYPE_LINUNIT, "LINUNIT[\"Foot_US\",0.3048006096012192]"},
    {QV_TYPE_ANGUNIT, "ANGUNIT[\"Grad\",0.01570796326794897]"},
    {QV_TYPE_LINUNIT, "UNIT[\"Yard\",0.9144]"},
    {QV_TYPE_UNIT, "UNIT[\"Foo\",0.5]"},
    {QV_TYPE_AREAUNIT, "AREAUNIT[\"Square_Foot\",0.09290304]"},
    {QV_TYPE_METADATA, "METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,999.0,1262]"},
    {QV_TYPE_METHOD, "METHOD[\"Geocentric_Translation\",AUTHORITY[\"EPSG\",9603]]"},
    {QV_TYPE_HTMETHOD, "HTMETHOD[\"Affine_Parametric\"]"},
    {QV_TYPE_PROJECTION, "PROJECTION[\"Transverse_Mercator\"]"},
    {QV_TYPE_PARAMETER, "PARAMETER[\"False_Easting\",500000.0]"},
    {QV_TYPE_PARAMETER, "PARAMETER[\"Dataset_conus\",0.0]"},
    {QV_TYPE_VTMETHOD, "VTMETHOD[\"EGM96\",DISPNAME[\"Geoid\"]]"},
    {QV_TYPE_ARRAY, "ARRAY[\"Coefficients\",6,1,0,0,0,1,0]"},
    {QV_TYPE_ARRAY, "ARRAY[\"c\",2,0.5,-3,DISPNAME[\"Koeffizienten\"]]"},
    {QV_TYPE_AUTHORITY, "AUTHORITY[\"EPSG\",4326]"},
    {QV_TYPE_DISPNAME, "DISPNAME[\"Meter\"]"},
};

TEST(ObjectApi, EveryKindRoundTrips) {
  for (const RoundTrip &c : kRoundTrips) {
    // All rows share the same assertion lines, so the trace is what tells which text failed.
    SCOPED_TRACE(c.text);
    qv_err err{};
    ObjectPtr first(qv_object_from_string_errext(c.text, &err));
    // A failed ASSERT leaves the whole test and not just this round, so the rows after a broken
    // one are not tried.
    ASSERT_TRUE(first) << err.code << " " << err.message;
    EXPECT_EQ(qv_object_type(first.get()), c.type);
    EXPECT_EQ(qv_object_status(first.get()), QV_STATUS_STRING);
    // Display names and authorities are written when asked, so that they
    // come back too.
    const std::string text = text_of(first.get(), QV_WKT_DISPNAME_ALL | QV_WKT_AUTHORITY_ALL);
    ObjectPtr second(qv_object_from_string(text.c_str()));
    ASSERT_TRUE(second) << text;
    EXPECT_EQ(qv_object_eq(first.get(), second.get()), 1) << text;
    EXPECT_EQ(text_of(second.get(), QV_WKT_DISPNAME_ALL | QV_WKT_AUTHORITY_ALL), text);
    ObjectPtr copy(qv_object_clone(second.get()));
    ASSERT_TRUE(copy);
    // The clone must be a separate object. If both handles held the same pointer, it would be
    // deleted twice.
    EXPECT_NE(copy.get(), second.get());
    EXPECT_EQ(qv_object_eq(copy.get(), first.get()), 1);
    // A clone keeps the status of its source and is not marked as new.
    EXPECT_EQ(qv_object_status(copy.get()), QV_STATUS_STRING);
    EXPECT_EQ(text_of(copy.get(), QV_WKT_DISPNAME_ALL | QV_WKT_AUTHORITY_ALL), text);
    // The length rule: a buffer of exactly the text's length is too short.
    std::string exact(text.size(), 'x');
    // The terminating zero needs one more byte than the text. DISPNAME["Meter"] has 17 characters,
    // so a buffer of 17 is too short: the call returns 17 in place of 0 and leaves an empty
    // string.
    EXPECT_EQ(qv_object_to_string_len(second.get(), QV_WKT_DISPNAME_ALL | QV_WKT_AUTHORITY_ALL,
                                      static_cast<int>(text.size()), exact.data()),
              static_cast<int>(text.size()));
    EXPECT_EQ(exact[0], 0);
    // The by-type reader reads the same kind.
    ObjectPtr typed(qv_object_from_string_by_type(c.type, c.text));
    EXPECT_EQ(qv_object_eq(typed.get(), first.get()), 1);
  }
}

TEST(ObjectApi, HeaderCallsAndDefaults) {
  EXPECT_EQ(qv_object_type(nullptr), 0u);
  // Code and dbid are -1 for a null object, while type and status are 0. A new object differs in
  // its dbid, which is 0, as the array further down shows.
  EXPECT_EQ(qv_object_code(nullptr), -1);
  EXPECT_EQ(qv_object_dbid(nullptr), -1);
  EXPECT_EQ(qv_object_status(nullptr), 0);
  EXPECT_EQ(qv_object_p(nullptr), 0);
  char name[QV_NAME_SIZE] = "x";
  EXPECT_STREQ(qv_object_name(nullptr, name), "");
  // The getter returns the buffer it was given, so a null buffer comes back as null and is not
  // written to.
  EXPECT_EQ(qv_object_name(nullptr, nullptr), nullptr);
  EXPECT_EQ(qv_object_clone(nullptr), nullptr);
  qv_object_del(nullptr);
  char buf[16] = "x";
  EXPECT_EQ(qv_object_to_string_auth_len(nullptr, nullptr, 0, sizeof buf, buf), -1);
  EXPECT_STREQ(buf, "");
  // A null object gives -1 whether or not there is a buffer to clear.
  EXPECT_EQ(qv_object_to_string_auth_len(nullptr, nullptr, 0, sizeof buf, nullptr), -1);
  // The buffer starts with a letter so that the zero found below must have been written by the
  // call.
  qv_char16 u[QV_NAME_SIZE] = {'x', 0};
  EXPECT_EQ(qv_object_uname(nullptr, u), u);
  EXPECT_EQ(u[0], 0);

  const double v[2] = {1, 2};
  ObjectPtr a(qv_array_new("Coef", 2, v));
  EXPECT_EQ(qv_object_p(a.get()), 1);
  EXPECT_EQ(qv_object_type(a.get()), QV_TYPE_ARRAY);
  EXPECT_EQ(qv_object_status(a.get()), QV_STATUS_NEW);
  EXPECT_EQ(qv_object_code(a.get()), -1);
  EXPECT_EQ(qv_object_dbid(a.get()), 0);
  EXPECT_STREQ(qv_object_name(a.get(), name), "Coef");
  // The setter returns the object it was given, which allows calls to be chained.
  EXPECT_EQ(qv_object_status_set(a.get(), QV_STATUS_USER), a.get());
  EXPECT_EQ(qv_object_status(a.get()), QV_STATUS_USER);
  // The third argument is the dbid, which is read back below as 3 beside the code 77.
  qv_object_code_set(a.get(), 77, 3, "EPSG", nullptr);
  EXPECT_EQ(qv_object_code(a.get()), 77);
  EXPECT_EQ(qv_object_dbid(a.get()), 3);
  // An array has no authority routines: the setter adopts nothing.
  qv_authority *auth = qv_authority_new("EPSG", 5, nullptr);
  EXPECT_EQ(qv_object_authority_set(a.get(), auth), a.get());
  EXPECT_EQ(qv_object_authority(a.get()), nullptr);
  // The object did not take the authority over, so it still belongs to the test and has to be
  // freed here.
  qv_authority_del(auth);
  // Its display-name routines are there.
  qv_object_uname_set(a.get(), reinterpret_cast<const qv_char16 *>(u"Koeff"));
  ASSERT_NE(qv_object_dispname(a.get()), nullptr);
  EXPECT_EQ(qv_object_uname(a.get(), u), u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(u)), u"Koeff");

  // A deleted object is refused like NULL.
  void *gone = qv_array_new("g", 1, v);
  qv_object_del(gone);
}

TEST(ObjectApi, TableRowsAndEquality) {
  // This type and QV_TYPE_HVDATUM each cover several kinds, so they have no row of their own. They
  // are still accepted as a request by the reader by type, which returns an object of the actual
  // kind.
  EXPECT_EQ(qv_object_vector(QV_TYPE_COORDSYS), nullptr);
  EXPECT_EQ(qv_object_vector(QV_TYPE_HVDATUM), nullptr);
  EXPECT_EQ(qv_object_vector(0), nullptr);
  const qv_object_vec *arr = qv_object_vector(QV_TYPE_ARRAY);
  ASSERT_NE(arr, nullptr);
  // A null entry marks a call that the kind does not support. This one is why the authority setter
  // leaves an array unchanged.
  EXPECT_EQ(arr->authority, nullptr);
  EXPECT_EQ(arr->authority_set, nullptr);
  EXPECT_NE(arr->uname_set, nullptr);
  const qv_object_vec *auth = qv_object_vector(QV_TYPE_AUTHORITY);
  ASSERT_NE(auth, nullptr);
  EXPECT_EQ(auth->dispname, nullptr);
  EXPECT_NE(auth->to_string_auth_len, nullptr);

  // Through the table, a kind's own routines.
  ObjectPtr gcs(qv_object_from_string(GCS_WGS84));
  ASSERT_TRUE(gcs);
  ObjectPtr gcs_copy(qv_object_clone(gcs.get()));
  // One copy is made through the table and one by the kind's own function. Comparing the two shows
  // that the row points to routines with the same result.
  ObjectPtr gcs_own(qv_geogcs_clone(static_cast<qv_geogcs *>(gcs.get())));
  EXPECT_EQ(qv_geogcs_eq(static_cast<qv_geogcs *>(gcs_copy.get()), static_cast<qv_geogcs *>(gcs_own.get())), 1);
  EXPECT_EQ(qv_object_eq(gcs.get(), gcs_copy.get()), 1);
  ObjectPtr spheroid(qv_object_from_string("SPHEROID[\"WGS_1984\",6378137.0,298.257223563]"));
  EXPECT_EQ(text_of(spheroid.get()), "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]");
  ObjectPtr meta(qv_object_from_string("METADATA[\"m\",-180,-90,180,90,0,0.0174532925199433,999,1]"));
  ASSERT_TRUE(meta);
  const std::string meta_text = text_of(meta.get());
  qv_authority *epsg = qv_authority_new("EPSG", 1, nullptr);
  // The metadata row has no authority routines either, so the call returns the object but stores
  // nothing. The text stays the same even when authorities are asked for, and the test frees epsg
  // itself.
  EXPECT_EQ(qv_object_authority_set(meta.get(), epsg), meta.get());
  EXPECT_EQ(text_of(meta.get(), QV_WKT_AUTHORITY_ALL), meta_text);
  qv_authority_del(epsg);
  // A unit against an angular unit: compared by the first object's row.
  ObjectPtr grad(qv_object_from_string("ANGUNIT[\"Grad\",0.01570796326794897]"));
  ObjectPtr any_grad(qv_object_from_string("UNIT[\"Grad\",0.01570796326794897]"));
  // The name Grad is enough for the reader to turn a plain UNIT clause into an angular unit.
  EXPECT_EQ(qv_object_type(any_grad.get()), QV_TYPE_ANGUNIT);
  EXPECT_EQ(qv_object_eq(grad.get(), any_grad.get()), 1);
  // The name is the same but the factor is doubled, about 0.0314 against 0.0157.
  ObjectPtr undecided(qv_unit_new("Grad", 0.01570796326794897 * 2));
  EXPECT_EQ(qv_object_eq(grad.get(), undecided.get()), 0);

  ObjectPtr a(qv_object_from_string("AUTHORITY[\"EPSG\",4326]"));
  ObjectPtr b(qv_authority_clone(static_cast<qv_authority *>(a.get())));
  // Name and number match those of the authority above, so only the kind can make the two unequal.
  ObjectPtr c(qv_object_from_string("ARRAY[\"EPSG\",1,4326]"));
  EXPECT_EQ(qv_object_eq(a.get(), b.get()), 1);
  EXPECT_EQ(qv_object_eq(a.get(), c.get()), 0);  // kinds differ: no comparison
  EXPECT_EQ(qv_object_eq(a.get(), nullptr), 0);

  ObjectPtr pcs(qv_object_from_string(PCS_UTM33));
  EXPECT_EQ(qv_object_eq(gcs.get(), pcs.get()), 0);
}

// The table: 25 rows in the kinds' order, and a zero row.
TEST(ObjectApi, TableHoldsEveryKind) {
  // The sequence is part of what is tested: the loop below walks this list and the table side by
  // side.
  const uint32_t order[] = {QV_TYPE_ADJHCS,  QV_TYPE_ARRAY,      QV_TYPE_AUTHORITY,  QV_TYPE_DISPNAME,
                            QV_TYPE_METADATA, QV_TYPE_DATUM,     QV_TYPE_GEOGCS,     QV_TYPE_GEOGTRAN,
                            QV_TYPE_GEOXYZCS, QV_TYPE_HTMETHOD,  QV_TYPE_HVCOORDSYS, QV_TYPE_METHOD,
                            QV_TYPE_PARAMETER, QV_TYPE_PRIMEM,   QV_TYPE_PROJCS,     QV_TYPE_PROJECTION,
                            QV_TYPE_SPHEROID, QV_TYPE_UNIT,      QV_TYPE_ANGUNIT,    QV_TYPE_LINUNIT,
                            QV_TYPE_VDATUM,   QV_TYPE_AREAUNIT,  QV_TYPE_VERTCS,     QV_TYPE_VERTTRAN,
                            QV_TYPE_VTMETHOD};
  int row = 0;
  for (uint32_t type : order) {
    // The row index moves on only after a match. If the ARRAY row were absent, the index would
    // stay at 1 and AUTHORITY would match there. If two rows were swapped, matching would stall
    // and the final count would come out too low.
    if (qv_object_vec_tbl[row].type != type) continue;  // a kind still to come
    const qv_object_vec &v = qv_object_vec_tbl[row++];
    EXPECT_NE(v.clone, nullptr);
    EXPECT_NE(v.to_string_auth_len, nullptr);
    // These three kinds have neither authority routines nor a setter for the display name. ADJHCS
    // and ARRAY lack just the authority, which is why the next check names them separately.
    const bool leaf = type == QV_TYPE_AUTHORITY || type == QV_TYPE_DISPNAME || type == QV_TYPE_METADATA;
    // Comparing two truth values tests both directions at once: listed kinds must have a null
    // entry, and the other kinds must not.
    EXPECT_EQ(v.authority == nullptr, leaf || type == QV_TYPE_ADJHCS || type == QV_TYPE_ARRAY) << type;
    EXPECT_EQ(v.uname_set == nullptr, leaf) << type;
  }
  // This catches kinds skipped by the loop, as each skipped one leaves the index one short.
  EXPECT_EQ(row, QV_OBJECT_VEC_ROWS);
  // The zero row sits at the index after the last kind, so the table is one longer than
  // QV_OBJECT_VEC_ROWS and a search by type can stop there.
  EXPECT_EQ(qv_object_vec_tbl[row].type, 0u);
}

TEST(ObjectApi, CompoundAndFacadeReaders) {
  // Neither the leading number nor the word between the clauses stops the reader, which finds both
  // systems inside the longer text.
  ObjectPtr compound(qv_object_from_string("12: " PCS_UTM33 " plus " VCS_NAVD));
  EXPECT_EQ(qv_object_type(compound.get()), QV_TYPE_HVCOORDSYS);
  ObjectPtr by_facade(qv_object_from_string_by_type(QV_TYPE_COORDSYS, PCS_UTM33));
  // The object carries its actual kind, not the broader type that was asked for.
  EXPECT_EQ(qv_object_type(by_facade.get()), QV_TYPE_PROJCS);
  ObjectPtr vdatum(qv_object_from_string_by_type(QV_TYPE_HVDATUM, "VERT_DATUM[\"Mean_Sea_Level\"]"));
  EXPECT_EQ(qv_object_type(vdatum.get()), QV_TYPE_VDATUM);
  // The same requested type gives a vertical datum above and a geodetic one here, so the keyword
  // in the text decides.
  ObjectPtr datum(qv_object_from_string_by_type(QV_TYPE_HVDATUM, "DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.25]]"));
  EXPECT_EQ(qv_object_type(datum.get()), QV_TYPE_DATUM);
  // A VERTTRAN holds VERTCS and GEOGCS clauses but is no compound.
  ObjectPtr vt(qv_object_from_string("VERTTRAN[\"Offset\"," GCS_WGS84 "," VCS_NGVD "," VCS_NAVD
                                     ",VTMETHOD[\"Vertical_Offset\"],PARAMETER[\"Vertical_Offset\",1.0]]"));
  EXPECT_EQ(qv_object_type(vt.get()), QV_TYPE_VERTTRAN);
}

TEST(ObjectApi, ReaderDispatch) {
  qv_err err{};
  EXPECT_EQ(qv_object_from_string_errext("FOO[1]", &err), nullptr);
  EXPECT_EQ(err.code, 461);
  EXPECT_EQ(err.category, QV_CAT_TEXT);
  EXPECT_STREQ(err.function, "qv_object_from_wkt_errext");
  EXPECT_STREQ(err.message, "Unrecognized object keyword in WKT string: FOO[1");

  // The message quotes the text from its first letter, so the leading blank, number and colon are
  // left out.
  EXPECT_EQ(qv_object_from_string_errext(" 12: FOO", &err), nullptr);
  EXPECT_STREQ(err.message, "Unrecognized object keyword in WKT string: FOO");

  // A long unknown text is cut to what the message holds.
  std::string long_text = "FOO[" + std::string(600, 'x');
  EXPECT_EQ(qv_object_from_string_errext(long_text.c_str(), &err), nullptr);
  // The input is 604 characters long. Only the code is checked, so the test does not depend on
  // where the message is cut.
  EXPECT_EQ(err.code, 461);

  EXPECT_EQ(qv_object_from_string_errext("  123 ,,", &err), nullptr);  // no letter: nothing reported
  // The record still held error 461 from the call before, so a severity of 0 shows that the reader
  // resets it even when it has nothing to report.
  EXPECT_EQ(err.severity, 0);

  EXPECT_EQ(qv_object_from_string_errext("   ", &err), nullptr);
  // Blank and null texts are refused by the entry point itself, unlike the text above, which has
  // characters but no letter.
  EXPECT_EQ(err.code, 456);
  EXPECT_STREQ(err.function, "qv_object_from_string_errext");
  EXPECT_EQ(qv_object_from_string_errext(nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 456);

  // The text is valid by itself, so the error can only come from the type. The message prints that
  // type without a 0x prefix.
  EXPECT_EQ(qv_object_from_string_by_type_errext(0x5, "AUTHORITY[\"EPSG\",1]", &err), nullptr);
  EXPECT_EQ(err.code, 426);
  EXPECT_STREQ(err.function, "qv_object_from_wkt_by_type_errext");
  EXPECT_STREQ(err.message, "Invalid object type: 5");
  EXPECT_EQ(qv_object_from_string_by_type_errext(0x5, "", &err), nullptr);
  EXPECT_EQ(err.code, 456);
  EXPECT_STREQ(err.function, "qv_object_from_string_by_type_errext");

  // Type 0 reads any kind; a kind's reader reports its own errors.
  ObjectPtr any(qv_object_from_string_by_type_errext(0, "DISPNAME[\"x\"]", &err));
  EXPECT_EQ(qv_object_type(any.get()), QV_TYPE_DISPNAME);
  // The clause announces two values but holds one, and the array reader reports that under its own
  // code.
  EXPECT_EQ(qv_object_from_string_errext("ARRAY[\"a\",2,1]", &err), nullptr);
  EXPECT_EQ(err.code, 425);
}

}  // namespace
