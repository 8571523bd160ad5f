// Coordinate systems held by a coordinate reference: description text in and
// out, setters and getters, default tolerances from the system's unit, the
// compatibility test, and the memory of the coordinate-reference library
// under allocation failures.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_coordref.h"
#include "memory_session.hpp"
#include "qv_memory_count.hpp"
#include "qv_report_log.h"
#include "server/sql3/oracle/mox_globals.h"
#include "shape/src/core/coordref_descriptions.hpp"
#include "tests/qv/src/engine/kinds/kinds_test_support.h"

namespace {

// A stack-held reference that has been activated, which the API requires: the zeroed `HxCoordRef
// dead{}` used in later tests is refused with HX_E_INVALID_COORDREF. The destructor resets it, so
// a test that leaves early through an ASSERT still releases the systems it held.
struct LiveRef {
  HxCoordRef ref;
  LiveRef() { MoxActivateCoordRef(&ref); }
  ~LiveRef() { HxsCoordRefReset(&ref); }  // deletes the held systems
  HxCoordRef *get() { return &ref; }
  HxCoordRef *operator->() { return &ref; }
};

// The bare compound form: horizontal clause, comma, vertical clause, with no COMPD_CS around them.
// The getter writes a reference holding both systems in this same form, so tests compare its
// output with this constant directly.
const std::string kCompound = std::string(HX_GCS_WGS84) + "," + kVertcsNavd88;

// UTM zone 31N as the systems' XML.
std::string utm31AsXml() {
  qv_coordsys *utm = qv_coordsys_from_string(kUtm31);
  // Starts as the empty string, so if the system cannot be read or written the caller gets "" and
  // its check for a leading "<" fails there instead of in a later comparison.
  char xml[8192] = "";
  if (utm != nullptr) qv_coordsys_to_string_len(utm, QV_WKT_XML, sizeof xml, xml);
  qv_coordsys_del(utm);
  return xml;
}

// Gives the reference's text, or the status in angle brackets when the getter fails. A failed call
// therefore never equals an expected description, and the failure message shows the code.
std::string description(HxCoordRef *ref) {
  char text[HX_COORDREF_DESCRIPTION_SIZE];
  // Filled with a visible byte so that a getter which wrote nothing cannot pass for one that wrote
  // an empty text.
  std::memset(text, 'x', sizeof text);
  const int rc = HxCoordRefGetDescription(ref, text);
  return rc == 0 ? std::string(text) : "<" + std::to_string(rc) + ">";
}

TEST(CoordRefDescription, ReadsHorizontalAndVerticalSystems) {
  qv_report_log quiet;  // the readers report what they cannot read
  // The wrapped form of a compound, with a name and closing bracket around the two clauses. It
  // must give the same pair of systems as the bare comma form.
  const std::string compd =
      std::string("COMPD_CS[\"x\",") + kUtm31 + "," + kVertcsEllipsoidal + "]";
  // One text and the state it must leave. The expected systems are listed even for failing texts,
  // where both are absent.
  struct Case {
    const char *text;
    int status;
    uint32_t horizontal;  // type bits, 0 for none
    bool vertical;
  };
  const Case cases[] = {
      {"unknown", 0, 0, false},
      {"Unspecified", 0, 0, false},
      {"UNKNOWN coordinate system", 0, 0, false},  // a text that begins with the word
      {"not a coordinate system", HX_E_INVALID_CS_DESCRIPTION, 0, false},
      {"GEOGCS[\"broken\",DATUM[", HX_E_INVALID_CS_DESCRIPTION, 0, false},
      {HX_GCS_WGS84, 0, QV_TYPE_GEOGCS, false},
      {kUtm31, 0, QV_TYPE_PROJCS, false},
      {kVertcsNavd88, 0, 0, true},
      {kCompound.c_str(), 0, QV_TYPE_GEOGCS, true},
      {compd.c_str(), 0, QV_TYPE_PROJCS, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    LiveRef ref;
    // Whatever was held goes first, and with it the srid.
    ASSERT_EQ(HxCoordRefSetByDescription(ref.get(), kCompound.c_str()), 0);
    // Set after the compound is in place, because it is the dropping of a held system that clears
    // the srid. Every row then expects 0, including those whose new text is refused: for the
    // broken GEOGCS the call fails, both systems are gone and the srid has still been cleared.
    ref->srid = 9;
    EXPECT_EQ(HxCoordRefSetByDescription(ref.get(), c.text), c.status);
    EXPECT_EQ(qv_coordsys_type(ref->coordsys), c.horizontal);
    EXPECT_EQ(ref->coordsys != nullptr, c.horizontal != 0);
    // Two checks on the same field: the object must be recognised by the library as a vertical
    // system, and the pointer must be null exactly when the row expects none.
    EXPECT_EQ(qv_vertcs_p(ref->vertcs) == 1, c.vertical);
    EXPECT_EQ(ref->vertcs != nullptr, c.vertical);
    EXPECT_EQ(ref->srid, 0);
  }
}

// A description in XML is read whole as the horizontal system; XML that
// does not read is refused like a broken clause.
TEST(CoordRefDescription, ReadsAnXmlDescription) {
  qv_report_log quiet;
  // Read from the plain clause and kept as the yardstick: the XML is made from this object, and
  // the system read back from the XML must equal it.
  qv_coordsys *utm = qv_coordsys_from_string(kUtm31);
  ASSERT_NE(utm, nullptr);
  char xml[8192];
  ASSERT_EQ(qv_coordsys_to_string_len(utm, QV_WKT_XML, sizeof xml, xml), 0);
  ASSERT_EQ(xml[0], '<');
  LiveRef ref;
  // The blank space before the "<" is deliberate. The XML form has to be recognised by its first
  // character that is not white space, not by the first character of the text.
  EXPECT_EQ(HxCoordRefSetByDescription(ref.get(), (std::string("  \n") + xml).c_str()), 0);
  ASSERT_NE(ref->coordsys, nullptr);
  EXPECT_EQ(qv_coordsys_eq(ref->coordsys, utm), 1);
  EXPECT_EQ(ref->vertcs, nullptr);
  // The reference still holds the system from the good read, so the null check below shows that
  // refused XML also drops what was held before.
  EXPECT_EQ(HxCoordRefSetByDescription(ref.get(), "<PROJCS name=\"x\"><broken"), HX_E_INVALID_CS_DESCRIPTION);
  EXPECT_EQ(ref->coordsys, nullptr);
  qv_coordsys_del(utm);
}

// A geographic clause whose normalised text passes the clause limit of
// 3071 characters: the spheroid's axis is written with 3100 zero decimals.
std::string overlongGeogcs() {
  // The extra zeros leave the axis at 6378137, so the clause is sound in value and only its length
  // can get it refused. The 3100 zeros alone already pass 3071.
  return "GEOGCS[\"g\",DATUM[\"d\",SPHEROID[\"s\",6378137." + std::string(3100, '0') +
         ",298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
}

// A vertical clause of the same length, in its unit's factor.
std::string overlongVertcs() {
  // The factor stays 1 however many zeros follow it, so here too length is the only thing wrong.
  return "VERTCS[\"v\",VDATUM[\"d\"],PARAMETER[\"Vertical_Shift\",0.0],UNIT[\"Meter\",1." +
         std::string(3100, '0') + "]]";
}

// Every text here pairs a broken clause with another part, and is set over a held compound.
// Neither the sound half of the new text nor the old systems may remain, since a half-read
// description would silently lose a system the text named.
TEST(CoordRefDescription, AClausePresentButUnreadableFailsTheWholeDescription) {
  qv_report_log quiet;
  // All brackets close and every part is present, so the refusal has to come from the unit factor
  // of 0 and not from the syntax.
  const std::string gcsUnitZero =
      "GEOGCS[\"g\",DATUM[\"d\",SPHEROID[\"s\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
      "UNIT[\"Degree\",0]]";
  const std::string vcsUnitZero =
      "VERTCS[\"v\",VDATUM[\"d\"],PARAMETER[\"Vertical_Shift\",0.0],UNIT[\"Meter\",0]]";
  const std::string navd = kVertcsNavd88;
  const std::string wgs = HX_GCS_WGS84;
  struct Case {
    const char *what;
    std::string text;
  };
  const Case cases[] = {
      {"malformed horizontal", "GEOGCS[\"g\",DATUM[\"d\"," + navd},
      {"horizontal unit of 0", gcsUnitZero + "," + navd},
      {"horizontal over 3071 characters", overlongGeogcs() + "," + navd},
      {"malformed vertical", wgs + ",VERTCS[\"v\",VDATUM["},
      {"vertical unit of 0", wgs + "," + vcsUnitZero},
      {"vertical over 3071 characters", wgs + "," + overlongVertcs()},
      {"projected with a broken vertical", std::string(kUtm31) + ",VERTCS[\"v\","},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    LiveRef ref;
    ASSERT_EQ(HxCoordRefSetByDescription(ref.get(), kCompound.c_str()), 0);
    EXPECT_EQ(HxCoordRefSetByDescription(ref.get(), c.text.c_str()), HX_E_INVALID_CS_DESCRIPTION);
    EXPECT_EQ(ref->coordsys, nullptr);
    EXPECT_EQ(ref->vertcs, nullptr);
    // A reference without systems is written as this word, so the getter agrees with the two null
    // pointers.
    EXPECT_EQ(description(ref.get()), "UNKNOWN");
  }
  // Each fixture fails only in its broken clause: the sound clause alone reads.
  LiveRef ref;
  EXPECT_EQ(HxCoordRefSetByDescription(ref.get(), (wgs + ",VERTCS[\"v\",VDATUM[").c_str()),
            HX_E_INVALID_CS_DESCRIPTION);
  // The vertical and the horizontal clause used as the sound halves each read alone. The refusals
  // in the table therefore come from the clause beside them.
  for (const std::string &sound : {navd, wgs}) EXPECT_EQ(HxCoordRefSetByDescription(ref.get(), sound.c_str()), 0);
  // The opposite check: the overlong and the zero-unit horizontal clauses are refused with no
  // vertical clause following, so the combination is not what fails them.
  EXPECT_EQ(HxCoordRefSetByDescription(ref.get(), overlongGeogcs().c_str()), HX_E_INVALID_CS_DESCRIPTION);
  EXPECT_EQ(HxCoordRefSetByDescription(ref.get(), gcsUnitZero.c_str()), HX_E_INVALID_CS_DESCRIPTION);
}

// Descriptions set again for the same owner take clones of the systems kept
// from the first read: the reference is the one a fresh read gives (equal,
// written back alike, systems of its own), for every kind of description;
// texts that give no system or do not read keep nothing.
TEST(CoordRefDescription, KeptSystemsEqualAFreshRead) {
  qv_report_log quiet;
  const std::string xml = utm31AsXml();
  ASSERT_EQ(xml.substr(0, 1), "<");
  const std::string compd = std::string("COMPD_CS[\"x\",") + kUtm31 + "," + kVertcsEllipsoidal + "]";
  const std::string texts[] = {HX_GCS_WGS84, kUtm31, kVertcsNavd88, kCompound, compd, xml, kBritishNationalGrid};
  // Each test that uses owners has ids of its own. With a shared id, a text kept by an earlier
  // test could be taken where this one expects a first read.
  constexpr uint64_t kOwner = 0x7e57000000000001;
  for (const std::string &text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    LiveRef fresh, first, again;
    // Read through the call without an owner, which neither keeps nor counts anything, as the end
    // of this test checks. It therefore cannot leave an entry that would turn the first owner's
    // read into a take.
    ASSERT_EQ(HxCoordRefSetByDescription(fresh.get(), text.c_str()), 0);
    // The counters are only ever compared as differences around the two calls, because they run on
    // across texts and tests. The seven texts exceed the four an owner keeps, but each is set
    // twice in a row, so its entry is still there for the second call.
    const hxs::DescriptionCounts before = hxs::descriptionCounts();
    ASSERT_EQ(HxsCoordRefSetByDescriptionFor(first.get(), text.c_str(), kOwner), 0);
    again->srid = 9;
    ASSERT_EQ(HxsCoordRefSetByDescriptionFor(again.get(), text.c_str(), kOwner), 0);
    const hxs::DescriptionCounts after = hxs::descriptionCounts();
    EXPECT_EQ(after.read, before.read + 1) << "read once";
    EXPECT_EQ(after.taken, before.taken + 1) << "then taken from what was kept";
    EXPECT_EQ(again->srid, 9) << "nothing was held, so the srid stays";
    // Both paths are held to the same yardstick: the first reference comes from the read that
    // filled the entry, the second from a clone of what was kept.
    for (LiveRef *r : {&first, &again}) {
      EXPECT_EQ(HxCoordRefIsEqual(r->get(), fresh.get()), 1);
      EXPECT_EQ(description(r->get()), description(fresh.get()));
      EXPECT_EQ((*r)->coordsys != nullptr, fresh->coordsys != nullptr);
      EXPECT_EQ((*r)->vertcs != nullptr, fresh->vertcs != nullptr);
    }
    if (fresh->coordsys != nullptr) {
      EXPECT_EQ(qv_coordsys_eq(again->coordsys, fresh->coordsys), 1);
      EXPECT_NE(again->coordsys, first->coordsys) << "each reference owns its systems";
    }
    if (fresh->vertcs != nullptr) {
      EXPECT_EQ(qv_vertcs_eq(again->vertcs, fresh->vertcs), 1);
    }
  }
  // Neither the texts of no system nor those that do not read are kept.
  const struct {
    const char *text;
    int status;
  } others[] = {{"unknown", 0}, {"not a coordinate system", HX_E_INVALID_CS_DESCRIPTION},
                {"GEOGCS[\"broken\",DATUM[", HX_E_INVALID_CS_DESCRIPTION}};
  for (const auto &o : others)
    for (int round = 0; round < 2; ++round) {
      // The second round is the one that matters: had the first left an entry behind, the same
      // text would now be counted as taken.
      LiveRef ref;
      const hxs::DescriptionCounts before = hxs::descriptionCounts();
      EXPECT_EQ(HxsCoordRefSetByDescriptionFor(ref.get(), o.text, kOwner), o.status) << o.text;
      EXPECT_EQ(hxs::descriptionCounts().taken, before.taken) << o.text;
      EXPECT_EQ(ref->coordsys, nullptr) << o.text;
    }
  // A text set without an owner must leave all three counters where they were, even though this
  // one reads well and the owner above had it kept at some point.
  const hxs::DescriptionCounts before = hxs::descriptionCounts();
  LiveRef none;
  ASSERT_EQ(HxCoordRefSetByDescription(none.get(), kUtm31), 0);
  const hxs::DescriptionCounts after = hxs::descriptionCounts();
  EXPECT_EQ(after.read, before.read) << "no owner: nothing kept or counted";
  EXPECT_EQ(after.taken, before.taken);
  EXPECT_EQ(after.kept, before.kept);
}

// What is kept serves one owner: another owner's text reads afresh and
// frees the first owner's, which then reads afresh too; an owner keeps four
// texts, the least recently taken going first.
TEST(CoordRefDescription, KeptSystemsServeOneOwnerAndFourTexts) {
  qv_report_log quiet;
  constexpr uint64_t kA = 0x7e57000000000002, kB = 0x7e57000000000003;
  // Sets the text in a new reference and tells from the counters how it was served: 't' taken from
  // a kept entry, 'r' read afresh, '?' neither. The reference dies with the call, so only the kept
  // entries link one call to the next. The counters must also name the caller as the present
  // owner.
  const auto set = [](const std::string &text, uint64_t owner) {
    LiveRef ref;
    const hxs::DescriptionCounts before = hxs::descriptionCounts();
    EXPECT_EQ(HxsCoordRefSetByDescriptionFor(ref.get(), text.c_str(), owner), 0) << text;
    const hxs::DescriptionCounts after = hxs::descriptionCounts();
    EXPECT_EQ(after.owner, owner);
    return after.taken > before.taken ? 't' : after.read > before.read ? 'r' : '?';
  };
  EXPECT_EQ(set(kUtm31, kA), 'r');
  EXPECT_EQ(set(kUtm31, kA), 't');
  EXPECT_EQ(set(kUtm31, kB), 'r') << "never another owner's";
  // Only B's single entry is left. The entry of A was freed when B came, not stored beside it.
  EXPECT_EQ(hxs::descriptionCounts().kept, 1);
  EXPECT_EQ(set(kUtm31, kA), 'r') << "freed when B came";
  const std::string texts[] = {HX_GCS_WGS84, kVertcsNavd88, kCompound, kBritishNationalGrid};
  // A already holds UTM 31 from the line above, so the fourth of these reads is a fifth text and
  // pushes UTM 31 out. The count stays at 4.
  for (const std::string &t : texts) EXPECT_EQ(set(t, kA), 'r');
  EXPECT_EQ(hxs::descriptionCounts().kept, 4);
  // Taking WGS84 makes it the most recent, leaving the order NAVD88, compound, British grid, WGS84
  // from oldest to newest. Reading UTM 31 then drops NAVD88, and reading NAVD88 again drops the
  // compound, so WGS84 is still there for the last call. Without this take, WGS84 would have been
  // the first to go.
  EXPECT_EQ(set(texts[0], kA), 't');
  EXPECT_EQ(set(kUtm31, kA), 'r') << "taken least recently, so gone";
  EXPECT_EQ(set(texts[1], kA), 'r') << "gone for UTM 31";
  EXPECT_EQ(set(texts[0], kA), 't');
}

// Sessions calling from threads of their own each get their own text's
// systems while the kept entries change hands between them.
TEST(CoordRefDescription, OwnersOnThreadsOfTheirOwnEachReadTheirText) {
  qv_report_log quiet;
  const std::string texts[] = {kUtm31, kBritishNationalGrid, HX_GCS_WGS84, kCompound};
  // Worked out on the main thread before any other starts, through the call without an owner, so
  // the expected texts do not depend on the kept entries under test.
  std::string expected[std::size(texts)];
  for (size_t i = 0; i < std::size(texts); ++i) {
    LiveRef ref;
    ASSERT_EQ(HxCoordRefSetByDescription(ref.get(), texts[i].c_str()), 0);
    expected[i] = description(ref.get());
  }
  // The threads only count mismatches, and the test judges the total once all have been joined.
  // That keeps the assertions on the main thread.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (size_t t = 0; t < std::size(texts); ++t)
    threads.emplace_back([&, t] {
      // One owner id per thread, so whenever a different thread gets its turn the kept entries
      // belong to someone else and have to be replaced. With 300 rounds on each of four threads
      // this happens while others are reading or cloning.
      const uint64_t owner = 0x7e57000000000010 + t;
      for (int round = 0; round < 300; ++round) {
        LiveRef ref;
        if (HxsCoordRefSetByDescriptionFor(ref.get(), texts[t].c_str(), owner) != 0 || description(ref.get()) != expected[t])
          ++wrong;
      }
    });
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(CoordRefDescription, ArgumentChecksAndTheSridOfAnEmptyReference) {
  LiveRef ref;
  // Zeroed but never activated, so each call has to refuse it before looking at its other
  // arguments.
  HxCoordRef dead{};
  char text[HX_COORDREF_DESCRIPTION_SIZE];
  // Refused texts leave the held systems.
  ASSERT_EQ(HxCoordRefSetByDescription(ref.get(), kCompound.c_str()), 0);
  // The empty text is an error and changes nothing, unlike "unknown", which is a valid description
  // and empties the reference.
  EXPECT_EQ(HxCoordRefSetByDescription(ref.get(), ""), HX_E_INVALID_VALUE);
  EXPECT_EQ(HxCoordRefSetByDescription(ref.get(), nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(description(ref.get()), kCompound);
  // Leaves the reference without systems, which the srid check at the end of the test needs: with
  // a system still held, setting a new description would clear the srid.
  ASSERT_EQ(HxCoordRefSetByDescription(ref.get(), "unknown"), 0);
  EXPECT_EQ(HxCoordRefSetByDescription(&dead, "unknown"), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxCoordRefSetByDescription(nullptr, "unknown"), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxCoordRefGetDescription(ref.get(), nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxCoordRefGetDescription(&dead, text), HX_E_INVALID_COORDREF);
  // The new systems leave the srid alone; only dropping a held one clears it.
  ref->srid = 4326;
  ASSERT_EQ(HxCoordRefSetByDescription(ref.get(), HX_GCS_WGS84), 0);
  EXPECT_EQ(ref->srid, 4326);
}

TEST(CoordRefDescription, WrittenBackAsTheBareCompound) {
  // The output is compared character by character, so the clause constants have to be spelled as
  // the library itself writes them. A constant with another number format would read well and
  // still fail its row.
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"unknown", "UNKNOWN"},
      {HX_GCS_WGS84, HX_GCS_WGS84},
      {kUtm31, kUtm31},  // a projected system alone: no comma
      {kVertcsNavd88, kVertcsNavd88},
      {kCompound, kCompound},
      {std::string("COMPD_CS[\"named\",") + HX_GCS_WGS84 + "," + kVertcsNavd88 + "]", kCompound},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in);
    LiveRef ref, again;
    ASSERT_EQ(HxCoordRefSetByDescription(ref.get(), c.in.c_str()), 0);
    const std::string text = description(ref.get());
    EXPECT_EQ(text, c.out);
    // The written text reads back into an equal reference.
    ASSERT_EQ(HxCoordRefSetByDescription(again.get(), text.c_str()), 0);
    EXPECT_EQ(HxCoordRefIsEqual(ref.get(), again.get()), 1);
  }
}

TEST(CoordRefDescription, ADescriptionThatDoesNotFitIsRefused) {
  // A projected and a vertical system with the longest names and every
  // parameter slot filled: each text fits the buffer, both together do not.
  const std::string name(79, 'N');
  // Built with 79-character names in every place that takes one. The parameters are added in the
  // loop below and the linear unit closes the clause, so the order of these appends matters.
  std::string projcs = "PROJCS[\"" + name + "\",GEOGCS[\"" + name + "\",DATUM[\"" + name +
                       "\",SPHEROID[\"" + name + "\",6378137.0,298.257223563]],PRIMEM[\"" + name +
                       "\",0.0],UNIT[\"" + name +
                       "\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"]";
  const char *slots[] = {"False_Easting",
                         "False_Northing",
                         "Central_Meridian",
                         "Standard_Parallel_1",
                         "Standard_Parallel_2",
                         "Scale_Factor",
                         "Latitude_Of_Origin",
                         "Azimuth",
                         "Longitude_Of_1st_Point",
                         "Longitude_Of_2nd_Point",
                         "Longitude_Of_Center",
                         "Latitude_Of_Center",
                         "X_Scale",
                         "Y_Scale",
                         "XY_Plane_Rotation",
                         "Height"};
  for (const char *p : slots) projcs += "," + parameter(p, 0.1234567890123456);
  projcs += ",UNIT[\"" + name + "\",0.3048006096012192]]";
  // Each name is cut to 77 characters and given a two-digit number, 10 for the first slot, 11 for
  // the next. That keeps them at the full 79 characters and different from one another.
  qv_parameter *parameters[QV_PARM_SLOTS];
  for (int i = 0; i < QV_PARM_SLOTS; ++i)
    parameters[i] =
        qv_parameter_new((name.substr(0, 77) + std::to_string(10 + i)).c_str(), 0.1234567890123456);
  vertcs_ptr vertcs(qv_vertcs_new(name.c_str(),
                                  reinterpret_cast<qv_hvdatum *>(qv_vdatum_new(name.c_str())),
                                  parameters, qv_linunit_new(name.c_str(), 0.3048006096012192)));
  ASSERT_NE(vertcs, nullptr);
  LiveRef ref;
  ASSERT_EQ(HxCoordRefSetByDescription(ref.get(), projcs.c_str()), 0);
  ASSERT_EQ(HxCoordRefSetVertCs(ref.get(), vertcs.get()), 0);

  // Twice the size of a description, so that a fixture which has grown too long is measured whole
  // and fails the length checks below, rather than being refused here.
  char cs_text[2 * HX_COORDREF_DESCRIPTION_SIZE], vcs_text[2 * HX_COORDREF_DESCRIPTION_SIZE];
  ASSERT_EQ(qv_coordsys_to_string_len(ref->coordsys, 0, sizeof cs_text, cs_text), 0);
  ASSERT_EQ(qv_vertcs_to_string_len(ref->vertcs, 0, sizeof vcs_text, vcs_text), 0);
  ASSERT_LT(std::strlen(vcs_text), size_t{HX_COORDREF_DESCRIPTION_SIZE});
  ASSERT_LT(std::strlen(cs_text), size_t{HX_COORDREF_DESCRIPTION_SIZE});
  // The 1 is the comma between the clauses. A joined length equal to the buffer size already fails
  // to fit, because the terminating zero needs a place too.
  ASSERT_GE(std::strlen(cs_text) + 1 + std::strlen(vcs_text), size_t{HX_COORDREF_DESCRIPTION_SIZE})
      << "the fixture no longer overflows the description";

  char text[HX_COORDREF_DESCRIPTION_SIZE];
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(HxCoordRefGetDescription(ref.get(), text), HX_E_INVALID_CS_DESCRIPTION);
  // A refused description leaves an empty text, not the part that would have fitted, so a caller
  // that ignores the status does not work with a cut-off clause.
  EXPECT_STREQ(text, "");
  // Either system alone fits.
  ASSERT_EQ(HxCoordRefSetVertCs(ref.get(), nullptr), 0);
  // Compared with the text measured while both systems were held, which also shows that removing
  // the vertical one left the horizontal one untouched.
  EXPECT_EQ(description(ref.get()), cs_text);
  ASSERT_EQ(HxCoordRefSetCoordSys(ref.get(), nullptr), 0);
  ASSERT_EQ(HxCoordRefSetVertCs(ref.get(), vertcs.get()), 0);
  EXPECT_EQ(description(ref.get()), vcs_text);
}

TEST(CoordRefSystems, SettersStoreClonesAndGettersHandOutClones) {
  LiveRef ref;
  coordsys_ptr utm(qv_coordsys_from_string(kUtm31));
  vertcs_ptr navd(qv_vertcs_from_string(kVertcsNavd88));
  ASSERT_NE(utm, nullptr);
  ASSERT_NE(navd, nullptr);

  // Set while nothing is held, and expected to be 0 after the two setters. This differs from
  // setting a description, which leaves the srid of an empty reference alone.
  ref->srid = 3;
  ASSERT_EQ(HxCoordRefSetCoordSys(ref.get(), utm.get()), 0);
  ASSERT_EQ(HxCoordRefSetVertCs(ref.get(), navd.get()), 0);
  EXPECT_EQ(ref->srid, 0);
  // Different pointers but equal systems: the reference keeps its own copies, so the test's smart
  // pointers can still delete the originals without touching it.
  EXPECT_NE(ref->coordsys, utm.get());
  EXPECT_NE(ref->vertcs, navd.get());
  EXPECT_EQ(qv_coordsys_eq(ref->coordsys, utm.get()), 1);
  EXPECT_EQ(qv_vertcs_eq(ref->vertcs, navd.get()), 1);

  qv_coordsys *cs = nullptr;
  qv_vertcs *vcs = nullptr;
  ASSERT_EQ(HxCoordRefGetCoordSys(ref.get(), &cs), 0);
  ASSERT_EQ(HxCoordRefGetVertCs(ref.get(), &vcs), 0);
  // What the getters hand out belongs to the caller, who has to delete it. The smart pointers take
  // over at once so the checks below cannot leak it.
  coordsys_ptr cs_owned(cs);
  vertcs_ptr vcs_owned(vcs);
  EXPECT_NE(cs, ref->coordsys);
  EXPECT_NE(vcs, ref->vertcs);
  EXPECT_EQ(qv_coordsys_eq(cs, utm.get()), 1);
  EXPECT_EQ(qv_vertcs_eq(vcs, navd.get()), 1);

  // The reference's own system may be handed back in.
  ASSERT_EQ(HxCoordRefSetCoordSys(ref.get(), ref->coordsys), 0);
  // The argument is the very object the setter is about to replace. It has to be cloned before the
  // held one is deleted; the other order would clone freed memory.
  ASSERT_EQ(HxCoordRefSetVertCs(ref.get(), ref->vertcs), 0);
  EXPECT_EQ(qv_coordsys_eq(ref->coordsys, utm.get()), 1);
  EXPECT_EQ(qv_vertcs_eq(ref->vertcs, navd.get()), 1);

  // An object of the other kind, or NULL, only clears.
  ref->srid = 3;
  // The cast gets a vertical system past the compiler, so the setter has to notice the wrong kind
  // at run time. It reports success, stores nothing and still drops the held system along with the
  // srid.
  ASSERT_EQ(HxCoordRefSetCoordSys(ref.get(), reinterpret_cast<qv_coordsys *>(navd.get())), 0);
  EXPECT_EQ(ref->coordsys, nullptr);
  EXPECT_EQ(ref->srid, 0);
  ASSERT_EQ(HxCoordRefSetVertCs(ref.get(), nullptr), 0);
  EXPECT_EQ(ref->vertcs, nullptr);
  // Marker values that are never dereferenced. They make sure the null results below were written
  // by the getters and were not there already.
  cs = reinterpret_cast<qv_coordsys *>(1);
  vcs = reinterpret_cast<qv_vertcs *>(1);
  ASSERT_EQ(HxCoordRefGetCoordSys(ref.get(), &cs), 0);
  ASSERT_EQ(HxCoordRefGetVertCs(ref.get(), &vcs), 0);
  EXPECT_EQ(cs, nullptr);
  EXPECT_EQ(vcs, nullptr);

  HxCoordRef dead{};
  EXPECT_EQ(HxCoordRefSetCoordSys(&dead, utm.get()), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxCoordRefGetVertCs(&dead, &vcs), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxCoordRefGetCoordSys(ref.get(), nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxCoordRefGetVertCs(ref.get(), nullptr), HX_E_NULL_ARGUMENT);
}

TEST(CoordRefSystems, DefaultTolerancesAreAMillimetreInTheSystemsUnit) {
  // A projected grid whose unit is not the metre, needed to show that the millimetre is converted
  // into the system's unit.
  const std::string feet =
      projcs_wkt("Grid_In_US_Feet", "Transverse_Mercator",
                 parameter("False_Easting", 0) + "," + parameter("False_Northing", 0) + "," +
                     parameter("Central_Meridian", 3) + "," + parameter("Scale_Factor", 1) + "," +
                     parameter("Latitude_Of_Origin", 0),
                 "UNIT[\"Foot_US\",0.3048006096012192]");
  const double degree = M_PI / 180.0;
  struct Case {
    std::string text;
    double units;
    double expected;
  };
  // The default is the larger of two system units, 2 / units, and a millimetre in the system's
  // unit. UTM at 1000 units gives 0.002 against 0.001, so 0.002 wins; at 1e6 it gives 0.000002 and
  // the millimetre wins. For WGS84 a degree is about 111319 m, so a millimetre is about 9e-9
  // degrees, which beats 2e-9 at 1e9 units but loses to 2e-5 at 1e5. Without a system there is no
  // millimetre and 2 / units stands alone.
  const Case cases[] = {
      {kUtm31, 1000, 0.002},  // two system units are coarser than a millimetre
      {kUtm31, 1e6, 0.001},
      {feet, 1e6, 0.001 / 0.3048006096012192},
      {HX_GCS_WGS84, 1e9, 0.001 / (degree * 6378137.0)},
      {HX_GCS_WGS84, 1e5, 2e-5},
      {"unknown", 1e6, 2e-6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    LiveRef ref;
    ASSERT_EQ(HxCoordRefSetByDescription(ref.get(), c.text.c_str()), 0);
    ASSERT_EQ(HxCoordRefSetXY(ref.get(), 0, 0, c.units), 0);
    ASSERT_EQ(HxCoordRefSetZ(ref.get(), 0, c.units), 0);
    ASSERT_EQ(HxCoordRefSetM(ref.get(), 0, 1), 0);
    // Tolerances are not part of the system's identity, so setting them must leave the srid as it
    // is, unlike setting a system.
    ref->srid = 12;
    ASSERT_EQ(HxCoordRefSetDefaultXYClusterTol(ref.get()), 0);
    ASSERT_EQ(HxCoordRefSetDefaultZClusterTol(ref.get()), 0);
    ASSERT_EQ(HxCoordRefSetDefaultMClusterTol(ref.get()), 0);
    EXPECT_NEAR(ref->xyClusterTol, c.expected, c.expected * 1e-12);
    // Z counts with the horizontal system's unit and its own units.
    EXPECT_NEAR(ref->zClusterTol, c.expected, c.expected * 1e-12);
    // M has no linear unit, so its default is just two units of its own grid: 2 / 1 with the M
    // units set above.
    EXPECT_EQ(ref->mClusterTol, 2.0);
    EXPECT_EQ(ref->srid, 12);
  }
}

TEST(CoordRefSystems, EqualityAndCopiesCarryTheVerticalSystem) {
  struct Case {
    const char *a, *b;
    int equal;
  };
  const Case cases[] = {
      {kUtm31, kUtm31, 1},
      {kUtm31, kBritishNationalGrid, 0},
      {kUtm31, "unknown", 0},
      {kCompound.c_str(), kCompound.c_str(), 1},
      {kCompound.c_str(), HX_GCS_WGS84, 0},
      {kVertcsNavd88, kVertcsNavd88, 1},
      // Without a horizontal system the vertical ones still decide.
      {kVertcsNavd88, kVertcsEllipsoidal, 0},
      {kVertcsNavd88, "unknown", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    LiveRef a, b;
    ASSERT_EQ(HxCoordRefSetByDescription(a.get(), c.a), 0);
    ASSERT_EQ(HxCoordRefSetByDescription(b.get(), c.b), 0);
    EXPECT_EQ(HxCoordRefIsEqual(a.get(), b.get()), c.equal);
    // Asked both ways round, since a comparison that looked only at the systems the first
    // reference holds would miss one present only in the second.
    EXPECT_EQ(HxCoordRefIsEqual(b.get(), a.get()), c.equal);
    // A duplicate gets the source's systems as its own objects.
    ASSERT_EQ(HxCoordRefDuplicate(a.get(), b.get()), 0);
    EXPECT_EQ(description(b.get()), description(a.get()));
    // Passes if the source has no such system, otherwise the pointers must differ. A shared
    // pointer would be deleted twice, once by each reference's destructor.
    EXPECT_TRUE(a->coordsys == nullptr || b->coordsys != a->coordsys);
    EXPECT_TRUE(a->vertcs == nullptr || b->vertcs != a->vertcs);
  }
}

TEST(CoordRefCompatible, UnitsOriginsAndSystems) {
  struct Grid {
    // Scale and origin for XY, Z and M, plus the description text: everything the compatibility
    // test weighs.
    double units, falseX, falseY, zUnits, falseZ, mUnits, falseM;
    const char *text;
  };
  struct Case {
    Grid first, second;
    int withZ, withM;
    int status;
  };
  const Grid base{100, 0, 0, 10, 0, 10, 0, kUtm31};
  // Copies the base grid and applies one change to the copy, so each row shows only what sets it
  // apart from the base.
  auto with = [&](auto change) {
    Grid g = base;
    change(g);
    return g;
  };
  constexpr int kNo = HX_E_INCOMPATIBLE_COORDREFS;
  // Each row reads first grid, second grid, Z asked, M asked, status. The test has a direction:
  // coordinates of the first must land on the grid of the second. Going from 100 to 1000 units
  // gives the whole ratio 10 and passes, while the same pair swapped gives 0.1 and is refused.
  const Case cases[] = {
      {base, base, 1, 1, 0},
      {base, with([](Grid &g) { g.units = 1000; }), 0, 0, 0},               // ratio 10
      {with([](Grid &g) { g.units = 1000; }), base, 0, 0, kNo},             // ratio 0.1
      {base, with([](Grid &g) { g.units = 250; }), 0, 0, kNo},              // ratio 2.5
      {base, with([](Grid &g) { g.units = 100 * (1 + 1e-12); }), 0, 0, 0},  // within the rounding
      {base, with([](Grid &g) { g.units = 1e14; }), 0, 0, 0},  // ratio 1e12, past 2^63 / 2^31
      {base, with([](Grid &g) { g.units = 1e14 + 0.25; }), 0, 0, kNo},  // ratio 1e12 + 0.0025
      {base, with([](Grid &g) { g.units = 1e11; }), 0, 0, 0},  // ratio 1e9, below 2^63 / 2^31
      // Whole ratios whose product with 2^31 - 1 is not exact in doubles.
      {with([](Grid &g) { g.units = 1; }), with([](Grid &g) { g.units = 4194305; }), 0, 0, 0},
      {with([](Grid &g) { g.units = 1; }), with([](Grid &g) { g.units = 10000001; }), 0, 0, 0},
      {with([](Grid &g) { g.units = 1; }), with([](Grid &g) { g.units = 14348907; }), 0, 0, 0},
      {with([](Grid &g) { g.units = 1; }), with([](Grid &g) { g.units = 0x1p53 - 1; }), 0, 0, 0},
      {with([](Grid &g) { g.units = 1; }), with([](Grid &g) { g.units = 4194305.5; }), 0, 0, kNo},
      {with([](Grid &g) { g.units = 1; }), with([](Grid &g) { g.units = 0x1p40 + 0.5; }), 0, 0, kNo},
      {with([](Grid &g) { g.units = 3; }), with([](Grid &g) { g.units = 3 * 4194305.0; }), 0, 0, 0},
      // A second grid coarser than the first by more than 2^31 never fits.
      {with([](Grid &g) { g.units = 1e12; }), with([](Grid &g) { g.units = 1; }), 0, 0, kNo},
      {base, with([](Grid &g) {
         // The second origin may lie below the first but not above it. With -1 and -5 every
         // first-grid value from 0 upwards is still in range. With 0.5, in the rows that follow, a
         // coordinate at 0 would fall below the second origin, and this is refused although 0.5 *
         // 100 is a whole 50 steps.
         g.falseX = -1;
         g.falseY = -5;
       }),
       0, 0, 0},
      {base, with([](Grid &g) { g.falseX = 0.5; }), 0, 0, kNo},
      {base, with([](Grid &g) { g.falseY = 0.5; }), 0, 0, kNo},
      {base, with([](Grid &g) {
         // Wrong in both respects, a ratio of 1.5 and an origin above the first. Either would be
         // refused if Z were asked, as the next two rows show one at a time.
         g.zUnits = 15;
         g.falseZ = 1;
       }),
       0, 1, 0},  // Z not asked
      {base, with([](Grid &g) { g.zUnits = 15; }), 1, 0, kNo},
      {base, with([](Grid &g) { g.falseZ = 1; }), 1, 0, kNo},
      {base, with([](Grid &g) {
         // Z is asked here and matches, so the row also shows that asking for one dimension does
         // not bring in the other.
         g.mUnits = 15;
         g.falseM = 1;
       }),
       1, 0, 0},  // M not asked
      {base, with([](Grid &g) { g.falseM = 1; }), 0, 1, kNo},
      {base, with([](Grid &g) { g.text = kBritishNationalGrid; }), 0, 0, kNo},
      {base, with([](Grid &g) { g.text = "unknown"; }), 0, 0, kNo},
      {with([](Grid &g) { g.text = "unknown"; }), with([](Grid &g) { g.text = "unknown"; }), 0, 0,
       0},
      {with([](Grid &g) { g.text = kCompound.c_str(); }),
       with([](Grid &g) { g.text = HX_GCS_WGS84; }), 0, 0, kNo},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The rows have no names, so a failure is reported by its index in the table.
    SCOPED_TRACE(i);
    const Case &c = cases[i];
    LiveRef refs[2];
    const Grid *grids[2] = {&c.first, &c.second};
    for (int k = 0; k < 2; ++k) {
      const Grid &g = *grids[k];
      ASSERT_EQ(HxCoordRefSetXY(refs[k].get(), g.falseX, g.falseY, g.units), 0);
      ASSERT_EQ(HxCoordRefSetZ(refs[k].get(), g.falseZ, g.zUnits), 0);
      ASSERT_EQ(HxCoordRefSetM(refs[k].get(), g.falseM, g.mUnits), 0);
      ASSERT_EQ(HxCoordRefSetByDescription(refs[k].get(), g.text), 0);
    }
    EXPECT_EQ(HxCoordrefHighBasicCompatible(refs[0].get(), refs[1].get(), c.withZ, c.withM),
              c.status);
  }
  LiveRef ref;
  HxCoordRef dead{};
  // An activated reference with its default grid and no system is compatible with itself, even
  // with Z and M asked.
  EXPECT_EQ(HxCoordrefHighBasicCompatible(ref.get(), ref.get(), 1, 1), 0);
  EXPECT_EQ(HxCoordrefHighBasicCompatible(&dead, ref.get(), 0, 0), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxCoordrefHighBasicCompatible(ref.get(), nullptr, 0, 0), HX_E_INVALID_COORDREF);
}

// Allocation failures inside the coordinate-reference library: every call
// either succeeds or reports, and no block of that library is left behind.
class CoordRefSystemsMemory : public hxtest::MemorySession {
 protected:
  void SetUp() override {
    // Installed before the base class sets up, so its allocations are counted from the start. If
    // this assertion fails, the test body does not run.
    ASSERT_TRUE(hxtest::QvMemoryCount::install()) << "run one test per process";
    MemorySession::SetUp();
  }
  void TearDown() override {
    // Any failure still armed is cleared first so it cannot hit the clean-up. The count is taken
    // after the test body's locals are gone, so a reference made with HxCoordRefCreate has to be
    // freed in the body. The tests here set descriptions without an owner, so no kept clones are
    // left in the count.
    hxtest::QvMemoryCount::failNth(0);
    EXPECT_EQ(hxtest::QvMemoryCount::live(), 0) << "coordinate-reference blocks left behind";
    MemorySession::TearDown();
  }

  // Runs the call with its nth allocation failing, n = 1, 2, ... until it
  // succeeds; returns every failure status seen. A failed call must leave as
  // many blocks live as before it.
  template <class Call>
  std::set<int> failEachAllocation(Call call) {
    std::set<int> statuses;
    // The upper bound only stops a call that never succeeds from looping for ever. A call with
    // three allocations that reports each failure fails for n = 1, 2 and 3 and ends the loop at n
    // = 4, where the armed failure is never reached.
    for (long long n = 1; n < 100000; ++n) {
      const long long live = hxtest::QvMemoryCount::live();
      hxtest::QvMemoryCount::failNth(n);
      const int status = call();
      // Disarmed before anything else runs, because after a successful call the failure is still
      // pending and would strike the next allocation, whoever makes it.
      hxtest::QvMemoryCount::failNth(0);
      // The block count is not compared on success, since a setter may then rightly hold a
      // different number of blocks. The effect of this last run stays, and tests check it
      // afterwards.
      if (status == 0) break;
      EXPECT_EQ(hxtest::QvMemoryCount::live(), live) << "allocation " << n << ", status " << status;
      statuses.insert(status);
    }
    return statuses;
  }
};

TEST_F(CoordRefSystemsMemory, DescriptionFreesClonesAndCompoundOnEveryFailure) {
  HxCoordRef *ref = nullptr;
  ASSERT_EQ(HxCoordRefCreate(&ref), 0);
  ASSERT_EQ(HxCoordRefSetByDescription(ref, kCompound.c_str()), 0);
  // Taken before any failure is armed, as the text a successful call must produce.
  const std::string whole = description(ref);
  ASSERT_EQ(whole, kCompound);
  char text[HX_COORDREF_DESCRIPTION_SIZE];
  const std::set<int> statuses = failEachAllocation([&] {
    std::memset(text, 'x', sizeof text);
    const int status = HxCoordRefGetDescription(ref, text);
    // A failed call has to leave the empty text, never the fill bytes or the part written so far.
    EXPECT_EQ(text, status == 0 ? whole : std::string()) << status;
    return status;
  });
  // Failed clones, and the compound failing after both clones were made.
  EXPECT_EQ(statuses, (std::set<int>{HX_E_NO_MEMORY, HX_E_INVALID_COORDREF}));
  HxCoordRefFree(ref);
}

TEST_F(CoordRefSystemsMemory, SettersAndGettersUnderFailure) {
  qv_report_log quiet;
  coordsys_ptr utm(qv_coordsys_from_string(kUtm31));
  vertcs_ptr navd(qv_vertcs_from_string(kVertcsNavd88));
  HxCoordRef *ref = nullptr;
  ASSERT_EQ(HxCoordRefCreate(&ref), 0);
  ASSERT_EQ(HxCoordRefSetByDescription(ref, kCompound.c_str()), 0);
  const std::string before = description(ref);

  // A failed setter leaves the held system in place.
  const std::set<int> set = failEachAllocation([&] {
    const int status = HxCoordRefSetCoordSys(ref, utm.get());
    // Reading the description allocates too. After a failure the armed allocation has already been
    // used up, so this is harmless; after a success it may still be pending and would spoil the
    // comparison.
    if (status != 0) {
      EXPECT_EQ(description(ref), before);
    }
    return status;
  });
  EXPECT_EQ(set, std::set<int>{HX_E_NO_MEMORY});
  // The loop ended with a successful call, so the reference now holds a clone of the new system
  // instead of the one it kept through the failures.
  EXPECT_EQ(qv_coordsys_eq(ref->coordsys, utm.get()), 1);

  const std::set<int> get = failEachAllocation([&] {
    // The marker shows that the getter writes its result in both outcomes: null exactly when it
    // fails, a clone when it succeeds.
    qv_vertcs *vcs = reinterpret_cast<qv_vertcs *>(1);
    const int status = HxCoordRefGetVertCs(ref, &vcs);
    EXPECT_EQ(vcs == nullptr, status != 0);
    // The caller owns the clone, and the successful run hands one out. Left undeleted, it would
    // show up in the count at tear-down.
    qv_vertcs_del(vcs);
    return status;
  });
  EXPECT_EQ(get, std::set<int>{HX_E_NO_MEMORY});

  HxCoordRefFree(ref);
}

TEST_F(CoordRefSystemsMemory, DescriptionsAreReadWholeOrNotAtAll) {
  qv_report_log quiet;
  const std::string compd =
      std::string("COMPD_CS[\"x\",") + kUtm31 + "," + kVertcsEllipsoidal + "]";
  const std::string wgs = HX_GCS_WGS84;
  struct Case {
    std::string text;
    int status;  // with memory enough
    bool horizontal, vertical;
  };
  const Case cases[] = {
      {kCompound, 0, true, true},
      {compd, 0, true, true},
      {kUtm31, 0, true, false},
      {kVertcsNavd88, 0, false, true},
      {"GEOGCS[\"g\",DATUM[\"d\"," + std::string(kVertcsNavd88), HX_E_INVALID_CS_DESCRIPTION, false, false},
      {wgs + ",VERTCS[\"v\",VDATUM[", HX_E_INVALID_CS_DESCRIPTION, false, false},
      // Refused before anything is allocated.
      {overlongGeogcs() + "," + kVertcsNavd88, HX_E_INVALID_CS_DESCRIPTION, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    HxCoordRef *ref = nullptr;
    ASSERT_EQ(HxCoordRefCreate(&ref), 0);
    // Reads the text, checks that the outcome is whole or empty, then resets the reference. Each
    // run therefore starts with nothing held and leaves nothing, which lets the block count be
    // compared after a success as well as a failure.
    const auto read = [&] {
      const int status = HxCoordRefSetByDescription(ref, c.text.c_str());
      // Never half a description: both systems or neither.
      const bool whole = status == 0 && (ref->coordsys != nullptr) == c.horizontal &&
                         (ref->vertcs != nullptr) == c.vertical;
      EXPECT_TRUE(whole || (status != 0 && ref->coordsys == nullptr && ref->vertcs == nullptr)) << status;
      HxsCoordRefReset(ref);
      return status;
    };
    // An undisturbed run tells how many allocations the call makes, and this number bounds the
    // loop. Looping until success, as the shared helper does, would not end properly for the texts
    // that are refused even with memory enough.
    const long long before = hxtest::QvMemoryCount::allocations();
    ASSERT_EQ(read(), c.status);
    const long long count = hxtest::QvMemoryCount::allocations() - before;
    // Each allocation of the call fails in turn: a reader without memory
    // fails the call with -2018, and nothing is left behind.
    std::set<int> statuses;
    for (long long n = 1; n <= count; ++n) {
      const long long live = hxtest::QvMemoryCount::live();
      hxtest::QvMemoryCount::failNth(n);
      statuses.insert(read());
      hxtest::QvMemoryCount::failNth(0);
      EXPECT_EQ(hxtest::QvMemoryCount::live(), live) << "allocation " << n;
    }
    // No allocation may fail unnoticed: a run that lost one must not report success.
    EXPECT_EQ(statuses.count(0), 0u);
    // The overlong text is refused without allocating, so its count is 0, the loop never runs and
    // no memory status is expected. For the other rows at least one run must report it.
    EXPECT_EQ(statuses.count(HX_E_NO_MEMORY), count > 0 ? 1u : 0u);
    statuses.erase(HX_E_NO_MEMORY);
    // A malformed text may also be refused for its own fault while an allocation fails, so its
    // usual status is allowed too. Anything left after these two is unexpected.
    statuses.erase(c.status);
    // The first element is only read when the check fails, that is when the set is not empty.
    EXPECT_TRUE(statuses.empty()) << *statuses.begin();
    HxCoordRefFree(ref);
  }
}

TEST_F(CoordRefSystemsMemory, ReferencesWithSystemsLeaveNothingBehind) {
  HxCoordRef *a = nullptr, *b = nullptr;
  ASSERT_EQ(HxCoordRefCreate(&a), 0);
  ASSERT_EQ(HxCoordRefCreate(&b), 0);
  ASSERT_EQ(HxCoordRefSetByDescription(a, (std::string(kUtm31) + "," + kVertcsNavd88).c_str()), 0);
  ASSERT_EQ(HxCoordRefSetXY(a, 0, 0, 1000), 0);
  ASSERT_EQ(HxCoordRefDuplicate(a, b), 0);
  EXPECT_EQ(HxCoordRefIsEqual(a, b), 1);
  // Here the target comes first and the source second, the reverse of HxCoordRefDuplicate above.
  ASSERT_EQ(HxsCoordRefMemcpy(b, a), 0);  // replaces b's own systems
  ASSERT_EQ(HxCoordRefSetByDescription(a, kBritishNationalGrid), 0);
  // The copy in b keeps the UTM system after a is given another one, which shows that the two do
  // not share their systems.
  EXPECT_EQ(HxCoordRefIsEqual(a, b), 0);
  // Empties b but leaves it usable. It serves below as the reference without systems that is given
  // to a shape.
  HxsCoordRefReset(b);
  EXPECT_EQ(b->coordsys, nullptr);

  // Shapes own their reference and with it its systems.
  HxShape *first = nullptr, *second = nullptr;
  ASSERT_EQ(HxShapeCreate(a, &first), 0);
  ASSERT_EQ(HxShapeAllocate(first, 500, 1, 1), 0);
  // Created without a reference, so whatever system the shape has after the duplication must have
  // come from the first shape.
  ASSERT_EQ(HxShapeCreate(nullptr, &second), 0);
  ASSERT_EQ(HxShapeDuplicate(first, second), 0);
  EXPECT_EQ(HxCoordRefIsEqual(second->coordRef, a), 1);
  EXPECT_NE(second->coordRef->coordsys, a->coordsys);
  // The shape's cloned system has to be freed when its reference is replaced by the empty one. A
  // block missed here would show in the count at tear-down.
  ASSERT_EQ(HxShapeSetCoordRef(second, b), 0);
  EXPECT_EQ(second->coordRef->coordsys, nullptr);
  // The shapes and the references are freed separately, as each owns its own systems. Tear-down
  // then expects no library block to be left.
  HxShapeFree(first);
  HxShapeFree(second);
  HxCoordRefFree(a);
  HxCoordRefFree(b);
}

}  // namespace
