// Every text reader of the kinds over seeded mutations of valid clauses:
// nothing crashes or leaks (under ASan), a record is only ever reported
// with a failure, and whatever is read writes back to text that reads as an
// equal object.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "qv_err.h"
#include "qv_geogcs.h"

namespace {

// Damages valid clauses with a few random edits and hands each result to the readers of nine
// kinds, whatever kind the clause was. kind_ops bundles one kind's functions so that a single
// check can read, write, read again and compare for all of them. One generator runs through the
// whole test, so the texts depend on this seed, the order of kSeeds and the number of mutations,
// and changing one of these changes later texts. The C++ standard fixes the output of mt19937,
// which lets a failure be replayed.
constexpr unsigned kSeed = 20261226;
#ifdef __SANITIZE_ADDRESS__
// A tenth of the usual count, as code built with ASan runs much slower.
constexpr int kMutationsPerSeed = 300;
#else
constexpr int kMutationsPerSeed = 3000;
#endif

// Starting from valid clauses leaves much of the structure standing after a few edits, so the
// readers get further than they would on purely random text.
const char *const kSeeds[] = {
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563,"
    "AUTHORITY[\"EPSG\",7030]]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433],"
    "METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,999.0,1262],DISPNAME[\"WGS "
    "84\"],"
    "AUTHORITY[\"EPSG\",4326]]",
    "GEOGCS[\"GCS_Carthage\",DATUM[\"D_Carthage\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,293."
    "4660212936269]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"Grad\",0.01570796326794897]]",
    "DATUM[\"D_Hong_Kong_1963\",ELLIPSOID[\"International_1924\",6378388,297],AUTHORITY[\"EPSG\","
    "6738]]",
    "UNIT[\"Foot_US\",0.3048006096012192,\"Foot\",\"Feet\",\"ft\",AUTHORITY[\"EPSG\",9003]]",
    "AREAUNIT[\"Square_Foot\",0.09290304,DISPNAME[\"sq ft\"]]",
    "PRIMEM[\"Paris\",2.33722917,AUTHORITY[\"EPSG\",8903]]",
    "METADATA[\"x\",170,-10,-170,10,2.33722917,0.01570796326794897,2.5,1262,AUTHORITY[\"EPSG\","
    "1262]]",
};

std::string mutate(std::string s, std::mt19937 &rng) {
  static const char alphabet[] = "[](),\"\\ 0123456789.-+eE_AZaz";
  int edits = 1 + static_cast<int>(rng() % 3);
  // Erasing can empty the string, and rng() % s.size() would then divide by zero.
  for (int k = 0; k < edits && !s.empty(); ++k) {
    size_t at = rng() % s.size();
    // One character in four is an arbitrary byte. It may be 0, and the reader, given c_str(), then
    // sees the text end there. The - 1 keeps the alphabet's own terminator out of the other
    // choices.
    char c =
        rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % (sizeof alphabet - 1)];
    switch (rng() % 3) {
      case 0:
        s[at] = c;
        break;
      case 1:
        s.insert(s.begin() + static_cast<long>(at), c);
        break;
      default:
        // Asks for 1 to 4 characters; erase stops at the end of the string, so 4 at the last
        // position removes just one.
        s.erase(at, 1 + rng() % 4);
        break;
    }
  }
  return s;
}

// One kind's reader, writer, equality and delete over a text.
template <class T>
struct kind_ops {
  T *(*read)(const char *, qv_err *);
  int (*write)(T *, int, int, char *);
  int (*eq)(const T *, const T *);
  void (*del)(T *);

  void check(const std::string &text, int flags) const {
    qv_err err{};
    T *object = read(text.c_str(), &err);
    if (!object) {
      EXPECT_EQ(err.severity, QV_SEV_ERROR) << text;
      // The second read may well fail too, so del has to accept null.
      del(read(text.c_str(), nullptr));  // without a record the reading may go on and succeed
      return;
    }
    char out[QV_WKT_DEFAULT_SIZE];
    // The round trip is skipped when the object can't be written or isn't equal to itself, as
    // could happen with a NaN inside, because no copy could then be expected to compare equal.
    if (write(object, flags, sizeof out, out) == 0 && eq(object, object)) {
      T *again = read(out, &err);
      EXPECT_NE(again, nullptr) << text << "\n -> " << out << "\n " << err.message;
      if (again) {
        EXPECT_EQ(eq(object, again), 1) << text << "\n -> " << out;
      }
      del(again);
    }
    del(object);
  }
};

TEST(KindsTextMutations, ReadersSurviveAndRoundTrip) {
  const int all = QV_WKT_AUTHORITY_ALL | QV_WKT_DISPNAME_ALL;
  // The template argument ties the four functions to one type, so mixing functions of two kinds in
  // an entry does not compile.
  const kind_ops<qv_geogcs> geogcs{qv_geogcs_from_string_errext, qv_geogcs_to_string_len,
                                   qv_geogcs_eq, qv_geogcs_del};
  const kind_ops<qv_datum> datum{qv_datum_from_string_errext, qv_datum_to_string_len, qv_datum_eq,
                                 qv_datum_del};
  const kind_ops<qv_spheroid> spheroid{qv_spheroid_from_string_errext, qv_spheroid_to_string_len,
                                       qv_spheroid_eq, qv_spheroid_del};
  const kind_ops<qv_primem> primem{qv_primem_from_string_errext, qv_primem_to_string_len,
                                   qv_primem_eq, qv_primem_del};
  const kind_ops<qv_angunit> angunit{qv_angunit_from_string_errext, qv_angunit_to_string_len,
                                     qv_angunit_eq, qv_angunit_del};
  const kind_ops<qv_linunit> linunit{qv_linunit_from_string_errext, qv_linunit_to_string_len,
                                     qv_linunit_eq, qv_linunit_del};
  const kind_ops<qv_unit> unit{qv_unit_from_string_errext, qv_unit_to_string_len, qv_unit_eq,
                               qv_unit_del};
  const kind_ops<qv_areaunit> areaunit{qv_areaunit_from_string_errext, qv_areaunit_to_string_len,
                                       qv_areaunit_eq, qv_areaunit_del};
  const kind_ops<qv_metadata> metadata{qv_metadata_from_string_errext, qv_metadata_to_string_len,
                                       qv_metadata_eq, qv_metadata_del};
  std::mt19937 rng(kSeed);
  std::printf("  seed %u, %d mutations of each of %zu clauses\n", kSeed, kMutationsPerSeed,
              std::size(kSeeds));
  for (const char *seed : kSeeds)
    for (int m = 0; m <= kMutationsPerSeed; ++m) {
      // Each mutation starts again from the seed, so damage stays at 1 to 3 edits and does not
      // build up from pass to pass.
      std::string text = m == 0 ? std::string(seed) : mutate(seed, rng);
      geogcs.check(text, all);
      datum.check(text, all);
      spheroid.check(text, all);
      primem.check(text, all);
      angunit.check(text, all | QV_WKT_UNIT_TEXTS);
      linunit.check(text, all | QV_WKT_UNIT_TEXTS);
      unit.check(text, all);
      areaunit.check(text, all | QV_WKT_UNIT_TEXTS);
      metadata.check(text, QV_WKT_AUTHORITY_HERE);
    }
}

}  // namespace
