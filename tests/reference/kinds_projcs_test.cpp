// Projected coordinate systems against PROJ: the texts PROJ writes for EPSG
// systems (in the WKT1 variant this library reads) are read into objects
// whose parameter arrays match PROJ's own conversion parameters in radians and metres (relative 1e-12),
// and whose written text PROJ reads back as an equivalent system.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "qv_coordsys.h"

namespace {

// EPSG parameter codes and the slot of the parameter array each fills.
struct slot_of {
  int epsg;
  int slot;
};
constexpr slot_of kSlots[] = {
    {8801, 6},  {8802, 2},  {8805, 5}, {8806, 0}, {8807, 1},             // natural origin
    {8821, 6},  {8822, 2},  {8823, 3}, {8824, 4}, {8826, 0}, {8827, 1},  // false origin
    {8811, 11}, {8812, 10}, {8813, 7}, {8815, 5}, {8816, 0}, {8817, 1},  // oblique
    {8832, 3},  {8833, 2},                                               // polar stereographic
};

struct proj_handle {
  PJ *pj;
  explicit proj_handle(PJ *p) : pj(p) {}
  ~proj_handle() { proj_destroy(pj); }
  proj_handle(const proj_handle &) = delete;
  proj_handle &operator=(const proj_handle &) = delete;
};

std::string wkt1_text(PJ_CONTEXT *ctx, PJ *crs) {
  const char *options[] = {"MULTILINE=NO", nullptr};
  const char *text = proj_as_wkt(ctx, crs, PJ_WKT1_ESRI, options);
  return text ? text : "";
}

}  // namespace

TEST(KindsProjcsReference, ParameterArraysMatchPeerOver8EpsgSystemsRelative1e12) {
  PJ_CONTEXT *ctx = proj_context_create();
  // Transverse Mercator (UTM, British grid), Lambert conic with two
  // parallels, Lambert azimuthal, polar stereographic, Albers, US feet.
  const char *codes[] = {"EPSG:32631", "EPSG:27700", "EPSG:2154", "EPSG:3035",
                         "EPSG:3031",  "EPSG:5070",  "EPSG:2263", "EPSG:26910"};
  for (const char *code : codes) {
    proj_handle crs(proj_create(ctx, code));
    ASSERT_TRUE(crs.pj) << code;
    std::string text = wkt1_text(ctx, crs.pj);
    ASSERT_FALSE(text.empty()) << code;
    qv_coordsys *cs = qv_coordsys_from_string(text.c_str());
    ASSERT_EQ(qv_coordsys_type(cs), QV_TYPE_PROJCS) << code << " " << text;
    double ours[16];
    qv_projcs_parm_array(reinterpret_cast<qv_projcs *>(cs), ours);

    proj_handle conversion(proj_crs_get_coordoperation(ctx, crs.pj));
    ASSERT_TRUE(conversion.pj) << code;
    int compared = 0;
    for (int i = 0; i < proj_coordoperation_get_param_count(ctx, conversion.pj); ++i) {
      const char *name = nullptr, *auth = nullptr, *epsg = nullptr;
      double value = 0, factor = 0;
      proj_coordoperation_get_param(ctx, conversion.pj, i, &name, &auth, &epsg, &value, nullptr,
                                    &factor, nullptr, nullptr, nullptr, nullptr);
      int param = epsg ? std::atoi(epsg) : 0;
      for (const slot_of &s : kSlots) {
        if (s.epsg != param) continue;
        double peer = value * factor;
        EXPECT_NEAR(ours[s.slot], peer, 1e-12 * (1 + std::fabs(peer)))
            << code << " " << name << " slot " << s.slot;
        ++compared;
      }
    }
    EXPECT_GE(compared, 4) << code;

    // Our text of the object is, to PROJ, the same system as its own.
    char written[QV_WKT_DEFAULT_SIZE];
    ASSERT_EQ(qv_coordsys_to_string_len(cs, 0, sizeof written, written), 0) << code;
    proj_handle theirs(proj_create(ctx, text.c_str()));
    proj_handle again(proj_create(ctx, written));
    ASSERT_TRUE(theirs.pj && again.pj) << code << " " << written;
    EXPECT_TRUE(proj_is_equivalent_to(theirs.pj, again.pj, PJ_COMP_EQUIVALENT)) << code << "\n"
                                                                                << text << "\n"
                                                                                << written;
    qv_coordsys_del(cs);
  }
  proj_context_destroy(ctx);
}

TEST(KindsProjcsReference, BritishNationalGridScaleFactorAsPeerGivesIt) {
  PJ_CONTEXT *ctx = proj_context_create();
  proj_handle crs(proj_create(ctx, "EPSG:27700"));
  proj_handle conversion(proj_crs_get_coordoperation(ctx, crs.pj));
  double peer = NAN;
  for (int i = 0; i < proj_coordoperation_get_param_count(ctx, conversion.pj); ++i) {
    const char *epsg = nullptr;
    double value = 0;
    proj_coordoperation_get_param(ctx, conversion.pj, i, nullptr, nullptr, &epsg, &value, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr);
    if (epsg && std::string(epsg) == "8805") peer = value;
  }
  ASSERT_EQ(peer, 0.9996012717);
  // The grid as commonly written, with its scale factor rounded to 9 digits.
  std::string text = wkt1_text(ctx, crs.pj);
  size_t at = text.find("0.9996012717");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 12, "0.999601272");
  qv_coordsys *cs = qv_coordsys_from_string(text.c_str());
  ASSERT_EQ(qv_coordsys_type(cs), QV_TYPE_PROJCS);
  double ours[16];
  qv_projcs_parm_array(reinterpret_cast<qv_projcs *>(cs), ours);
  EXPECT_EQ(ours[5], peer);
  qv_coordsys_del(cs);
  proj_context_destroy(ctx);
}
