// Vertical transformations: construction rules (horizontal CS type, the
// method's parameter check), the clause with parameters placed by slot, the
// written order, equality and clone, and the lazily loaded constants.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "qv_err.h"
#include "qv_verttran.h"

namespace {

// Lets unique_ptr free a transformation through the library, so a test that stops at a failed
// ASSERT does not leak it.
struct Deleter {
  void operator()(qv_verttran *v) const { qv_verttran_del(v); }
};
using VtPtr = std::unique_ptr<qv_verttran, Deleter>;

const std::string kGeogcs =
    "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\",6378137.0,"
    "298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// Has to stand below kGeogcs: objects at namespace scope in one file are initialised in order of
// definition, and this text is built from that one.
const std::string kProjcs = "PROJCS[\"NAD_1983_UTM_Zone_15N\"," + kGeogcs +
                            ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
                            "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-93.0],"
                            "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
                            "UNIT[\"Meter\",1.0]]";
// Numbers are spelled the way the writer gives them, such as 0.0 and 1.0, so that whole texts can
// be compared after a round trip.
const std::string kNgvd =
    "VERTCS[\"NGVD_1929\",VDATUM[\"National_Geodetic_Vertical_Datum_1929\"],PARAMETER[\"Vertical_Shift\",0.0],"
    "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]";
const std::string kNavd =
    "VERTCS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],PARAMETER[\"Vertical_Shift\",0.0],"
    "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]";
// The grid is given in the parameter's name; the value 0.0 carries nothing that these tests rely
// on.
const std::string kVertconParameter = "PARAMETER[\"Dataset_vertconw.94\",0.0]";

// An empty horizontal text leaves that clause out with its comma. The extra text replaces the grid
// parameter, so a case that wants the grid and something more must repeat kVertconParameter.
std::string vertcon(const std::string &horizontal, const std::string &extra = kVertconParameter) {
  std::string t = "VERTTRAN[\"NGVD_1929_To_NAVD_1988_VERTCON_W\",";
  if (!horizontal.empty()) t += horizontal + ",";
  return t + kNgvd + "," + kNavd + ",VTMETHOD[\"VERTCON\"]" + (extra.empty() ? "" : "," + extra) + "]";
}

// Twice the default size, because this clause can hold one horizontal and two vertical systems.
std::string text_of(qv_verttran *v, int flags = 0) {
  char buf[QV_WKT_DEFAULT_SIZE * 2];
  EXPECT_EQ(qv_verttran_to_string_len(v, flags, sizeof buf, buf), 0);
  return buf;
}

std::string name_of(const qv_parameter *p) {
  char b[QV_NAME_SIZE];
  return qv_parameter_name(p, b);
}

TEST(Verttran, ReadsVertconWithItsGrid) {
  qv_err err{};
  VtPtr vt(qv_verttran_from_string_errext(vertcon(kGeogcs).c_str(), &err));
  ASSERT_TRUE(vt) << err.code << " " << err.message;
  EXPECT_EQ(qv_verttran_status(vt.get()), QV_STATUS_STRING);
  qv_parameter **slots = qv_verttran_parameters_ptr(vt.get());
  // Slots are assigned by parameter name and not by position: the only parameter in the text lands
  // in the last slot, 15, and the others stay null.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(slots[i], nullptr) << i;
  EXPECT_EQ(name_of(slots[15]), "Dataset_vertconw.94");
  EXPECT_EQ(qv_coordsys_type(qv_verttran_coordsys(vt.get())), QV_TYPE_GEOGCS);
  char name[QV_NAME_SIZE];
  // Both spellings are EPSG systems' (5702, 5703): the systems take their names.
  EXPECT_STREQ(qv_vertcs_name(qv_verttran_vertcs1(vt.get()), name), "NGVD29_height_ftUS");
  EXPECT_STREQ(qv_vertcs_orig_name(qv_verttran_vertcs1(vt.get()), name), "NGVD_1929");
  EXPECT_STREQ(qv_vertcs_name(qv_verttran_vertcs2(vt.get()), name), "NAVD88_height");
  EXPECT_EQ(qv_vtmethod_code(qv_verttran_vtmethod(vt.get())), 129658);
  // The comparison holds because the writer uses the spelling that was read, NGVD_1929, and not
  // the name the system took.
  EXPECT_EQ(text_of(vt.get()), vertcon(kGeogcs));

  qv_parameter *out[QV_PARM_SLOTS];
  EXPECT_EQ(qv_verttran_parameters(vt.get(), out), vt.get());
  // The copied array holds the same parameter objects, so they still belong to the transformation
  // and must not be freed through out.
  EXPECT_EQ(out[15], slots[15]);
  // Filled with a non-null dummy first, so that the following check shows the slots really being
  // cleared when the transformation is null. The dummy is never followed.
  for (auto &p : out) p = reinterpret_cast<qv_parameter *>(1);
  qv_verttran_parameters(nullptr, out);
  for (auto *p : out) EXPECT_EQ(p, nullptr);
}

// The texts start from a valid clause and then lack, repeat or misplace one part. A second
// horizontal system gives 404 whether or not it is of the same kind, and a second Dataset
// parameter gives 411 even under another name, because both would use the same slot.
TEST(Verttran, ClauseErrors) {
  struct Case {
    std::string text;
    int code;
  } cases[] = {
      {vertcon(kGeogcs, ""), 347},  // VERTCON needs its grid parameter
      {vertcon(""), 338},            // and a geographic CS
      {vertcon(kProjcs), 312},
      {vertcon(kGeogcs + "," + kNgvd), 418},
      {vertcon(kGeogcs, kVertconParameter + ",PARAMETER[\"Direction\",1]"), 424},
      {vertcon(kGeogcs, kVertconParameter + ",PARAMETER[\"Nonsense\",1]"), 423},
      {vertcon(kGeogcs, kVertconParameter + ",PARAMETER[\"Dataset_other\",0]"), 411},
      {vertcon(kGeogcs + "," + kGeogcs), 404},
      {vertcon(kGeogcs + "," + kProjcs), 404},
      {vertcon(kGeogcs, kVertconParameter + ",VTMETHOD[\"EGM96\"]"), 417},
      {vertcon(kGeogcs, kVertconParameter + ",DISPNAME[\"a\"],DISPNAME[\"b\"]"), 470},
      {"VERTTRAN[\"x\"," + kGeogcs + ",VTMETHOD[\"VERTCON\"]," + kVertconParameter + "]", 443},
      {"VERTTRAN[\"x\"," + kGeogcs + "," + kNgvd + ",VTMETHOD[\"VERTCON\"]," + kVertconParameter + "]", 444},
      {"VERTTRAN[\"x\"," + kGeogcs + "," + kNgvd + "," + kNavd + "," + kVertconParameter + "]", 445},
      {"VERTTRAN[\"x\"," + kNgvd + "," + kNavd + ",VTMETHOD[\"Nonsense\"]]", 307},
      {"VERTTRAN[\"x\"," + kNgvd + "," + kNavd + ",VTMETHOD[\"Vertical_Offset\"]]", 347},
      {"VERTCS[\"x\"]", 466},
      {"", 456},
  };
  for (const auto &c : cases) {
    qv_err err{};
    EXPECT_EQ(qv_verttran_from_string_errext(c.text.c_str(), &err), nullptr) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text << ": " << err.message;
    EXPECT_EQ(qv_verttran_from_string(c.text.c_str()), nullptr) << c.text;
  }
  qv_err err{};
  qv_verttran_from_string_errext(vertcon(kProjcs).c_str(), &err);
  EXPECT_STREQ(err.message, "Invalid coordsys type: 1");
  qv_verttran_from_string_errext(vertcon(kGeogcs, kVertconParameter + ",PARAMETER[\"Direction\",1]").c_str(), &err);
  EXPECT_STREQ(err.message, "Parameter in WKT string is not valid for object: Direction");
  qv_verttran_from_string_errext("", &err);
  // An empty text is reported by the outer function, before any clause is looked for.
  EXPECT_STREQ(err.function, "qv_verttran_from_string_errext");
}

TEST(Verttran, OffsetWithoutHorizontalCs) {
  const std::string text = "VERTTRAN[\"Offset\"," + kNgvd + "," + kNavd +
                           ",VTMETHOD[\"Vertical_Offset\"],PARAMETER[\"Vertical_Offset\",-0.35],"
                           "METADATA[\"m\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,999.0,1]]";
  qv_err err{};
  VtPtr vt(qv_verttran_from_string_errext(text.c_str(), &err));
  ASSERT_TRUE(vt) << err.message;
  // The horizontal system is optional for this method, and its absence is shown as null.
  EXPECT_EQ(qv_verttran_coordsys(vt.get()), nullptr);
  EXPECT_NE(qv_verttran_metadata(vt.get()), nullptr);
  EXPECT_EQ(text_of(vt.get()), text);
  // No load routine: nothing to load, and nothing is held.
  EXPECT_EQ(qv_verttran_load_constants(vt.get(), 1), 1);
  EXPECT_EQ(qv_verttran_constants_status(vt.get()), QV_CONSTANTS_NOT_NEEDED);
  EXPECT_EQ(qv_verttran_isconstloaded(vt.get()), 0);
  EXPECT_EQ(qv_verttran_constants(vt.get()), nullptr);

  VtPtr copy(qv_verttran_clone(vt.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(qv_verttran_eq(copy.get(), vt.get()), 1);
  // A clone does not take over the load state: the source has already settled on not needed, the
  // copy starts as not loaded.
  EXPECT_EQ(qv_verttran_constants_status(copy.get()), QV_CONSTANTS_NOT_LOADED);
  EXPECT_EQ(qv_verttran_status(copy.get()), QV_STATUS_STRING);
  // Changes only the copy. Had the two shared their parameters, both would now hold -0.36 and
  // still be equal.
  qv_parameter_value_set(qv_verttran_parameters_ptr(copy.get())[0], -0.36);
  EXPECT_EQ(qv_verttran_eq(copy.get(), vt.get()), 0);
}

// A loader of the test's own under a registry method's name: what it was
// handed, and what it answers.
struct LoadLog {
  int calls = 0, unloads = 0;
  std::string dataset;
  // Starts at a number no test expects, so a loader that was never called cannot pass for one that
  // received 0 or 1.
  int interpolation = -99, in_memory = -99;
  const qv_gcs_extent *extent = nullptr;
  // Returned by logged_load. It must be set after logged_vertcon, which resets the whole log.
  int answer = 1;
  qv_constants *unloaded = nullptr;
} g_log;

// Records its arguments and leaves the constants untouched. Of the extent only the address is
// kept, for comparison.
int logged_load(qv_constants *, const char *dataset, int interpolation, int in_memory, const qv_gcs_extent *extent) {
  ++g_log.calls;
  g_log.dataset = dataset;
  g_log.interpolation = interpolation;
  g_log.in_memory = in_memory;
  g_log.extent = extent;
  return g_log.answer;
}
void logged_unload(qv_constants *c) {
  ++g_log.unloads;
  g_log.unloaded = c;
}
// Fills the two point routines that a method must be given; it converts nothing and returns 0.
int no_points(const qv_verttran *, const qv_spheroid_pair *, double, double, double, double, const double *, int,
              const double (*)[2], double *) {
  return 0;
}

// VERTCON with the test's loader; optionally an Interpolation_Type value.
VtPtr logged_vertcon(const double *interpolation = nullptr) {
  // Using the registry's name brings the method under VERTCON's parameter check, so the grid
  // parameter below is needed for construction to succeed.
  qv_vtmethod *m = qv_vtmethod_new_extended("VERTCON", no_points, no_points, logged_load, logged_unload, nullptr);
  qv_parameter *slots[QV_PARM_SLOTS] = {};
  // Placed by hand into the slots that the text reader would choose, 15 for the grid and 12 for
  // the interpolation type.
  slots[15] = qv_parameter_new("Dataset_vertconw.94", 0.0);
  if (interpolation) slots[12] = qv_parameter_new("Interpolation_Type", *interpolation);
  // Nothing is freed here, because the new transformation owns the systems, the method and the
  // parameters.
  VtPtr vt(qv_verttran_new("vt", qv_coordsys_from_string(kGeogcs.c_str()), qv_vertcs_from_string(kNgvd.c_str()),
                           qv_vertcs_from_string(kNavd.c_str()), m, slots));
  EXPECT_TRUE(vt);
  // Reset last, so that calls made during construction do not count.
  g_log = LoadLog{};
  return vt;
}

TEST(Verttran, LoadingHandsTheGridToTheLoader) {
  VtPtr vt = logged_vertcon();
  qv_gcs_extent box{-100, 30, -90, 40, 0, 0.0174532925199433};
  EXPECT_EQ(qv_verttran_load_constants_with_extent(vt.get(), 1, &box), 1);
  EXPECT_EQ(g_log.calls, 1);
  // The loader receives the whole parameter name, including the prefix "Dataset_".
  EXPECT_EQ(g_log.dataset, "Dataset_vertconw.94");
  // Without an Interpolation_Type parameter the loader gets 0.
  EXPECT_EQ(g_log.interpolation, 0);
  EXPECT_EQ(g_log.in_memory, 1);
  EXPECT_EQ(g_log.extent, &box);
  EXPECT_EQ(qv_verttran_constants_status(vt.get()), QV_CONSTANTS_LOADED);
  ASSERT_EQ(qv_verttran_isconstloaded(vt.get()), 1);
  // Kept so that the pointer given to the unload routine can be compared after the transformation
  // has let go of it.
  qv_constants *held = qv_verttran_constants(vt.get());
  EXPECT_EQ(qv_verttran_load_constants(vt.get(), 0), 1);  // loaded before: no second call
  EXPECT_EQ(g_log.calls, 1);
  EXPECT_EQ(qv_verttran_unload_constants(vt.get()), vt.get());
  EXPECT_EQ(g_log.unloads, 1);
  EXPECT_EQ(g_log.unloaded, held);
  EXPECT_EQ(qv_verttran_constants_status(vt.get()), QV_CONSTANTS_NOT_LOADED);
  EXPECT_EQ(qv_verttran_constants(vt.get()), nullptr);
  // The unload routine is called without constants too.
  qv_verttran_unload_constants(vt.get());
  EXPECT_EQ(g_log.unloads, 2);
  EXPECT_EQ(g_log.unloaded, nullptr);
}

TEST(Verttran, FailedLoadIsNotRetriedUntilUnloaded) {
  // Only 1 counts as loaded. Any other answer makes the load fail, and the status keeps it as it
  // came, even 7.
  for (int answer : {-2, -1, 7}) {
    VtPtr vt = logged_vertcon();
    g_log.answer = answer;
    EXPECT_EQ(qv_verttran_load_constants(vt.get(), 1), 0);
    EXPECT_EQ(qv_verttran_constants_status(vt.get()), answer);
    EXPECT_EQ(qv_verttran_isconstloaded(vt.get()), 0);
    if (answer != 7) {
      // The negative status is remembered, so the second attempt fails without reaching the loader
      // again.
      EXPECT_EQ(qv_verttran_load_constants(vt.get(), 1), 0);
      EXPECT_EQ(g_log.calls, 1);
    }
    qv_verttran_unload_constants(vt.get());
    g_log.answer = 1;
    // Unloading put the status back to not loaded, which is what allows this second call of the
    // loader.
    EXPECT_EQ(qv_verttran_load_constants(vt.get(), 1), 1);
    EXPECT_EQ(g_log.calls, 2);
  }
}

// The double is cut towards zero, 12.9 to 12 and -1.5 to -1. Values beyond the int range must be
// limited before the cast, which is undefined in C++ for them; NaN goes to INT_MAX.
TEST(Verttran, InterpolationTypeIsSaturated) {
  struct Case {
    double value;
    int expected;
  } cases[] = {
      {3.0, 3}, {12.9, 12}, {-1.5, -1}, {1e20, INT_MAX}, {-1e20, INT_MIN}, {std::nan(""), INT_MAX},
  };
  for (const auto &c : cases) {
    VtPtr vt = logged_vertcon(&c.value);
    qv_verttran_load_constants(vt.get(), 0);
    EXPECT_EQ(g_log.interpolation, c.expected) << c.value;
    EXPECT_EQ(g_log.in_memory, 0);
  }
}

TEST(Verttran, ConstructorChecks) {
  qv_vertcs *a = qv_vertcs_from_string(kNgvd.c_str());
  qv_vertcs *b = qv_vertcs_from_string(kNavd.c_str());
  qv_coordsys *gcs = qv_coordsys_from_string(kGeogcs.c_str());
  qv_coordsys *pcs = qv_coordsys_from_string(kProjcs.c_str());
  qv_vtmethod *offset = qv_vtmethlist_vtmethod_from_name("Vertical_Offset", nullptr);
  qv_vtmethod *slope = qv_vtmethlist_vtmethod_from_name("Vertical_Offset_and_Slope", nullptr);
  // A method made this way has code -1, for which no parameter check is known, so it is refused
  // with 351 below.
  qv_vtmethod *mine = qv_vtmethod_new("Mine", no_points, no_points);
  ASSERT_TRUE(a && b && gcs && pcs && offset && slope && mine);
  qv_parameter *slots[QV_PARM_SLOTS] = {};
  slots[0] = qv_parameter_new("Vertical_Offset", 1.0);
  struct Case {
    // The casts in the table put objects of the wrong type here and in the vertical columns; the
    // constructor has to notice from the object itself.
    qv_coordsys *cs;
    qv_vertcs *v1, *v2;
    qv_vtmethod *m;
    // Passes null in place of the slot array, which is an error, unlike an array whose slots are
    // all null.
    bool null_slots;
    int code;
  } cases[] = {
      {reinterpret_cast<qv_coordsys *>(a), a, b, offset, false, 338},
      {nullptr, nullptr, b, offset, false, 341},
      {nullptr, a, reinterpret_cast<qv_vertcs *>(gcs), offset, false, 342},
      {nullptr, a, b, offset, true, 330},
      {nullptr, a, b, nullptr, false, 343},
      {nullptr, a, b, slope, false, 338},
      {pcs, a, b, slope, false, 312},
      {nullptr, a, b, mine, false, 351},  // code -1 has no check
  };
  for (const auto &c : cases) {
    qv_err err{};
    // A refused call must leave its arguments with the caller, since the same systems, methods and
    // slots serve every case and the successful calls after the loop.
    EXPECT_EQ(qv_verttran_new_errext("vt", c.cs, c.v1, c.v2, c.m, c.null_slots ? nullptr : slots, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
  }
  // Code 0 means that the method has no parameter check, so the empty slots below are accepted.
  qv_vtmethod_code_set(mine, 0, 0, nullptr, nullptr);  // code 0: no check
  qv_parameter *none[QV_PARM_SLOTS] = {};
  // Clones go in because the new object becomes their owner, and a and b are still needed for the
  // next one.
  VtPtr own(qv_verttran_new("vt", nullptr, qv_vertcs_clone(a), qv_vertcs_clone(b), mine, none));
  EXPECT_TRUE(own);
  VtPtr ok(qv_verttran_new("vt", pcs, a, b, offset, slots));  // Vertical_Offset takes any horizontal CS
  ASSERT_TRUE(ok);
  EXPECT_EQ(qv_verttran_usable(ok.get()), 1);
  EXPECT_EQ(qv_verttran_usable(nullptr), 0);
  // These two were used only in refused calls, so nobody else owns them; the rest is freed with
  // own and ok.
  qv_coordsys_del(gcs);
  qv_vtmethod_del(slope);
}

}  // namespace
