// Vertical coordinate systems, vertical datums and the datum facade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kinds_test_support.h"
#include "qv_err.h"

namespace {

// The returned pointer owns the system and is empty when reading fails. Without an error record
// the caller learns only that.
vertcs_ptr read(const std::string &text, qv_err *err = nullptr) {
  return vertcs_ptr(qv_vertcs_from_string_errext(text.c_str(), err));
}

// Slot 0 holds Vertical_Shift and slot 1 Direction, whatever their order in the text. The slot
// must be filled: a parameter missing from the text leaves a null pointer there.
double slot_value(qv_vertcs *v, int slot) {
  return qv_parameter_value(qv_vertcs_parameters_ptr(v)[slot]);
}

// Lives outside the test because the message routine is a plain function and cannot capture a
// local variable. Codes are kept in the order in which they were reported.
std::vector<int> reported;
int record_code(void *, const qv_err *err) {
  reported.push_back(err->code);
  return 0;
}

}  // namespace

TEST(Vertcs, ReadsWritesAndComparesWithAVerticalDatum) {
  vertcs_ptr v = read(kVertcsNavd88);
  ASSERT_TRUE(v);
  EXPECT_EQ(qv_vertcs_model(v.get()), QV_VERTCS_MODEL_VDATUM);
  EXPECT_EQ(slot_value(v.get(), 0), 0.0);
  EXPECT_EQ(slot_value(v.get(), 1), 1.0);
  // Equal text alone would not show that the text can be read back, so it is read once more and
  // the two objects are compared.
  EXPECT_EQ(vertcs_text(v.get()), kVertcsNavd88);
  vertcs_ptr again = read(vertcs_text(v.get()));
  ASSERT_TRUE(again);
  EXPECT_EQ(qv_vertcs_eq(v.get(), again.get()), 1);

  std::string vert_datum(kVertcsNavd88);
  // Six is the length of "VDATUM". Both spellings give an equal system, and the writer uses VDATUM
  // for either, so the original text comes back.
  vert_datum.replace(vert_datum.find("VDATUM"), 6, "VERT_DATUM");
  vertcs_ptr w = read(vert_datum);
  ASSERT_TRUE(w);
  EXPECT_EQ(qv_vertcs_eq(v.get(), w.get()), 1);
  EXPECT_EQ(vertcs_text(w.get()), kVertcsNavd88);

  vertcs_ptr copy(qv_vertcs_clone(v.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(qv_vertcs_eq(copy.get(), v.get()), 1);
  // A plain clone keeps the status of its source, unlike the copy in another unit tested below.
  EXPECT_EQ(qv_vertcs_status(copy.get()), QV_STATUS_STRING);
}

TEST(Vertcs, HeightsAboveASpheroid) {
  vertcs_ptr v = read(kVertcsEllipsoidal);
  ASSERT_TRUE(v);
  // The model follows from the datum clause: DATUM with a spheroid gives this one, VDATUM the
  // other. Systems of different models are not equal.
  EXPECT_EQ(qv_vertcs_model(v.get()), QV_VERTCS_MODEL_DATUM);
  EXPECT_EQ(vertcs_text(v.get()), kVertcsEllipsoidal);
  EXPECT_EQ(qv_hvdatum_type(qv_vertcs_hvdatum(v.get())), QV_TYPE_DATUM);
  vertcs_ptr navd = read(kVertcsNavd88);
  EXPECT_EQ(qv_vertcs_eq(v.get(), navd.get()), 0);
}

// The reader searches past the leading projected system for the VERTCS clause. The horizontal
// clause alone has no such keyword and ends with code 466.
TEST(Vertcs, FoundAfterAHorizontalClause) {
  std::string text = std::string(kUtm31) + "," + kVertcsNavd88;
  vertcs_ptr v = read(text);
  ASSERT_TRUE(v);
  char name[QV_NAME_SIZE];
  // "NAVD_1988" is a spelling of EPSG 5703: the system takes its name.
  EXPECT_STREQ(qv_vertcs_name(v.get(), name), "NAVD88_height");
  EXPECT_STREQ(qv_vertcs_orig_name(v.get(), name), "NAVD_1988");
  qv_err err{};
  EXPECT_FALSE(read(kUtm31, &err));
  EXPECT_EQ(err.code, 466);
}

TEST(Vertcs, MissingParametersWarnThroughTheMessageRoutine) {
  // Severities and categories are combined as bits. Both severities are let through, so an
  // unexpected error would also show up in the list.
  qv_msg_setrtn(nullptr, QV_SEV_WARNING | QV_SEV_ERROR, QV_CAT_TEXT | QV_CAT_ARGUMENT, record_code);
  qv_err err{};
  vertcs_ptr v = read("VERTCS[\"v\",VDATUM[\"Local\"],UNIT[\"Meter\",1.0]]", &err);
  ASSERT_TRUE(v);
  // The text leaves out both parameters, and each gives one warning, in this order. The error
  // record stays untouched, so these warnings reach only the message routine.
  EXPECT_EQ(reported, (std::vector<int>{447, 432}));
  EXPECT_EQ(err.severity, 0);
  EXPECT_EQ(qv_vertcs_parameters_ptr(v.get())[0], nullptr);
  EXPECT_EQ(qv_vertcs_parameters_ptr(v.get())[1], nullptr);
}

TEST(Vertcs, ReadingErrors) {
  // Each piece is valid by itself, so every case breaks one rule. Several cases lack
  // Vertical_Shift, but that is only a warning and does not displace the expected error code.
  const std::string vd = "VDATUM[\"Local\"]";
  const std::string d = "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]";
  const std::string unit = "UNIT[\"Meter\",1.0]";
  const std::string dir = "PARAMETER[\"Direction\",1]";
  struct Case {
    const char *what;
    std::string text;
    int code;
  } cases[] = {
      {"projection parameter",
       "VERTCS[\"v\"," + vd + ",PARAMETER[\"False_Easting\",0]," + unit + "]", 424},
      {"unknown parameter", "VERTCS[\"v\"," + vd + ",PARAMETER[\"Tide\",0]," + unit + "]", 423},
      {"two Direction", "VERTCS[\"v\"," + vd + "," + dir + "," + dir + "," + unit + "]", 411},
      {"DATUM and VDATUM", "VERTCS[\"v\"," + d + "," + vd + "," + unit + "]", 408},
      {"no unit", "VERTCS[\"v\"," + vd + "," + dir + ",PARAMETER[\"Vertical_Shift\",0]]", 438},
      {"no datum", "VERTCS[\"v\"," + dir + "," + unit + "]", 437},
      {"two units", "VERTCS[\"v\"," + vd + "," + unit + "," + unit + "]", 409},
  };
  for (const Case &c : cases) {
    qv_err err{};
    EXPECT_FALSE(read(c.text, &err)) << c.what;
    EXPECT_EQ(err.code, c.code) << c.what << ": " << err.message;
    // Reads the same text again with a null record, since the failure paths must not depend on
    // having one.
    EXPECT_FALSE(read(c.text)) << c.what << " without an error record";
  }
}

TEST(Vertcs, CopyInAnotherUnit) {
  vertcs_ptr v = read(
      "VERTCS[\"v\",VDATUM[\"Local\"],PARAMETER[\"Vertical_Shift\",10],PARAMETER[\"Direction\",-1],"
      "UNIT[\"Meter\",1.0],AUTHORITY[\"EPSG\",5703]]");
  ASSERT_TRUE(v);
  linunit_ptr foot(qv_linunit_new("Foot", 0.3048));
  vertcs_ptr c(qv_vertcs_clone_alterunits(v.get(), foot.get()));
  ASSERT_TRUE(c);
  // The shift is a length and is converted, 10 / 0.3048 = 32.808... feet. Direction is only a sign
  // and stays -1.
  EXPECT_DOUBLE_EQ(slot_value(c.get(), 0), 10 / 0.3048);
  EXPECT_EQ(slot_value(c.get(), 1), -1.0);
  // The converted system is no longer the one that EPSG 5703 describes, so code and authority are
  // dropped and the status returns to new.
  EXPECT_EQ(qv_vertcs_code(c.get()), -1);
  EXPECT_EQ(qv_vertcs_authority(c.get()), nullptr);
  EXPECT_EQ(qv_vertcs_status(c.get()), QV_STATUS_NEW);

  // 1.0 + 1e-16 rounds to exactly 1.0, because the next double above 1 is about 2.2e-16 away. Only
  // the name differs from the source's unit, which does not count as a change, so authority,
  // status and shift are kept.
  linunit_ptr metre(qv_linunit_new("Metre", 1.0 + 1e-16));
  vertcs_ptr same(qv_vertcs_clone_alterunits(v.get(), metre.get()));
  ASSERT_TRUE(same);
  ASSERT_TRUE(qv_vertcs_authority(same.get()));
  EXPECT_EQ(qv_authority_authcode(qv_vertcs_authority(same.get())), 5703);
  EXPECT_EQ(qv_vertcs_status(same.get()), QV_STATUS_STRING);
  EXPECT_EQ(slot_value(same.get(), 0), 10.0);
}

TEST(Vertcs, ConstructionChecksItsArguments) {
  qv_parameter *slots[16] = {};
  linunit_ptr unit(qv_linunit_new("Meter", 1.0));
  vdatum_ptr datum(qv_vdatum_new("Local"));
  qv_err err{};
  // A linear unit passed off as a datum. The constructor checks the type held in the object, so
  // the cast does not get through. A refused call takes no ownership, which allows unit and datum
  // to be used again below.
  EXPECT_FALSE(qv_vertcs_new_errext("v", reinterpret_cast<qv_hvdatum *>(unit.get()), slots,
                                    unit.get(), &err));
  EXPECT_EQ(err.code, 337);
  EXPECT_FALSE(qv_vertcs_new_errext("v", reinterpret_cast<qv_hvdatum *>(datum.get()), nullptr,
                                    unit.get(), &err));
  EXPECT_EQ(err.code, 330);
  EXPECT_FALSE(
      qv_vertcs_new_errext("v", reinterpret_cast<qv_hvdatum *>(datum.get()), slots, nullptr, &err));
  EXPECT_EQ(err.code, 323);
  EXPECT_STREQ(err.function, "qv_vertcs_new_errext");
  // On success the system owns datum and unit, hence release(). Empty slots are accepted here, so
  // parameters are not required for construction.
  vertcs_ptr v(
      qv_vertcs_new("v", reinterpret_cast<qv_hvdatum *>(datum.release()), slots, unit.release()));
  ASSERT_TRUE(v);
  EXPECT_EQ(qv_vertcs_model(v.get()), QV_VERTCS_MODEL_VDATUM);
  EXPECT_EQ(qv_vertcs_model(nullptr), -1);
}

TEST(Vdatum, NameRules) {
  qv_err err{};
  EXPECT_FALSE(qv_vdatum_new_errext(nullptr, &err));
  EXPECT_EQ(err.code, 321);
  EXPECT_FALSE(qv_vdatum_new(""));
  std::string long_name(100, 'v');
  vdatum_ptr d(qv_vdatum_new_errext(long_name.c_str(), &err));
  ASSERT_TRUE(d);
  // Code 354 comes with a valid object: the name was cut to 79 characters, whereas a null or empty
  // name is refused.
  EXPECT_EQ(err.code, 354);
  char name[QV_NAME_SIZE];
  EXPECT_EQ(std::string(qv_vdatum_name(d.get(), name)), std::string(79, 'v'));
}

TEST(Vdatum, EitherKeywordAndAMissingBracket) {
  qv_err err{};
  vdatum_ptr d(qv_vdatum_from_string_errext("VDATUM[\"Local\"", &err));
  ASSERT_TRUE(d);  // a warning of the first spelling, not a search for the second
  EXPECT_EQ(err.code, 464);
  vdatum_ptr e(
      qv_vdatum_from_string_errext("VERT_DATUM[\"Local\",AUTHORITY[\"EPSG\",5103]]", &err));
  ASSERT_TRUE(e);
  // Only one of the two carries an authority, so equality does not look at it.
  EXPECT_EQ(qv_vdatum_eq(d.get(), e.get()), 1);
  EXPECT_FALSE(qv_vdatum_from_string_errext("DATUM[\"Local\"]", &err));
  // DATUM is part of both accepted keywords but is not one itself, so keywords must match as a
  // whole.
  EXPECT_EQ(err.code, 466);
  EXPECT_NE(std::string(err.message).find("VERT_DATUM"), std::string::npos) << err.message;
}

TEST(Hvdatum, FacadeReadsAndDispatches) {
  hvdatum_ptr a(qv_hvdatum_from_string("VDATUM[\"Local\"]"));
  hvdatum_ptr b(qv_hvdatum_from_string("VERT_DATUM[\"Local\"]"));
  hvdatum_ptr c(
      qv_hvdatum_from_string("DATUM[\"Local\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]"));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(qv_hvdatum_type(a.get()), QV_TYPE_VDATUM);
  EXPECT_EQ(qv_hvdatum_type(b.get()), QV_TYPE_VDATUM);
  EXPECT_EQ(qv_hvdatum_type(c.get()), QV_TYPE_DATUM);
  EXPECT_EQ(qv_hvdatum_eq(a.get(), b.get()), 1);
  EXPECT_EQ(qv_hvdatum_eq(a.get(), c.get()), 0);
  char text[QV_WKT_DEFAULT_SIZE];
  // Read as VERT_DATUM and written as VDATUM, so the source spelling cannot be recovered from the
  // object.
  EXPECT_STREQ(qv_hvdatum_to_string(b.get(), text), "VDATUM[\"Local\"]");
  hvdatum_ptr copy(qv_hvdatum_clone(c.get()));
  EXPECT_EQ(qv_hvdatum_eq(copy.get(), c.get()), 1);

  linunit_ptr unit(qv_linunit_new("Meter", 1.0));
  // The facade looks at the object's type before passing a call on. A foreign object gets the
  // answer for nothing: 0, code -1 or null.
  auto *not_datum = reinterpret_cast<qv_hvdatum *>(unit.get());
  EXPECT_EQ(qv_hvdatum_p(not_datum), 0);
  EXPECT_EQ(qv_hvdatum_type(not_datum), 0u);
  EXPECT_EQ(qv_hvdatum_code(not_datum), -1);
  EXPECT_EQ(qv_hvdatum_clone(not_datum), nullptr);
  // Must do nothing, because the unit still belongs to its smart pointer, which would otherwise
  // free it a second time.
  qv_hvdatum_del(not_datum);
  EXPECT_EQ(qv_linunit_p(unit.get()), 1);
  qv_err err{};
  EXPECT_FALSE(qv_hvdatum_from_string_errext("", &err));
  EXPECT_EQ(err.code, 456);
  EXPECT_STREQ(err.function, "qv_hvdatum_from_string_errext");
}
