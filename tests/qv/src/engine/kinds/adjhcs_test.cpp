// Adjusted coordinate systems: construction order of checks, the clause
// with its children, duplicates and missing children, the written form,
// equality and clone.
#include <gtest/gtest.h>

#include <string>

#include "qv_adjhcs.h"
#include "qv_err.h"

namespace {

// Tests an object that joins a coordinate system, a method, a coefficient array and a unit, either
// read from text or built from separate children. The string constants hold valid child clauses,
// adj() wraps a list of them into a full clause, and text_of() writes an object back so that texts
// can be compared. The clause errors come from children left out, doubled or spoiled, the
// constructor errors from null or wrong pointers. AdjPtr frees what a test creates, and a
// unique_ptr does not call its deleter for null, so a failed read needs no extra care.
struct Deleter {
  void operator()(qv_adjhcs *a) const { qv_adjhcs_del(a); }
};
using AdjPtr = std::unique_ptr<qv_adjhcs, Deleter>;

const std::string kGeogcs =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// Built from kGeogcs during dynamic initialisation, which follows the order of definition within
// one source file, so kGeogcs has to stay above it.
const std::string kProjcs = "PROJCS[\"WGS_1984_UTM_Zone_33N\"," + kGeogcs +
                            ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
                            "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",15.0],"
                            "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
                            "UNIT[\"Meter\",1.0]]";
const std::string kMethod = "HTMETHOD[\"Affine_Parametric\"]";
const std::string kArray = "ARRAY[\"Coefficients\",6,1.0,0.0,0.0,0.0,1.0,0.0]";
const std::string kUnit = "UNIT[\"Meter\",1.0]";

std::string adj(const std::string &children) { return "ADJHCS[\"Local_Grid\"," + children + "]"; }

std::string text_of(qv_adjhcs *a, int flags = 0) {
  char buf[QV_WKT_DEFAULT_SIZE];
  // A result of 0 means the whole text fitted. EXPECT is needed here, since ASSERT cannot be used
  // in a function that returns a value.
  EXPECT_EQ(qv_adjhcs_to_string_len(a, flags, sizeof buf, buf), 0);
  return buf;
}

TEST(Adjhcs, ReadsWritesComparesAndClones) {
  const std::string canonical = adj(kProjcs + "," + kMethod + "," + kArray + "," + kUnit);
  qv_err err{};
  // The children come in shuffled order with foreign clauses between them, so the reader has to
  // place them by keyword, not by position.
  AdjPtr a(qv_adjhcs_from_string_errext(
      adj(kArray + ",AUTHORITY[\"EPSG\",1]," + kUnit + "," + kMethod + ",METADATA[\"x\"]," + kProjcs +
          ",DISPNAME[\"Ortsgitter\"]")
          .c_str(),
      &err));
  ASSERT_TRUE(a) << err.message;
  EXPECT_EQ(qv_adjhcs_status(a.get()), QV_STATUS_STRING);
  EXPECT_EQ(text_of(a.get(), QV_WKT_AUTHORITY_HERE), canonical);  // the AUTHORITY child was skipped
  // The display name was kept on reading and is written last, once its flag asks for it.
  EXPECT_EQ(text_of(a.get(), QV_WKT_DISPNAME_HERE), adj(kProjcs + "," + kMethod + "," + kArray + "," + kUnit +
                                                        ",DISPNAME[\"Ortsgitter\"]"));
  EXPECT_EQ(qv_coordsys_type(qv_adjhcs_coordsys(a.get())), QV_TYPE_PROJCS);
  EXPECT_EQ(qv_htmethod_code(qv_adjhcs_htmethod(a.get())), 119624);
  EXPECT_EQ(qv_array_num_values(qv_adjhcs_array(a.get())), 6);

  AdjPtr b(qv_adjhcs_from_string(canonical.c_str()));
  ASSERT_TRUE(b);
  // b was read without a display name and from another child order, and neither counts for
  // equality.
  EXPECT_EQ(qv_adjhcs_eq(a.get(), b.get()), 1);
  AdjPtr c(qv_adjhcs_clone(a.get()));
  ASSERT_TRUE(c);
  EXPECT_EQ(qv_adjhcs_eq(c.get(), b.get()), 1);
  // Checked separately because equality would not notice a clone that lost its display name.
  EXPECT_NE(qv_adjhcs_dispname(c.get()), nullptr);
  EXPECT_EQ(qv_adjhcs_status(c.get()), QV_STATUS_STRING);

  // Differs from a in the last coefficient alone, 5.0 instead of 0.0.
  AdjPtr other(qv_adjhcs_from_string(
      adj(kProjcs + "," + kMethod + ",ARRAY[\"Coefficients\",6,1.0,0.0,0.0,0.0,1.0,5.0]," + kUnit).c_str()));
  EXPECT_EQ(qv_adjhcs_eq(a.get(), other.get()), 0);
}

TEST(Adjhcs, AngularUnit) {
  AdjPtr a(qv_adjhcs_from_string(
      adj(kGeogcs + "," + kMethod + "," + kArray + ",ANGUNIT[\"Degree\",0.0174532925199433]").c_str()));
  ASSERT_TRUE(a);
  // Angular and linear units come through the same getter; the type of the returned object tells
  // them apart.
  EXPECT_EQ(qv_unit_type(qv_adjhcs_unit(a.get())), QV_TYPE_ANGUNIT);
  AdjPtr again(qv_adjhcs_from_string(text_of(a.get()).c_str()));
  ASSERT_TRUE(again);
  EXPECT_EQ(qv_adjhcs_eq(a.get(), again.get()), 1);
}

TEST(Adjhcs, ClauseErrors) {
  const std::string rest = kMethod + "," + kArray + "," + kUnit;
  // Since rest already holds one method, array and unit, putting another child before or after it
  // makes a duplicate: kProjcs, kMethod, rest has two methods and gives 407. PROJCS and GEOGCS
  // compete for one place (404), and so do UNIT, ANGUNIT and LINUNIT (416).
  struct Case {
    std::string text;
    int code;
  } cases[] = {
      {adj(kMethod + "," + kArray + "," + kUnit), 429},
      {adj(kProjcs + "," + kArray + "," + kUnit), 436},
      {adj(kProjcs + "," + kMethod + "," + kUnit), 428},
      {adj(kProjcs + "," + kMethod + "," + kArray), 446},
      {adj(kProjcs + "," + kGeogcs + "," + rest), 404},
      {adj(kProjcs + "," + kMethod + "," + rest), 407},
      {adj(kProjcs + "," + kArray + "," + rest), 402},
      {adj(kProjcs + "," + rest + ",ANGUNIT[\"Degree\",0.0174532925199433]"), 416},
      {adj(kProjcs + "," + rest + ",LINUNIT[\"Foot\",0.3048]"), 416},
      {adj(kProjcs + "," + rest + ",DISPNAME[\"a\"],DISPNAME[\"b\"]"), 470},
      {adj(kProjcs + ",HTMETHOD[\"Polynomial\"]," + kArray + "," + kUnit), 306},
      {"GEOGCS[\"x\"]", 466},
      {"", 456},
  };
  for (const auto &c : cases) {
    qv_err err{};
    EXPECT_EQ(qv_adjhcs_from_string_errext(c.text.c_str(), &err), nullptr) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text << ": " << err.message;
    EXPECT_EQ(qv_adjhcs_from_string(c.text.c_str()), nullptr) << c.text;
  }
}

TEST(Adjhcs, ConstructorChecksInOrder) {
  qv_coordsys *cs = qv_coordsys_from_string(kGeogcs.c_str());
  qv_htmethod *m = qv_htmethod_new("Affine_Parametric", nullptr, nullptr);
  const double v[6] = {1, 0, 0, 0, 1, 0};
  qv_array *arr = qv_array_new("Coefficients", 6, v);
  qv_unit *u = qv_unit_new("Meter", 1.0);
  ASSERT_TRUE(cs && m && arr && u);
  // The codes show which check fails first. With method and array both null the result is 325;
  // once the array is given it is 336, so the array is checked before the method although it
  // follows it in the argument list. The last row passes an array as the unit: the kind of the
  // object is checked, not just null.
  struct Case {
    qv_coordsys *cs;
    qv_htmethod *m;
    qv_array *arr;
    qv_unit *u;
    int code;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, 338},
      {cs, nullptr, nullptr, nullptr, 325},
      {cs, nullptr, arr, nullptr, 336},
      {cs, m, arr, nullptr, 324},
      {cs, m, arr, reinterpret_cast<qv_unit *>(arr), 324},
  };
  for (const auto &c : cases) {
    qv_err err{};
    EXPECT_EQ(qv_adjhcs_new_errext("a", c.cs, c.m, c.arr, c.u, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_STREQ(err.function, "qv_adjhcs_new_errext");
  }
  // From here on the new object owns the four children, so the test must not delete them itself.
  AdjPtr a(qv_adjhcs_new("a", cs, m, arr, u));  // the children were still the caller's
  ASSERT_TRUE(a);
  // The same pointer comes back: the child is taken over, not copied.
  EXPECT_EQ(qv_adjhcs_unit(a.get()), u);
  EXPECT_EQ(qv_adjhcs_dbid(a.get()), 0);
  EXPECT_EQ(qv_adjhcs_unit(nullptr), nullptr);
}

}  // namespace
