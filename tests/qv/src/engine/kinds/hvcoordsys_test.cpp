// Compound coordinate systems: construction, the named and the bare text
// forms, equality and clones.
#include <gtest/gtest.h>

#include <string>

#include "kinds_test_support.h"
#include "qv_err.h"
#include "qv_generic.h"

namespace {

// Both helpers make a new object per call, which the compound can then adopt without sharing it
// with another test object.
qv_coordsys *gcs() { return qv_coordsys_from_string(HX_GCS_WGS84); }
qv_vertcs *navd() { return qv_vertcs_from_string(kVertcsNavd88); }

}  // namespace

// Either part may be null but not both. An object of the wrong kind counts as no part, so a
// vertical system passed as the horizontal one ends in the same 339 as two nulls.
TEST(Hvcoordsys, ConstructionNeedsAPart) {
  qv_err err{};
  EXPECT_FALSE(qv_hvcoordsys_new_errext(nullptr, nullptr, &err));
  EXPECT_EQ(err.code, 339);
  EXPECT_EQ(err.category, QV_CAT_ARGUMENT);
  vertcs_ptr v(navd());
  EXPECT_FALSE(qv_hvcoordsys_new_errext(reinterpret_cast<qv_coordsys *>(v.get()), nullptr, &err));
  EXPECT_EQ(err.code, 339);
  // The refused object still belongs to v, which frees it at the end of the test.
  EXPECT_EQ(qv_vertcs_p(v.get()), 1);  // not adopted
  hvcoordsys_ptr h(qv_hvcoordsys_new_errext(gcs(), nullptr, &err));
  ASSERT_TRUE(h);
  EXPECT_EQ(qv_hvcoordsys_vertcs(h.get()), nullptr);
  EXPECT_EQ(qv_coordsys_type(qv_hvcoordsys_coordsys(h.get())), QV_TYPE_GEOGCS);
}

TEST(Hvcoordsys, BareFormWritesAndReadsBack) {
  hvcoordsys_ptr both(qv_hvcoordsys_new(gcs(), navd()));
  ASSERT_TRUE(both);
  // A compound without a name or other pieces of its own is written as its two clauses joined by a
  // comma, with no keyword around them.
  const std::string expected = std::string(HX_GCS_WGS84) + "," + kVertcsNavd88;
  EXPECT_EQ(hvcoordsys_text(both.get()), expected);
  hvcoordsys_ptr again(qv_hvcoordsys_from_string(expected.c_str()));
  ASSERT_TRUE(again);
  EXPECT_EQ(qv_hvcoordsys_eq(both.get(), again.get()), 1);
  EXPECT_EQ(qv_hvcoordsys_status(again.get()), QV_STATUS_STRING);

  hvcoordsys_ptr vertical(qv_hvcoordsys_new(nullptr, navd()));
  EXPECT_EQ(hvcoordsys_text(vertical.get()), kVertcsNavd88);

  // Lengths: one more character than the text with both parts, two more
  // with one part.
  std::string buffer(expected.size() + 2, 'x');
  int n = static_cast<int>(expected.size());
  // With n characters there is no room for the terminator: the call fails, returns n and leaves an
  // empty string. One more character is enough for both parts.
  EXPECT_EQ(qv_hvcoordsys_to_string_len(both.get(), 0, n, buffer.data()), n);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(qv_hvcoordsys_to_string_len(both.get(), 0, n + 1, buffer.data()), 0);
  EXPECT_EQ(std::string(buffer.c_str()), expected);
  int m = static_cast<int>(std::strlen(kVertcsNavd88));
  // With one part, m + 1 characters would hold the text and its terminator, but the writer asks
  // for m + 2. The nonzero return marks the failure and is not a size to retry with.
  EXPECT_EQ(qv_hvcoordsys_to_string_len(vertical.get(), 0, m + 1, buffer.data()), m + 1);
  EXPECT_EQ(qv_hvcoordsys_to_string_len(vertical.get(), 0, m + 2, buffer.data()), 0);
  EXPECT_STREQ(buffer.c_str(), kVertcsNavd88);
}

TEST(Hvcoordsys, NamedFormAndCompdCs) {
  // Turns the leading VERTCS, six characters, into VERT_CS, so that both keywords of the other
  // spelling are read. The writer answers with HVCOORDSYS and VERTCS, as the comparison with named
  // shows.
  std::string text = std::string("COMPD_CS[\"x\",") + kUtm31 + "," +
                     std::string(kVertcsNavd88).replace(0, 6, "VERT_CS") + "]";
  hvcoordsys_ptr h(qv_hvcoordsys_from_string(text.c_str()));
  ASSERT_TRUE(h);
  char name[QV_NAME_SIZE];
  EXPECT_STREQ(qv_hvcoordsys_name(h.get(), name), "x");
  EXPECT_EQ(qv_coordsys_type(qv_hvcoordsys_coordsys(h.get())), QV_TYPE_PROJCS);
  ASSERT_TRUE(qv_hvcoordsys_vertcs(h.get()));
  const std::string named = std::string("HVCOORDSYS[\"x\",") + kUtm31 + "," + kVertcsNavd88 + "]";
  EXPECT_EQ(hvcoordsys_text(h.get()), named);
  // The named form needs just one character beyond the text, unlike the bare form with a single
  // part.
  std::string buffer(named.size() + 1, 'x');
  EXPECT_EQ(
      qv_hvcoordsys_to_string_len(h.get(), 0, static_cast<int>(named.size() + 1), buffer.data()),
      0);

  hvcoordsys_ptr copy(qv_hvcoordsys_clone(h.get()));
  ASSERT_TRUE(copy);
  EXPECT_STREQ(qv_hvcoordsys_name(copy.get(), name), "x");
  qv_err err{};
  // Drops the closing bracket. The clause is still read, and 464 in the record is a notice beside
  // a valid object, so a filled record alone does not mean failure.
  hvcoordsys_ptr open(
      qv_hvcoordsys_from_string_errext(named.substr(0, named.size() - 1).c_str(), &err));
  ASSERT_TRUE(open);
  EXPECT_EQ(err.code, 464);
  EXPECT_EQ(qv_hvcoordsys_eq(open.get(), h.get()), 1);
  // Parts are cloned because h keeps its own. The name x is missing on this side and the two are
  // still equal: names are not compared, parts are.
  hvcoordsys_ptr unnamed(qv_hvcoordsys_new(qv_coordsys_clone(qv_hvcoordsys_coordsys(h.get())),
                                           qv_vertcs_clone(qv_hvcoordsys_vertcs(h.get()))));
  EXPECT_EQ(qv_hvcoordsys_eq(unnamed.get(), h.get()), 1);
  // A compound that lacks a part differs from one that has it, even when the part they share is
  // the same.
  hvcoordsys_ptr half(
      qv_hvcoordsys_new(qv_coordsys_clone(qv_hvcoordsys_coordsys(h.get())), nullptr));
  EXPECT_EQ(qv_hvcoordsys_eq(half.get(), h.get()), 0);
}

TEST(Hvcoordsys, ReadingPartsAndErrors) {
  // An unreadable horizontal clause leaves the vertical part alone.
  std::string broken = std::string(kUtm31);
  // One changed letter makes the required projection clause unrecognisable while the brackets stay
  // balanced, so the reader can still find where the vertical clause begins.
  broken.replace(broken.find("PROJECTION"), 10, "PROJEKTION");
  std::string text = broken + "," + kVertcsNavd88;
  hvcoordsys_ptr h(qv_hvcoordsys_from_string(text.c_str()));
  ASSERT_TRUE(h);
  EXPECT_EQ(qv_hvcoordsys_coordsys(h.get()), nullptr);
  EXPECT_NE(qv_hvcoordsys_vertcs(h.get()), nullptr);

  // Having no readable part gives 430, with or without the compound keyword. A second horizontal
  // part gives 404 even when its kind differs, here GEOGCS and PROJCS, and a second vertical part
  // gives 418.
  struct Case {
    const char *what;
    std::string text;
    int code;
  } cases[] = {
      {"neither part", "UNIT[\"Meter\",1.0]", 430},
      {"clause without parts", "HVCOORDSYS[\"x\",UNIT[\"Meter\",1.0]]", 430},
      {"two horizontal parts", std::string("HVCOORDSYS[\"x\",") + HX_GCS_WGS84 + "," + kUtm31 + "]",
       404},
      {"two vertical parts",
       std::string("HVCOORDSYS[\"x\",") + kVertcsNavd88 + "," + kVertcsNavd88 + "]", 418},
      {"blank", " ", 456},
  };
  for (const Case &c : cases) {
    qv_err err{};
    EXPECT_FALSE(qv_hvcoordsys_from_string_errext(c.text.c_str(), &err)) << c.what;
    EXPECT_EQ(err.code, c.code) << c.what << ": " << err.message;
  }
}

// The bare form can go straight to a reader for one kind: the horizontal reader takes its clause
// and ignores the vertical one, and the other way round. Both get the same unsplit text here.
TEST(Hvcoordsys, DescriptionGivesBothPartsToTheirOwnReaders) {
  hvcoordsys_ptr both(qv_hvcoordsys_new(qv_coordsys_from_string(kBritishNationalGrid), navd()));
  ASSERT_TRUE(both);
  std::string text = hvcoordsys_text(both.get());
  coordsys_ptr h(qv_coordsys_from_string(text.c_str()));
  vertcs_ptr v(qv_vertcs_from_string(text.c_str()));
  ASSERT_TRUE(h && v);
  EXPECT_EQ(qv_coordsys_eq(h.get(), qv_hvcoordsys_coordsys(both.get())), 1);
  EXPECT_EQ(qv_vertcs_eq(v.get(), qv_hvcoordsys_vertcs(both.get())), 1);

  // One line per clause on request; it reads back the same.
  std::string lines = hvcoordsys_text(both.get(), QV_WKT_EXPAND_BLANKS);
  EXPECT_NE(lines.find('\n'), std::string::npos) << lines;
  hvcoordsys_ptr again(qv_hvcoordsys_from_string(lines.c_str()));
  ASSERT_TRUE(again);
  EXPECT_EQ(qv_hvcoordsys_eq(again.get(), both.get()), 1);
}

TEST(Hvcoordsys, AnAuthorityMakesTheNamedForm) {
  hvcoordsys_ptr h(qv_hvcoordsys_new(gcs(), navd()));
  ASSERT_TRUE(h);
  // An authority is a piece of the compound itself and has no place in the bare form. Asking for
  // it therefore brings back the keyword, with an empty name because none was set.
  qv_hvcoordsys_code_set(h.get(), 5498, 0, "EPSG", nullptr);
  const std::string bare = std::string(HX_GCS_WGS84) + "," + kVertcsNavd88;
  EXPECT_EQ(hvcoordsys_text(h.get()), bare);  // no authority asked for
  std::string named = hvcoordsys_text(h.get(), QV_WKT_AUTHORITY_HERE);
  EXPECT_EQ(named, "HVCOORDSYS[\"\"," + bare + ",AUTHORITY[\"EPSG\",5498]]");
  hvcoordsys_ptr again(qv_hvcoordsys_from_string(named.c_str()));
  ASSERT_TRUE(again);
  EXPECT_EQ(qv_hvcoordsys_eq(again.get(), h.get()), 1);
  EXPECT_NE(qv_hvcoordsys_authority(again.get()), nullptr);
}

// Whatever the any-kind reader makes of a compound clause writes a text
// that reads back as the same kind, equal: a compound with one part and
// nothing of its own is written as that part, so it is read as that part;
// one with both parts, or a name, stays a compound. The by-type reader
// always gives a compound. Written without its display name or authority,
// a compound that has one is what its text says.
TEST(Hvcoordsys, AnyKindReaderGivesWhatTheTextReadsBackAs) {
  const std::string gcs_text = HX_GCS_WGS84;
  struct Case {
    std::string text;
    uint32_t type;
  };
  // The row with PRIMEM named PROJCS checks that a keyword inside a quoted name does not make the
  // system a projected one; it also lacks names and closing brackets and is still read as a
  // GEOGCS.
  const Case cases[] = {
      {"HVCOORDSYS[\"\"," + gcs_text + "]", QV_TYPE_GEOGCS},
      {"COMPD_CS[\"\"," + std::string(kVertcsNavd88) + "]", QV_TYPE_VERTCS},
      {"HVCOORDSYS[,GEOGCS[,DATUM[,SPHEROID[,6,.]],PRIMEM[\"PROJCS\",0],UNIT[,1", QV_TYPE_GEOGCS},
      {"HVCOORDSYS[\"\"," + std::string(kUtm31) + "]", QV_TYPE_PROJCS},
      // No compound keyword, but a compound by its clauses, its vertical
      // part unreadable.
      {"X[\"\"," + gcs_text + ",VERTCS[\"v\"ft\",0.0]]", QV_TYPE_GEOGCS},
      {"HVCOORDSYS[\"\"," + gcs_text + "," + kVertcsNavd88 + "]", QV_TYPE_HVCOORDSYS},
      {"HVCOORDSYS[\"named\"," + gcs_text + "]", QV_TYPE_HVCOORDSYS},
      {"HVCOORDSYS[\"\"," + gcs_text + ",AUTHORITY[\"EPSG\",1]]", QV_TYPE_HVCOORDSYS},
      {"HVCOORDSYS[\"\"," + gcs_text + ",DISPNAME[\"shown\"]]", QV_TYPE_HVCOORDSYS},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    void *object = qv_object_from_string(c.text.c_str());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(qv_object_type(object), c.type);
    char text[QV_WKT_DEFAULT_SIZE];
    // Marks the rows whose own pieces vanish when written with flags 0. The row with AUTHORITY
    // would come out as the plain GEOGCS and read back as that, so the type check below would not
    // hold for it.
    const bool own_pieces = c.text.find("AUTHORITY") != std::string::npos || c.text.find("DISPNAME") != std::string::npos;
    // The first pass writes the text with authorities and display names, the second without; both
    // must lead back to the same type and an equal object.
    for (int flags : {QV_WKT_AUTHORITY_ALL | QV_WKT_DISPNAME_ALL, 0}) {
      if (flags == 0 && own_pieces) continue;
      ASSERT_EQ(qv_object_to_string_len(object, flags, sizeof text, text), 0);
      void *again = qv_object_from_string(text);
      ASSERT_NE(again, nullptr) << text;
      EXPECT_EQ(qv_object_type(again), c.type) << text;
      EXPECT_EQ(qv_object_eq(object, again), 1) << text;
      qv_object_del(again);
    }
    qv_object_del(object);
    // Asked for a compound by type, the reader keeps even a single part inside one, so the caller
    // gets the kind it named where the reader above gave the part itself.
    void *typed = qv_object_from_string_by_type(QV_TYPE_HVCOORDSYS, c.text.c_str());
    EXPECT_EQ(qv_object_type(typed), static_cast<uint32_t>(QV_TYPE_HVCOORDSYS));
    qv_object_del(typed);
  }
}
