// Geographic transformations: construction and its checks, lazily loaded
// constants with their status, the GEOGTRAN clause, equality and clone; and
// the constants container.
#include <gtest/gtest.h>

#include <string>

#include "qv/src/engine/kinds/method_kind.h"
#include "qv_geogtran.h"
#include "qv_memory.h"

namespace {

// Both systems are spelled as the writer prints numbers, with 0.0 rather than 0, because
// ReadWrittenAndReadBack compares the written clause with this text character by character.
const char *kNad27 =
    "GEOGCS[\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\",SPHEROID[\"Clarke_1866\","
    "6378206.4,"
    "294.9786982]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const char *kNad83 =
    "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
    "6378137.0,"
    "298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// Parameters are pasted in as given, so a non-empty string must bring its own leading comma. An
// empty method leaves the METHOD clause out, and geogcs_count picks how many systems appear: 0 and
// 1 give incomplete clauses, 2 is the valid form, and 3 repeats NAD 1983 to provoke the duplicate
// error.
std::string geogtran_text(const std::string &method, const std::string &parameters,
                          int geogcs_count = 2) {
  std::string t = "GEOGTRAN[\"NAD_1927_To_NAD_1983\"";
  if (geogcs_count > 0) t += std::string(",") + kNad27;
  if (geogcs_count > 1) t += std::string(",") + kNad83;
  if (geogcs_count > 2) t += std::string(",") + kNad83;
  if (!method.empty()) t += ",METHOD[\"" + method + "\"]";
  return t + parameters + "]";
}

// Counts of a test-only grid method's calls.
struct grid_calls {
  int loads = 0;
  int unloads = 0;
  // Kept apart from unloads so that a call with a null container shows up by itself; the tests
  // expect it to stay at 0.
  int unloads_without_container = 0;
  // What test_load returns, which the library turns into the status: 1 becomes loaded, -1 failed,
  // -2 outside the extent, and 7 is kept as 7. The default of -1 makes a load fail unless a test
  // asks for something else.
  int next_result = -1;
  std::string dataset;
} calls;

// Its address is what the tests compare; the value itself plays no part.
int test_data;  // what the test method "loads"

// Stores data in the container just for result 1, so a failing load hands nothing over that would
// need releasing.
int test_load(qv_constants *c, const char *dataset, int, const qv_gcs_extent *) {
  ++calls.loads;
  calls.dataset = dataset;
  if (calls.next_result == 1) qv_constants_data_set(c, &test_data);
  return calls.next_result;
}

// Clears the data pointer without freeing it, since test_data is a static object. The null check
// comes first so that a call without a container is counted instead of being passed on to
// qv_constants_data_set.
void test_unload(qv_constants *c) {
  if (!c) {
    ++calls.unloads_without_container;
    return;
  }
  ++calls.unloads;
  qv_constants_data_set(c, nullptr);
}

// Fills both function slots of the test method. It reports n points done and leaves the
// coordinates alone, which is enough because these tests load constants but transform no points.
int shift(const qv_geogtran *, const qv_spheroid_pair *, const qv_spheroid_pair *, const double *,
          int n, double (*)[2], double *) {
  return n;
}

// Resets the counters on entry, so a test has to set calls.next_result after this call; set
// earlier, it would be back at -1. The systems, method and parameter are created in place and
// belong to the transformation once it is built, so deleting that releases them.
qv_geogtran *grid_transformation(const char *dataset) {
  calls = grid_calls{};
  qv_parameter *p[16] = {};
  // The dataset name travels as the name of a parameter in slot 15, with value 0; the other slots
  // stay null. test_load later receives this name as its dataset argument.
  p[15] = qv_parameter_new(dataset, 0);
  return qv_geogtran_new(
      "grid", qv_geogcs_from_string(kNad27), qv_geogcs_from_string(kNad83),
      qv::method_new_extended("My_Grid", shift, shift, test_load, test_unload, nullptr), p);
}

// Each row spoils one argument and keeps the others usable, so that the code tells which check
// refused: 332 first system, 333 second system, 335 method, 330 parameter array, 347 a parameter
// the method requires.
TEST(Geogtran, ConstructionRefusesBadChildrenAndKeepsThem) {
  qv_geogcs *g1 = qv_geogcs_from_string(kNad27);
  qv_geogcs *g2 = qv_geogcs_from_string(kNad83);
  qv_method *gt = qv_methlist_method_from_name("Geocentric_Translation", nullptr);
  qv_parameter *none[16] = {};
  struct Case {
    qv_geogcs *a, *b;
    qv_method *m;
    qv_parameter **p;
    int code;
  };
  // The casts pass live objects of the wrong kind. The constructor has to recognise them by what
  // the object says it is, because the C++ type no longer tells.
  const Case cases[] = {
      {nullptr, g2, gt, none, 332},
      {g1, reinterpret_cast<qv_geogcs *>(gt), gt, none, 333},
      {g1, g2, reinterpret_cast<qv_method *>(g1), none, 335},
      {g1, g2, gt, nullptr, 330},
      {g1, g2, gt, none, 347},
  };
  for (const Case &c : cases) {
    qv_err err{};
    EXPECT_EQ(qv_geogtran_new_errext("NAD_1927_To_X", c.a, c.b, c.m, c.p, &err), nullptr) << c.code;
    EXPECT_EQ(err.code, c.code);
    EXPECT_EQ(err.severity, QV_SEV_ERROR);
    EXPECT_EQ(err.category, QV_CAT_ARGUMENT);
    // A missing parameter is reported under the name of the transformation, not of the
    // constructor, so that a user can see which definition is incomplete.
    if (c.code == 347) {
      EXPECT_STREQ(err.function, "NAD_1927_To_X");
      EXPECT_STREQ(err.message, "Missing parameter: X_Axis_Translation");
    } else {
      EXPECT_STREQ(err.function, "qv_geogtran_new_errext");
    }
  }
  // Nothing was adopted: the children are still whole and ours.
  EXPECT_EQ(qv_geogcs_p(g1), 1);
  EXPECT_EQ(qv_method_p(gt), 1);
  // These deletions are part of the test: had a refused call adopted or freed a child, this would
  // be a double free.
  qv_geogcs_del(g1);
  qv_geogcs_del(g2);
  qv_method_del(gt);
}

// A method without constants still goes through the load call: the status moves from not loaded to
// none needed and the call reports success. There is no container afterwards, so isconstloaded
// stays 0 while usable gives 1; usable is the question to ask before transforming.
TEST(Geogtran, NullMethodNeedsNoConstants) {
  qv_parameter *none[16] = {};
  qv_geogtran *g =
      qv_geogtran_new("n", qv_geogcs_from_string(kNad27), qv_geogcs_from_string(kNad83),
                      qv_methlist_method_from_name("Null", nullptr), none);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(qv_geogtran_constants_status(g), QV_CONSTANTS_NOT_LOADED);
  EXPECT_EQ(qv_geogtran_load_constants(g), 1);
  EXPECT_EQ(qv_geogtran_constants_status(g), QV_CONSTANTS_NONE_NEEDED);
  EXPECT_EQ(qv_geogtran_constants(g), nullptr);
  EXPECT_EQ(qv_geogtran_isconstloaded(g), 0);
  EXPECT_EQ(qv_geogtran_usable(g), 1);
  qv_geogtran_del(g);
  // A null handle is answered with 0 by these three functions, so callers need no check of their
  // own.
  EXPECT_EQ(qv_geogtran_usable(nullptr), 0);
  EXPECT_EQ(qv_geogtran_load_constants(nullptr), 0);
  EXPECT_EQ(qv_geogtran_constants_status(nullptr), 0);
}

// Walks one transformation through three failures. Each result stays as the status until an unload
// puts it back to not loaded, and only then does the next load reach the method again.
TEST(Geogtran, FailedLoadIsRememberedUntilUnloaded) {
  qv_geogtran *g = grid_transformation("Dataset_conus");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(qv_geogtran_load_constants(g), 0);
  EXPECT_EQ(calls.loads, 1);
  EXPECT_EQ(calls.dataset, "Dataset_conus");
  EXPECT_EQ(qv_geogtran_constants_status(g), QV_CONSTANTS_FAILED);
  EXPECT_EQ(qv_geogtran_load_constants(g), 0);
  EXPECT_EQ(calls.loads, 1);  // not retried
  // After a failure the unload just resets the status. The method's own unload function is not
  // called, as the counters show.
  qv_geogtran_unload_constants(g);
  EXPECT_EQ(calls.unloads + calls.unloads_without_container,
            0);  // nothing held, nothing to release
  EXPECT_EQ(qv_geogtran_constants_status(g), QV_CONSTANTS_NOT_LOADED);
  calls.next_result = -2;
  EXPECT_EQ(qv_geogtran_load_constants(g), 0);
  // The second call to the method happens because of the unload above; without it the remembered
  // failure would have been returned and the count would still be 1.
  EXPECT_EQ(calls.loads, 2);
  EXPECT_EQ(qv_geogtran_constants_status(g), QV_CONSTANTS_OUTSIDE_EXTENT);
  qv_geogtran_unload_constants(g);
  calls.next_result = 7;  // an unexpected result is kept and counts as a failure
  EXPECT_EQ(qv_geogtran_load_constants(g), 0);
  EXPECT_EQ(qv_geogtran_constants_status(g), 7);
  EXPECT_EQ(qv_geogtran_isconstloaded(g), 0);
  qv_geogtran_del(g);
  EXPECT_EQ(calls.unloads + calls.unloads_without_container, 0);
}

TEST(Geogtran, LoadedConstantsAreReleasedOnceAndNeverCloned) {
  qv_geogtran *g = grid_transformation("Dataset_ntv2_0.gsb");
  // Has to follow grid_transformation, which resets the result to -1.
  calls.next_result = 1;
  EXPECT_EQ(qv_geogtran_load_constants_with_extent(g, 0, nullptr), 1);
  EXPECT_EQ(qv_geogtran_constants_status(g), QV_CONSTANTS_LOADED);
  EXPECT_EQ(qv_constants_data(qv_geogtran_constants(g)), &test_data);
  // A second load succeeds from the constants already held, so the method is not called again and
  // loads stays at 1.
  EXPECT_EQ(qv_geogtran_load_constants(g), 1);
  EXPECT_EQ(calls.loads, 1);
  qv_geogtran *c = qv_geogtran_clone(g);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(qv_geogtran_constants_status(c), QV_CONSTANTS_NOT_LOADED);
  EXPECT_EQ(qv_geogtran_constants(c), nullptr);
  // Equality looks at the definition, not at the load state: one side holds constants here and the
  // other does not.
  EXPECT_EQ(qv_geogtran_eq(g, c), 1);
  qv_geogtran_del(c);
  // Deleting the clone must leave the original's constants alone; a shared container would be
  // released here and once more with g.
  EXPECT_EQ(calls.unloads, 0);
  qv_geogtran_del(g);  // unloads first
  EXPECT_EQ(calls.unloads, 1);
  EXPECT_EQ(calls.unloads_without_container, 0);
}

TEST(Geogtran, ReadWrittenAndReadBack) {
  std::string text = geogtran_text(
      "Geocentric_Translation",
      ",PARAMETER[\"X_Axis_Translation\",-8.0],PARAMETER[\"Y_Axis_Translation\",160.0],"
      "PARAMETER[\"Z_Axis_Translation\",176.0]");
  qv_err err{};
  qv_geogtran *g = qv_geogtran_from_string_errext(text.c_str(), &err);
  ASSERT_NE(g, nullptr) << err.message;
  EXPECT_EQ(qv_geogtran_status(g), QV_STATUS_STRING);
  EXPECT_EQ(qv_method_code(qv_geogtran_method(g)), 9603);
  qv_parameter *p[16];
  // Fills the caller's array of 16 with the parameter pointers in slot order. X, Y and Z take
  // slots 0 to 2, so p[1] is the Y translation of 160.0 and p[3] is null.
  qv_geogtran_parameters(g, p);
  EXPECT_EQ(qv_parameter_value(p[1]), 160.0);
  EXPECT_EQ(p[3], nullptr);
  char buf[QV_WKT_DEFAULT_SIZE];
  ASSERT_EQ(qv_geogtran_to_string_len(g, 0, sizeof buf, buf), 0);
  EXPECT_EQ(std::string(buf), text);
  qv_geogtran *again = qv_geogtran_from_string(buf);
  EXPECT_EQ(qv_geogtran_eq(g, again), 1);
  // Parameter order in the text does not matter.
  std::string swapped = geogtran_text(
      "Geocentric_Translation",
      ",PARAMETER[\"Z_Axis_Translation\",176.0],PARAMETER[\"X_Axis_Translation\",-8.0],"
      "PARAMETER[\"Y_Axis_Translation\",160.0]");
  qv_geogtran *other = qv_geogtran_from_string(swapped.c_str());
  EXPECT_EQ(qv_geogtran_eq(g, other), 1);
  // The pointer leads to the transformation's own slots, so changing Z from 176.0 to 177.0 changes
  // other itself and the two stop being equal.
  qv_parameter_value_set(qv_geogtran_parameters_ptr(other)[2], 177.0);
  EXPECT_EQ(qv_geogtran_eq(g, other), 0);
  // Too small a buffer: the length needed, an empty buffer.
  EXPECT_EQ(qv_geogtran_to_string_len(g, 0, static_cast<int>(text.size()), buf),
            static_cast<int>(text.size()));
  EXPECT_STREQ(buf, "");
  for (qv_geogtran *x : {g, again, other}) qv_geogtran_del(x);
}

// The slot follows from the kind of parameter, not from its place in the text: the dataset is the
// first and sole parameter here and still lands in slot 15.
TEST(Geogtran, GridParameterGoesToSlot15) {
  qv_geogtran *g =
      qv_geogtran_from_string(geogtran_text("NADCON", ",PARAMETER[\"Dataset_conus\",0.0]").c_str());
  ASSERT_NE(g, nullptr);
  char name[QV_NAME_SIZE];
  EXPECT_STREQ(qv_parameter_name(qv_geogtran_parameters_ptr(g)[15], name), "Dataset_conus");
  qv_geogtran_del(g);
}

TEST(Geogtran, ClauseErrors) {
  struct Case {
    std::string text;
    int code;
  };
  const std::string translations =
      ",PARAMETER[\"X_Axis_Translation\",1],PARAMETER[\"Y_Axis_Translation\",2],PARAMETER[\"Z_Axis_"
      "Translation\",3]";
  // Similar mistakes have separate codes. A parameter that the method does not take gives 424, an
  // unknown name 423 and a repeated one 411. A third GEOGCS gives 406, a missing second 435 and a
  // missing first 434. No METHOD gives 439, two give 410 and an unregistered one 305. A dataset
  // name with path characters is refused with 308.
  const Case cases[] = {
      {geogtran_text("Geocentric_Translation", translations + ",PARAMETER[\"Scale_Factor\",1]"),
       424},
      {geogtran_text("Geocentric_Translation",
                     translations + ",PARAMETER[\"X_Axis_Translation\",5]"),
       411},
      {geogtran_text("Geocentric_Translation", translations + ",PARAMETER[\"Nonsense\",5]"), 423},
      {geogtran_text("Geocentric_Translation", translations, 3), 406},
      {geogtran_text("Geocentric_Translation", translations, 1), 435},
      {geogtran_text("Geocentric_Translation", translations, 0), 434},
      {geogtran_text("", translations), 439},
      {geogtran_text("Geocentric_Translation", ""), 347},
      {geogtran_text("Unregistered_Method", translations), 305},
      {geogtran_text("Null", ",METHOD[\"Null\"]"), 410},
      {geogtran_text("NADCON", ",PARAMETER[\"Dataset_../../x\",0]"), 308},
      {"GEOGTRAN[]", 459},
      {"GEOGTRAN[\"x\"]", 434},
      {"GEOGCS[\"x\"]", 466},
  };
  for (const Case &c : cases) {
    qv_err err{};
    qv_geogtran *g = qv_geogtran_from_string_errext(c.text.c_str(), &err);
    EXPECT_EQ(g, nullptr) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text << ": " << err.message;
    // Deleting null is harmless, so this line matters when a clause is read against expectation:
    // the object is then freed and the loop goes on.
    qv_geogtran_del(g);
    // Without an error record the reading fails the same way.
    EXPECT_EQ(qv_geogtran_from_string(c.text.c_str()), nullptr) << c.text;
  }
}

TEST(ConstantsContainer, OwnsItsArraysButNotItsData) {
  qv_constants *c = qv_constants_new();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(qv_constants_p(c), 1);
  EXPECT_EQ(qv_constants_p(nullptr), 0);
  EXPECT_EQ(qv_constants_ivals(c), nullptr);
  EXPECT_EQ(qv_constants_data(c), nullptr);
  // The arrays come from the library's allocator because the container frees them itself; memory
  // from new or the stack would not do here.
  int *first = static_cast<int *>(qv_allocate_rtn(2 * sizeof(int)));
  int *second = static_cast<int *>(qv_allocate_rtn(2 * sizeof(int)));
  qv_constants_ivals_set(c, first);
  qv_constants_ivals_set(
      c, second);  // frees the first (a leak or double free shows under the sanitizers)
  EXPECT_EQ(qv_constants_ivals(c), second);
  qv_constants_fvals_set(c, static_cast<float *>(qv_allocate_rtn(sizeof(float))));
  qv_constants_dvals_set(c, static_cast<double *>(qv_allocate_rtn(sizeof(double))));
  // Setting null drops the array held so far, and the getter then gives null.
  qv_constants_dvals_set(c, nullptr);
  EXPECT_EQ(qv_constants_dvals(c), nullptr);
  int data = 5;
  qv_constants_data_set(c, &data);  // a stack object: freeing it would crash
  EXPECT_EQ(qv_constants_data(c), &data);
  qv_constants_del(c);
  qv_constants_del(nullptr);
  // Setters and getters accept a null container and return null.
  EXPECT_EQ(qv_constants_ivals_set(nullptr, nullptr), nullptr);
  EXPECT_EQ(qv_constants_dvals(nullptr), nullptr);
}

}  // namespace
