// Objects as XML and back: every kind round trips under every layout and
// flag set (each text checked by expat), the choice of element by type,
// the compound wrapping, the vocabulary's errors, and the readers and
// writers of the object family reaching XML.
#include <expat.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "qv_adjhcs.h"
#include "qv_coordsys.h"
#include "qv_datum.h"
#include "qv_factory.h"
#include "qv_authority.h"
#include "qv_generic.h"
#include "qv_geogcs.h"
#include "qv_hvcoordsys.h"
#include "qv_projcs.h"
#include "qv_spheroid.h"
#include "qv_units.h"
#include "qv_util.h"
#include "qv_vertcs.h"
#include "qv_xml.h"

namespace {

// These macros hold bare string literals, so adjacent pieces join at compile time and a whole
// system can be dropped into a larger text, as UTM31 does with GCS_WGS84. None starts or ends with
// a comma: the text around it must supply the separators.
#define GCS_WGS84                                                                                 \
  "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]," \
  "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"
#define GCS_NAD83                                                                                      \
  "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\",6378137.0," \
  "298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"
#define GCS_NAD27                                                                                     \
  "GEOGCS[\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\",SPHEROID[\"Clarke_1866\","     \
  "6378206.4,294.9786982]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"
#define UTM31                                                                                           \
  "PROJCS[\"WGS_1984_UTM_Zone_31N\"," GCS_WGS84                                                         \
  ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"                         \
  "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",3.0],PARAMETER[\"Scale_Factor\"," \
  "0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]"
// NGVD and NAVD differ only in name and vertical datum. The VERTTRAN sample uses them as its
// source and target.
#define NGVD                                                                                        \
  "VERTCS[\"NGVD_1929\",VDATUM[\"National_Geodetic_Vertical_Datum_1929\"],PARAMETER[\"Vertical_" \
  "Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]"
#define NAVD                                                                                        \
  "VERTCS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],PARAMETER[\"Vertical_"     \
  "Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]"
#define METADATA_WORLD "METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,12.5,1262]"

// One deleter serves every kind of object, because qv_object_del takes an untyped pointer. Code
// that needs a concrete type casts the result of get(), while ownership stays with the Object.
struct ObjectFree {
  void operator()(void *o) const { qv_object_del(o); }
};
using Object = std::unique_ptr<void, ObjectFree>;

// The type is the one asked of the by-type readers; it is cast to int for the XML reader, whose
// parameter is signed. Tests compare against the type of the object actually read, not against
// this field.
struct Sample {
  uint32_t type;
  const char *wkt;
};

// One text of every kind the converters know, with display names,
// authorities and metadata where the kind holds them.
const Sample kSamples[] = {
    {QV_TYPE_GEOGCS, "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563,"
                     "AUTHORITY[\"EPSG\",7030]],AUTHORITY[\"EPSG\",6326]],PRIMEM[\"Greenwich\",0.0],"
                     "UNIT[\"Degree\",0.0174532925199433]," METADATA_WORLD ",DISPNAME[\"Welt & <Erde>\"],"
                     "AUTHORITY[\"EPSG\",4326]]"},
    {QV_TYPE_PROJCS, UTM31},
    {QV_TYPE_GEOXYZCS, "GEOXYZCS[\"ECEF\"," GCS_WGS84 ",UNIT[\"Meter\",1.0],AUTHORITY[\"EPSG\",4978]]"},
    {QV_TYPE_VERTCS, NAVD},
    {QV_TYPE_VERTCS, "VERTCS[\"WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                     "PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]"},
    {QV_TYPE_HVCOORDSYS, "HVCOORDSYS[\"UTM_NAVD\"," UTM31 "," NAVD "]"},
    {QV_TYPE_DATUM, "DATUM[\"D_Sphere\",SPHEROID[\"Sphere\",6371000.0,0.0],DISPNAME[\"Kugel\"]]"},
    {QV_TYPE_VDATUM, "VDATUM[\"North_American_Vertical_Datum_1988\",AUTHORITY[\"EPSG\",5103]]"},
    {QV_TYPE_GEOGTRAN, "GEOGTRAN[\"NAD_1927_To_NAD_1983\"," GCS_NAD27 "," GCS_NAD83
                       ",METHOD[\"NADCON\"],PARAMETER[\"Dataset_conus\",0.0]]"},
    {QV_TYPE_VERTTRAN, "VERTTRAN[\"NGVD_1929_To_NAVD_1988_VERTCON_W\"," GCS_NAD83 "," NGVD "," NAVD
                       ",VTMETHOD[\"VERTCON\"],PARAMETER[\"Dataset_vertconw.94\",0.0]]"},
    {QV_TYPE_ADJHCS, "ADJHCS[\"Local_Grid\"," UTM31 ",HTMETHOD[\"Affine_Parametric\"],"
                     "ARRAY[\"Coefficients\",6,1.0,0.0,0.0,0.0,1.0,0.0],UNIT[\"Meter\",1.0],DISPNAME[\"Gitter\"]]"},
    {QV_TYPE_SPHEROID, "SPHEROID[\"GRS_1980\",6378137.0,298.257222101,AUTHORITY[\"EPSG\",7019]]"},
    {QV_TYPE_PRIMEM, "PRIMEM[\"Paris\",2.337229166666667,DISPNAME[\"Paris\"]]"},
    {QV_TYPE_PARAMETER, "PARAMETER[\"False_Easting\",500000.0]"},
    {QV_TYPE_PROJECTION, "PROJECTION[\"Lambert_Conformal_Conic\"]"},
    {QV_TYPE_METHOD, "METHOD[\"Geocentric_Translation\"]"},
    {QV_TYPE_HTMETHOD, "HTMETHOD[\"Affine_Parametric\"]"},
    {QV_TYPE_VTMETHOD, "VTMETHOD[\"VERTCON\"]"},
    {QV_TYPE_ANGUNIT, "ANGUNIT[\"Grad\",0.01570796326794897]"},
    {QV_TYPE_LINUNIT, "LINUNIT[\"Foot_US\",0.3048006096012192,AUTHORITY[\"EPSG\",9003]]"},
    {QV_TYPE_AREAUNIT, "AREAUNIT[\"Square_Foot\",0.09290304]"},
    {QV_TYPE_UNIT, "UNIT[\"Meter\",1.0]"},
    {QV_TYPE_ARRAY, "ARRAY[\"Coefficients\",3,1.5,-2.25,1e-7]"},
    {QV_TYPE_AUTHORITY, "AUTHORITY[\"EPSG\",4326]"},
    {QV_TYPE_DISPNAME, "DISPNAME[\"Gau\xc3\x9f-Kr\xc3\xbcger\"]"},
    {QV_TYPE_METADATA, "METADATA[\"Europe\",-10.0,35.0,30.0,70.0,0.0,0.0174532925199433,2.0,1298,"
                       "AUTHORITY[\"EPSG\",1298]]"},
};

// A text that cannot be read is recorded as a failure and yields an empty Object, so callers test
// the result and move on to the next sample. EXPECT is used because gtest's fatal ASSERT needs a
// function returning void.
Object sample(const Sample &s) {
  qv_err err{};
  Object o(qv_object_from_string_auth_by_type_errext(s.type, s.wkt, nullptr, &err));
  EXPECT_TRUE(o) << s.wkt << ": " << err.message;
  return o;
}

// Judges the text with expat alone, independent of the library's own reader. The final argument 1
// marks the end of the document, so a text cut off before its root closes fails too. The error
// code has to be fetched before the parser is freed, and why is written only on failure.
bool well_formed(const std::string &text, std::string &why) {
  XML_Parser p = XML_ParserCreate(nullptr);
  bool ok = XML_Parse(p, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  if (!ok) why = XML_ErrorString(XML_GetErrorCode(p));
  XML_ParserFree(p);
  return ok;
}

// Writes in two passes. The one-byte probe cannot hold any text, so the writer returns the length
// needed, without the terminator, and leaves an empty string; the second call gets that length
// plus one and must return 0. For the text <LINUNIT name="Foot" factor="0.3048"/> the probe gives
// 38 and the buffer has 39 bytes. Every text the tests obtain here is also checked for
// well-formedness.
std::string xml_of(void *o, int flags, const char *authority = nullptr) {
  char probe[1];
  int need = qv_xml_object_to_buf(o, authority, flags, sizeof probe, probe);
  EXPECT_GT(need, 0);
  EXPECT_STREQ(probe, "");
  std::vector<char> buf(static_cast<size_t>(need) + 1);
  EXPECT_EQ(qv_xml_object_to_buf(o, authority, flags, need + 1, buf.data()), 0);
  std::string text(buf.data());
  EXPECT_EQ(static_cast<int>(text.size()), need);
  std::string why;
  EXPECT_TRUE(well_formed(text, why)) << why << "\n" << text;
  return text;
}

// Counts occurrences by restarting one character past each hit, so overlapping matches count too.
// Searching for "<AUTHORITY" counts elements once each, because a closing tag begins with "</".
int count(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(XmlObjects, EveryKindRoundTripsUnderEveryFlagSet) {
  // Bits 1 and 2 choose authorities, 0x10 display names, 0x40 unit texts, and 0x80 keeps names as
  // they are. Only 0x100 and 0x200 bring line breaks, which the check against 0x300 at the end of
  // the loop relies on: the last entry is 0x162, and 0x162 & 0x300 is 0x100, so a newline is
  // expected there.
  const int flag_sets[] = {0, 0x01, 0x02, 0x03, 0x10, 0x20, 0x30, 0x40, 0x80, 0x100, 0x200, 0x22 | 0x40 | 0x100};
  for (const Sample &s : kSamples) {
    Object o = sample(s);
    if (!o) continue;
    for (int flags : flag_sets) {
      std::string text = xml_of(o.get(), flags);
      qv_err err{};
      // Every flag set must read back, including those that leave out authorities, display names
      // or unit texts; equality is therefore expected even where the text carries less than the
      // object does.
      Object back(qv_xml_buf_to_object(static_cast<int>(s.type), text.c_str(), 0, &err));
      ASSERT_TRUE(back) << std::hex << flags << " " << text << "\n" << err.code << " " << err.message;
      // The reference is what the WKT reader produced, so both readers must settle on the same
      // concrete type for the same requested one.
      EXPECT_EQ(qv_object_type(back.get()), qv_object_type(o.get())) << text;
      EXPECT_EQ(qv_object_eq(o.get(), back.get()), 1) << text;
      // Any kind (type 0) finds the same object.
      Object any(qv_xml_buf_to_object(0, text.c_str(), 0, &err));
      EXPECT_EQ(qv_object_eq(o.get(), any.get()), 1) << text;
      // The writer's layout only adds blanks: the texts read back alike.
      EXPECT_EQ(text.find('\n') != std::string::npos, (flags & 0x300) != 0) << text;
    }
  }
}

// The object family itself writes and reads XML.
TEST(XmlObjects, FamilyReadersAndWritersReachXml) {
  for (const Sample &s : kSamples) {
    Object o = sample(s);
    if (!o) continue;
    char buf[8192];
    // QV_WKT_XML turns the ordinary string writer into an XML writer, and the remaining bits are
    // passed along as XML flags. A return of 0 means the text fitted into the buffer.
    ASSERT_EQ(qv_object_to_string_auth_len(o.get(), nullptr, QV_WKT_XML | 0x22, sizeof buf, buf), 0);
    ASSERT_EQ(buf[0], '<') << s.wkt;
    qv_err err{};
    // Nothing tells the string readers which format they are given: they have to recognise XML
    // from the text itself, both with a wanted type and, below, without one.
    Object back(qv_object_from_string_auth_by_type_errext(s.type, buf, nullptr, &err));
    ASSERT_TRUE(back) << buf << ": " << err.message;
    EXPECT_EQ(qv_object_eq(o.get(), back.get()), 1) << buf;
    Object any(qv_object_from_string_errext(buf, &err));
    EXPECT_EQ(qv_object_eq(o.get(), any.get()), 1) << buf;
  }
  // From here on the objects are plain pointers, each released by the delete function of its own
  // type. The text in this buf feeds three readers and is measured again further down, so it must
  // stay untouched until then.
  qv_geogcs *gcs = qv_geogcs_from_string(GCS_WGS84);
  char buf[4096];
  ASSERT_EQ(qv_geogcs_to_string_len(gcs, QV_WKT_XML, sizeof buf, buf), 0);
  qv_geogcs *back = qv_geogcs_from_string(buf);
  EXPECT_EQ(qv_geogcs_eq(gcs, back), 1);
  qv_coordsys *cs = qv_coordsys_from_string(buf);
  // A geographic system can be viewed as a general coordinate system, so the handle is cast rather
  // than converted. The general reader must arrive at the same object as the specific one.
  EXPECT_EQ(qv_coordsys_eq(cs, reinterpret_cast<qv_coordsys *>(gcs)), 1);
  qv_hvcoordsys *hv = qv_hvcoordsys_from_string(buf);  // wrapped as a compound
  ASSERT_TRUE(hv);
  // The inner system is borrowed from the compound: it is compared before hv is deleted and is not
  // deleted on its own.
  EXPECT_EQ(qv_coordsys_eq(qv_hvcoordsys_coordsys(hv), cs), 1);
  qv_hvcoordsys_del(hv);
  qv_coordsys_del(cs);
  qv_geogcs_del(back);
  // The writer's length rule: too short gives the length and an empty text.
  char tiny[8] = "zzzzzzz";
  // tiny is filled beforehand so that an empty string afterwards proves the writer put the
  // terminator there itself. The length returned must match the full text still held in buf.
  int need = qv_geogcs_to_string_len(gcs, QV_WKT_XML, sizeof tiny, tiny);
  EXPECT_EQ(need, static_cast<int>(std::strlen(buf)));
  EXPECT_STREQ(tiny, "");
  qv_geogcs_del(gcs);
  // The same text goes through two readers, so the differing names can only come from the reader.
  // The untyped pointer lets one variable hold both results, and the first object is deleted
  // before the second replaces it.
  void *datum = static_cast<void *>(qv_hvdatum_from_string(
      "<DATUM name=\"D_Hong_Kong_1963\"><SPHEROID name=\"International_1924\" axis=\"6378388\" flattening=\"297\"/>"
      "</DATUM>"));
  ASSERT_TRUE(datum);
  char name[QV_NAME_SIZE];
  EXPECT_STREQ(qv_object_name(datum, name), "D_Hong_Kong_1963");  // the facade keeps what it read
  qv_object_del(datum);
  datum = qv_datum_from_string(
      "<DATUM name=\"D_Hong_Kong_1963\"><SPHEROID name=\"International_1924\" axis=\"6378388\" flattening=\"297\"/>"
      "</DATUM>");
  EXPECT_STREQ(qv_object_name(datum, name), "D_Hong_Kong_1963_67");  // the datum reader's special case
  qv_object_del(datum);
}

// Clears err first, so that a code or message left by an earlier case cannot satisfy a later
// check. The pointer returned is owned by the caller, who wraps it in an Object unless null is
// expected.
void *read(int type, const std::string &text, qv_err &err) {
  err = qv_err{};
  return qv_xml_buf_to_object(type, text.c_str(), 0, &err);
}

// The text is written with flags 0, so it carries neither authorities nor display names; what the
// tests find in it comes from the elements and their names alone.
std::string projcs_xml() {
  Object o(qv_object_from_string(UTM31));
  return xml_of(o.get(), 0);
}

TEST(XmlObjects, WantedTypeChoosesTheElement) {
  qv_err err{};
  const std::string kProjcsXml = projcs_xml();
  struct Case {
    int type;
    uint32_t got;
    const char *name;
  };
  // All rows read the same PROJCS text. If the wanted type is not the root's, the reader searches
  // inside: 0x800 finds the spheroid under the system and its datum, and 0x8000 returns the first
  // of the five parameters. Type 3 combines bits 1 and 2 and takes the outer PROJCS, not the
  // geographic system within.
  const Case cases[] = {
      // The element's name is a spelling of EPSG 32631: the system takes
      // its name.
      {0, QV_TYPE_PROJCS, "WGS_84_UTM_zone_31N"}, {2, QV_TYPE_PROJCS, "WGS_84_UTM_zone_31N"},
      {3, QV_TYPE_PROJCS, "WGS_84_UTM_zone_31N"}, {1, QV_TYPE_GEOGCS, "GCS_WGS_1984"},
      {0x800, QV_TYPE_SPHEROID, "WGS_1984"},        {0x100, QV_TYPE_LINUNIT, "Meter"},
      {0x8000, QV_TYPE_PARAMETER, "False_Easting"},
  };
  for (const Case &c : cases) {
    Object o(read(c.type, kProjcsXml, err));
    ASSERT_TRUE(o) << c.type << ": " << err.message;
    EXPECT_EQ(qv_object_type(o.get()), c.got);
    char name[QV_NAME_SIZE];
    EXPECT_STREQ(qv_object_name(o.get(), name), c.name);
  }

  // A compound wanted: a system is wrapped, with an empty name.
  Object gcs(qv_object_from_string(GCS_WGS84));
  // 0x10 asks for a compound while the text holds only a geographic system. The inner system must
  // equal the original, and the vertical part must stay null.
  Object hv(read(0x10, xml_of(gcs.get(), 0), err));
  ASSERT_TRUE(hv) << err.message;
  char name[QV_NAME_SIZE];
  EXPECT_STREQ(qv_object_name(hv.get(), name), "");
  EXPECT_EQ(qv_geogcs_eq(static_cast<qv_geogcs *>(gcs.get()),
                         reinterpret_cast<qv_geogcs *>(qv_hvcoordsys_coordsys(static_cast<qv_hvcoordsys *>(hv.get())))),
            1);
  EXPECT_EQ(qv_hvcoordsys_vertcs(static_cast<qv_hvcoordsys *>(hv.get())), nullptr);
  // The mirror case: a lone vertical system is wrapped as well, and lands in the vertical part of
  // the compound.
  Object vert(read(0x10, "<VERTCS name=\"v\"><VDATUM name=\"d\"/><PARAMETER name=\"Vertical_Shift\" value=\"0\"/>"
                         "<PARAMETER name=\"Direction\" value=\"1\"/><LINUNIT name=\"Meter\" factor=\"1\"/></VERTCS>",
                   err));
  ASSERT_TRUE(vert) << err.message;
  EXPECT_TRUE(qv_vertcs_p(qv_hvcoordsys_vertcs(static_cast<qv_hvcoordsys *>(vert.get()))));

  // The function field of an error does not always name a function. For a type mismatch (603) it
  // holds the name of the offending element; for a null or malformed text (601, 602) it holds the
  // reader's name.
  struct Refused {
    int type;
    std::string text;
    int code;
    const char *message;
    const char *function;
  };
  // A wanted type other than 0 is named in parentheses in the message. Masks fail although fitting
  // parts exist: 0x300 is refused on the PROJCS text even though 0x100 found its LINUNIT above. An
  // empty text counts as a null string (601), while blanks reach the parser and give 602. Columns
  // count from zero: in <A><B></A> column 8 is the A of the closing tag.
  const Refused refused[] = {
      {0x10, "<DATUM name=\"d\"><SPHEROID name=\"s\" axis=\"1\" flattening=\"0\"/></DATUM>", 603,
       "Invalid type: DATUM (hvcoordsys)", "DATUM"},
      {3, "<VDATUM name=\"v\"/>", 603, "Invalid type: VDATUM (coordsys)", "VDATUM"},
      {0x60, kProjcsXml, 603, "Invalid type: PROJCS (hvdatum)", "PROJCS"},
      {0x40, kProjcsXml, 603, "Invalid type: PROJCS (vdatum)", "PROJCS"},
      {0x300, kProjcsXml, 603, "Invalid type: PROJCS (unit)", "PROJCS"},  // a mask is sought by its own name
      {0, "<NOTHING/>", 603, "Invalid type: NOTHING", "NOTHING"},
      {0, "<COORDSYS/>", 603, "Invalid type: COORDSYS", "COORDSYS"},
      {0, "", 601, "Null string", "qv_xml_str_to_object"},
      {0, "<A><B></A>", 602, "Invalid string: line 1: col 8: mismatched tag", "qv_xml_str_to_object"},
      {0, "   ", 602, "Invalid string: Empty input stream", "qv_xml_str_to_object"},
  };
  for (const Refused &r : refused) {
    EXPECT_EQ(read(r.type, r.text, err), nullptr) << r.text;
    EXPECT_EQ(err.code, r.code) << r.text;
    EXPECT_EQ(err.severity, QV_SEV_ERROR);
    EXPECT_EQ(err.category, QV_CAT_TEXT);
    EXPECT_STREQ(err.message, r.message) << r.text;
    EXPECT_STREQ(err.function, r.function) << r.text;
  }
  // Called directly, because the helper takes a std::string and cannot pass a null pointer. err
  // still holds 602 from the last row, so finding 601 proves that this call set it.
  EXPECT_EQ(qv_xml_buf_to_object(0, nullptr, 0, &err), nullptr);
  EXPECT_EQ(err.code, 601);
}

TEST(XmlObjects, ElementsMatchInAnyCaseAndOrder) {
  // The whole text is lowered, attribute names and values included, so the read succeeds only if
  // projection and parameter names are matched without regard to case as well. The cast to
  // unsigned char matters because tolower is undefined for negative char values.
  std::string lower = projcs_xml();
  for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Names of objects became lower case too; compare with the same text read as WKT.
  qv_err err{};
  Object a(read(0, lower, err));
  ASSERT_TRUE(a) << err.message;
  EXPECT_EQ(qv_object_type(a.get()), QV_TYPE_PROJCS);
  // Mixed-case tags, with the children in roughly the reverse of the WKT order: display name,
  // unit, prime meridian, datum. Each part has to be found by its name, not by its position.
  Object gcs(read(0, "<GeogCS name=\"g\"><DISPNAME uname=\"G\"/><angunit name=\"Degree\" factor=\"0.0174532925199433\"/>"
                     "<PRIMEM name=\"Greenwich\" longitude=\"0\"/><DATUM name=\"d\"><SPHEROID name=\"s\" axis=\"6378137\" "
                     "flattening=\"298.257223563\"/></DATUM></GeogCS>",
                  err));
  ASSERT_TRUE(gcs) << err.message;
  qv_char16 uname[QV_NAME_SIZE];
  qv_object_uname(gcs.get(), uname);
  EXPECT_EQ(uname[0], 'G');
}

// The vocabulary's errors, each under the element's name attribute.
TEST(XmlObjects, VocabularyErrors) {
  // The fragments below are complete elements, so the cases can repeat, drop or reorder them by
  // joining strings. The lambda lets the temporary object be freed as soon as its text is taken.
  const std::string gcs = [] {
    Object o(qv_object_from_string(GCS_WGS84));
    return xml_of(o.get(), 0);
  }();
  const std::string unit = "<LINUNIT name=\"Meter\" factor=\"1\"/>";
  const std::string tm = "<PROJECTION name=\"Transverse_Mercator\"/>";
  auto parm = [](const char *name, const char *value) {
    return std::string("<PARAMETER name=\"") + name + "\" value=\"" + value + "\"/>";
  };
  // These are the five parameters of UTM31 with the same values. Joined with gcs, tm and unit they
  // make a system that reads without error, so each failing case differs from a good text by its
  // one added element.
  const std::string parms = parm("False_Easting", "500000") + parm("False_Northing", "0") +
                            parm("Central_Meridian", "3") + parm("Scale_Factor", "0.9996") +
                            parm("Latitude_Of_Origin", "0");
  // The fixed name P is what the cases expect in the function field when the fault lies among the
  // children of the system.
  auto projcs = [](const std::string &inner) { return "<PROJCS name=\"P\">" + inner + "</PROJCS>"; };
  // Code 0 means the text must be read. A null message or function is not compared, which suits
  // rows where only the code matters.
  struct Case {
    std::string text;
    int code;
    const char *message;
    const char *function;
  };
  // A surplus child is reported under its parent's name, a missing attribute under the element's
  // own: two systems in P give 406 under "P", a SPHEROID s without axis gives 451 under "s".
  // AUTHORITY has no name attribute, so its errors carry the reading function instead. An array's
  // num_values must equal the number of VALUE elements and cannot be zero: 2 with three values, 17
  // with one, and 0 with none all give 425.
  const Case cases[] = {
      {projcs(gcs + tm + parms + unit), 0, "", ""},
      {projcs("<DISPNAME uname=\"first\"/>" + gcs + tm + parms + unit), 0, "", ""},
      {projcs(gcs + gcs + tm + parms + unit), 406, "Duplicate geographic CS in WKT string", "P"},
      {projcs(gcs + tm + tm + parms + unit), 414, "Duplicate projection in WKT string", "P"},
      {projcs(gcs + tm + parms + unit + unit), 409, "Duplicate linear unit in WKT string", "P"},
      {projcs(gcs + tm + parms + parm("Nonsense", "1") + unit), 604, "Invalid parameter: PARAMETER", "P"},
      {projcs(gcs + tm + parms + parm("False_Easting", "1") + unit), 411,
       "Duplicate parameter in WKT string: PARAMETER", "P"},
      {projcs(gcs + tm + parms + unit + "<DISPNAME uname=\"a\"/><DISPNAME uname=\"b\"/>"), 470,
       "Duplicate display name", "P"},
      {projcs(gcs + tm + parms + unit + "<AUTHORITY authcode=\"1\"/>"), 474, "Missing authority name",
       "qv_xml_xd_to_authority"},
      {"<AUTHORITY/>", 474, "Missing authority name", "qv_xml_xd_to_authority"},
      {"<AUTHORITY authname=\"EPSG\"/>", 473, "Missing authority code", "qv_xml_xd_to_authority"},
      {"<SPHEROID name=\"s\" flattening=\"1\"/>", 451, "Missing semimajor axis in WKT string", "s"},
      {"<SPHEROID name=\"s\" axis=\"1\"/>", 452, "Missing flattening value in WKT string", "s"},
      {"<PRIMEM name=\"p\"/>", 449, "Missing longitude value in WKT string", "p"},
      {"<PARAMETER name=\"False_Easting\"/>", 450, "Missing parameter value in WKT string", "False_Easting"},
      {"<ANGUNIT name=\"u\"/>", 455, "Missing unit conversion factor in WKT string", "u"},
      {"<METADATA name=\"m\" llon=\"1\" slat=\"1\" rlon=\"2\"/>", 471, "Missing extent", "m"},
      {"<ARRAY name=\"a\" num_values=\"2\"><VALUE>1</VALUE><VALUE>2</VALUE><VALUE>3</VALUE></ARRAY>", 425,
       "Num_values in WKT string is != number of values", "a"},
      {"<ARRAY name=\"a\" num_values=\"0\"></ARRAY>", 425, "Num_values in WKT string is != number of values", "a"},
      {"<ARRAY name=\"a\" num_values=\"17\"><VALUE>1</VALUE></ARRAY>", 425,
       "Num_values in WKT string is != number of values", "a"},
      {"<ARRAY name=\"a\"><VALUE>1</VALUE></ARRAY>", 448, "Missing num_values in WKT string", "a"},
      {"<ARRAY name=\"a\" num=\"1\"><value>1</value></ARRAY>", 0, "", ""},  // the older spelling reads
      {"<PROJECTION name=\"No_Such_Projection\"/>", 309, nullptr, nullptr},
      {"<PARAMETER name=\"Nope\" value=\"1\"/>", 308, "Invalid parameter name argument: Nope",
       "qv_xml_xd_to_parameter"},
      {"<PARAMETER name=\"Dataset_../x\" value=\"1\"/>", 308, nullptr, nullptr},
      {"<PARAMETER name=\"Dataset_conus\" value=\"1\"/>", 0, "", ""},
      // Names longer than an object holds are refused, the part's as the whole's.
      {"<PRIMEM name=\"" + std::string(79, 'p') + "\" longitude=\"0\"/>", 0, "", ""},
      {"<PRIMEM name=\"" + std::string(80, 'p') + "\" longitude=\"0\"/>", 354, "Name too long", nullptr},
      {"<GEOGCS name=\"g\"><DATUM name=\"" + std::string(1023, 'd') +
           "\"><SPHEROID name=\"s\" axis=\"1\" flattening=\"0\"/></DATUM><PRIMEM name=\"p\" longitude=\"0\"/>"
           "<ANGUNIT name=\"u\" factor=\"1\"/></GEOGCS>",
       354, "Name too long", nullptr},
      {projcs(gcs + tm + parms + "<PARAMETER name=\"" + std::string(200, 'q') + "\" value=\"1\"/>" + unit), 604,
       "Invalid parameter: PARAMETER", "P"},
      {"<GEOGTRAN name=\"t\">" + gcs + gcs + gcs + "<METHOD name=\"Null\"/></GEOGTRAN>", 406,
       "Duplicate geographic CS in WKT string", "t"},
      {"<HVCOORDSYS name=\"h\">" + gcs + projcs(gcs + tm + parms + unit) + "</HVCOORDSYS>", 404,
       "Duplicate coordsys in WKT string", "h"},
      {"<DATUM name=\"d\"><SPHEROID name=\"s\" axis=\"1\" flattening=\"0\"/><SPHEROID name=\"s\" axis=\"1\" "
       "flattening=\"0\"/></DATUM>",
       415, "Duplicate spheroid in WKT string", "d"},
      {"<PRIMEM name=\"p\" longitude=\"0\"><DISPNAME uname=\"a\"/><DISPNAME uname=\"b\"/><AUTHORITY/></PRIMEM>", 470,
       "Duplicate display name", "p"},  // a leaf stops at the second display name
  };
  // Among the name limits, 79 characters are read and 80 refused. The 1023-character datum name is
  // the longest attribute value the XML reader lets through, so that row reaches the object's own
  // check (354) instead of failing as XML. In the last row the second DISPNAME ends the reading,
  // which is why 470 comes back and not the 474 of the empty AUTHORITY after it.
  for (const Case &c : cases) {
    qv_err err{};
    Object o(read(0, c.text, err));
    if (c.code == 0) {
      EXPECT_TRUE(o) << c.text << ": " << err.message;
      continue;
    }
    EXPECT_FALSE(o) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text << ": " << err.message;
    EXPECT_EQ(err.severity, QV_SEV_ERROR) << c.text;
    if (c.message) {
      EXPECT_STREQ(err.message, c.message) << c.text;
    }
    if (c.function) {
      EXPECT_STREQ(err.function, c.function) << c.text;
    }
  }
  // A null tree gives a null result without raising an error: the fresh err keeps severity 0. An
  // element of the wrong kind does set one.
  qv_err err{};
  EXPECT_EQ(qv_xml_xd_to_coordsys(nullptr, 0, &err), nullptr);
  EXPECT_EQ(err.severity, 0);
  // Built by hand and without children, so the refusal can rest only on the element's name. The
  // failed call does not take the tree over, and the test frees it.
  qv_xd *datum = qv_xd_new_grp("DATUM");
  EXPECT_EQ(qv_xml_xd_to_coordsys(datum, 0, &err), nullptr);
  EXPECT_EQ(err.code, 426);
  EXPECT_STREQ(err.message, "Invalid object type: DATUM");
  qv_xd_free_list(datum);
}

TEST(XmlObjects, FlatteningIsWrittenInverse) {
  // The constructor takes the flattening itself, whereas XML holds its inverse. A sphere has
  // flattening 0 and no finite inverse, so 0 is written for it and must not turn into an infinity.
  Object sphere(qv_spheroid_new("Sphere", 6371000, 0));
  Object grs(qv_spheroid_new("GRS_1980", 6378137, 1 / 298.257222101));
  char msg[QV_VXML_MESSAGE_SIZE];
  // Loads the bare element tree instead of an object, so that the attribute is seen as written,
  // before any reader inverts it.
  qv_xd *tree = qv_vxml_load_buf(xml_of(sphere.get(), 0).c_str(), msg);
  ASSERT_TRUE(tree) << msg;
  EXPECT_EQ(qv_atod(qv_xd_get_attr(tree, "flattening", "x")), 0.0);
  qv_xd_free_list(tree);
  std::string text = xml_of(grs.get(), 0);
  EXPECT_NE(text.find("flattening=\"298.257222101\""), std::string::npos) << text;
  qv_err err{};
  Object back(read(0, text, err));
  // Reading inverts once more: the attribute 298.257222101 becomes a flattening of about
  // 0.00335281. EXPECT_DOUBLE_EQ allows the few last-place units that two divisions can cost.
  EXPECT_DOUBLE_EQ(qv_spheroid_flattening(static_cast<qv_spheroid *>(back.get())), 1 / 298.257222101);
}

TEST(XmlObjects, FlagsChooseAuthoritiesDisplayNamesAndNames) {
  // Row 0 is picked by position: it is the geographic system with authorities on system, datum and
  // spheroid, and one display name. Moving the rows of kSamples breaks the counts below.
  Object gcs(qv_object_from_string(kSamples[0].wkt));
  EXPECT_EQ(count(xml_of(gcs.get(), 0), "<AUTHORITY"), 0);
  // Bit 1 writes only the outermost authority and bit 2 writes one for every part that has it.
  // Together they do not add up: 3 writes none, just like 0.
  EXPECT_EQ(count(xml_of(gcs.get(), 1), "<AUTHORITY"), 1);
  EXPECT_EQ(count(xml_of(gcs.get(), 2), "<AUTHORITY"), 3);  // system, datum, spheroid
  EXPECT_EQ(count(xml_of(gcs.get(), 3), "<AUTHORITY"), 0);
  EXPECT_EQ(count(xml_of(gcs.get(), 0x10), "<DISPNAME"), 1);
  EXPECT_NE(xml_of(gcs.get(), 0x10).find("uname=\"Welt &amp; &lt;Erde&gt;\""), std::string::npos);
  EXPECT_NE(xml_of(gcs.get(), 1).find("authcode=\"4326\""), std::string::npos);
  // The authority's synonym replaces a name unless 0x80 asks for none.
  EXPECT_NE(xml_of(gcs.get(), 0, "Oracle").find("<ANGUNIT name=\"Decimal Degree\""), std::string::npos);
  EXPECT_NE(xml_of(gcs.get(), 0x80, "Oracle").find("<ANGUNIT name=\"Degree\""), std::string::npos);
  // Unit texts only under 0x40.
  Object unit(qv_linunit_ext_utf8_new("Foot", "foot", "feet", "ft", 0.3048));
  // The exact comparison also fixes what is absent: no XML declaration, no line break, and an
  // element without children closes itself.
  EXPECT_EQ(xml_of(unit.get(), 0), "<LINUNIT name=\"Foot\" factor=\"0.3048\"/>");
  EXPECT_EQ(xml_of(unit.get(), 0x40),
            "<LINUNIT name=\"Foot\" display=\"foot\" plural=\"feet\" abbr=\"ft\" factor=\"0.3048\"/>");
  qv_err err{};
  Object back(read(0, xml_of(unit.get(), 0x40), err));
  char text[QV_UNIT_TEXT_SIZE];
  // The plural text travels only in the attribute written under 0x40, so finding it proves that
  // the reader takes these texts back in.
  EXPECT_STREQ(qv_linunit_plural(static_cast<qv_linunit *>(back.get()), text), "feet");

  // An adjusted system passes the flags on unchanged: every part that has a
  // display name writes it.
  Object adj(qv_object_from_string(kSamples[10].wkt));
  // Row 10 is the ADJHCS sample, again chosen by position. It brings one display name of its own,
  // on the adjusted system.
  ASSERT_TRUE(adj);
  qv_char16 g[] = {'G', 0};
  // The accessors return the parts held inside the adjusted system, so naming them changes adj
  // itself. With its own name that makes the three DISPNAME elements expected below.
  qv_object_uname_set(qv_adjhcs_coordsys(static_cast<qv_adjhcs *>(adj.get())), g);
  qv_object_uname_set(qv_adjhcs_array(static_cast<qv_adjhcs *>(adj.get())), g);
  std::string t = xml_of(adj.get(), 0x10);
  EXPECT_EQ(count(t, "<DISPNAME"), 3) << t;
  EXPECT_EQ(count(t, "num_values=\"6\""), 1) << t;
}

// Hostile descriptions reach the XML reader through the coordinate-system
// facade and are refused with a reason.
TEST(XmlObjects, HostileDescriptionsAreRefused) {
  // Each text breaks a different rule: a 40-character element name where 31 is the limit, a run of
  // bare angle brackets, a 5000-character attribute value where 1023 is the limit, and 70 nested
  // elements where 64 is the limit. In the last, replace(0, 0, ...) inserts without overwriting,
  // so the 560 characters of tags (70 times 8) stand in front of the 560 blanks.
  const std::string texts[] = {
      "<" + std::string(40, 'G') + "/>",
      std::string(200, '<'),
      "<GEOGCS name=\"" + std::string(5000, 'x') + "\"/>",
      std::string(70 * 8, ' ').replace(0, 0, [] {
        std::string s;
        for (int i = 0; i < 70; ++i) s += "<GEOGCS>";
        return s;
      }()),
  };
  for (const std::string &t : texts) {
    qv_err err{};
    // The general coordinate-system reader is the entry point here, so the XML reader's refusal
    // has to come through it as a null result with an error set. The failure output is cut to 40
    // characters because the texts run to thousands.
    EXPECT_EQ(qv_coordsys_from_string_errext(t.c_str(), &err), nullptr) << t.substr(0, 40);
    EXPECT_EQ(err.severity, QV_SEV_ERROR) << t.substr(0, 40);
  }
}

TEST(XmlObjects, WritingRefusesWhatIsNoObject) {
  // The buffer starts non-empty, so the empty string after the first call shows that the writer
  // clears it even when it refuses.
  char buf[64] = "x";
  EXPECT_EQ(qv_xml_object_to_buf(nullptr, nullptr, 0, sizeof buf, buf), -1);
  EXPECT_STREQ(buf, "");
  // Handles are untyped pointers, so a plain char array compiles as an object; the writer must
  // answer -1 and not produce a text.
  EXPECT_EQ(qv_xml_object_to_buf(buf, nullptr, 0, sizeof buf, buf), -1);
  Object gcs(qv_object_from_string(GCS_WGS84));
  EXPECT_EQ(qv_xml_object_to_buf(gcs.get(), nullptr, 0, sizeof buf, nullptr), -1);
  // A geographic system given to the projected-system writer yields null. The type-specific
  // writers neither convert nor fall back to the element that would fit.
  EXPECT_EQ(qv_xml_xd_from_projcs(gcs.get(), nullptr, 0), nullptr);
  EXPECT_EQ(qv_xml_xd_from_coordsys(nullptr, nullptr, 0), nullptr);
}

}  // namespace


namespace {

// Objects of the built-in tables round trip too, and with flag 2 each keeps
// its authority code.
TEST(XmlObjects, BuiltInObjectsRoundTrip) {
  // Here the code does two jobs: it fetches the object from the built-in tables, and it is the
  // authority code the object must still carry after the round trip.
  struct Case {
    uint32_t type;
    int code;
  };
  const Case cases[] = {
      {QV_TYPE_GEOGCS, 4326},   {QV_TYPE_GEOGCS, 4267},   {QV_TYPE_PROJCS, 32631},  {QV_TYPE_PROJCS, 27700},
      {QV_TYPE_PROJCS, 2263},   {QV_TYPE_DATUM, 6326},    {QV_TYPE_SPHEROID, 7030}, {QV_TYPE_PRIMEM, 8903},
      {QV_TYPE_LINUNIT, 9002},  {QV_TYPE_ANGUNIT, 9105},  {QV_TYPE_VERTCS, 5703},   {QV_TYPE_GEOGTRAN, 1241},
      {QV_TYPE_GEOGTRAN, 1188},
  };
  int found = 0;
  for (const Case &c : cases) {
    qv_err err{};
    Object o(qv_factory_by_type_errext(c.type, c.code, &err));
    // A code the factory does not deliver is skipped rather than failed; the count of those found
    // guards the test at the end.
    if (!o) continue;
    ++found;
    // Both sets contain bit 2, without which no authority would be written and the code check
    // below would have nothing to find. The second, 0x262, adds unit texts and a layout with line
    // breaks.
    for (int flags : {0x02, 0x22 | 0x40 | 0x200}) {
      std::string text = xml_of(o.get(), flags);
      Object back(qv_xml_buf_to_object(static_cast<int>(c.type), text.c_str(), 0, &err));
      ASSERT_TRUE(back) << c.code << ": " << err.message << "\n" << text;
      EXPECT_EQ(qv_object_eq(o.get(), back.get()), 1) << text;
      EXPECT_EQ(qv_authority_authcode(qv_object_authority(back.get())), c.code) << text;
    }
  }
  // Of the 13 cases at most three may be skipped. Without this bound the test would pass even if
  // the factory delivered nothing.
  EXPECT_GE(found, 10);
}

}  // namespace
