// Well-known geometry text from outside, as GeometryFromText reads it: the
// counting pass and the reader never write past what they counted, a text
// that reads builds its shape in SHAPE1 or fails with a codec code, and a
// built shape writes back as text that reads again to the same type and
// number of points and writes the same text again. No data-area block may
// stay behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.hpp"
#include "hxp_standin.h"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_wkt.hpp"
#include "tests/support/standin_session.hpp"

namespace {

// A session context whose SHAPE1 refers to a reference of a call.
struct Fixture {
  ZuvContext *ctx = ZUV_init_ctx(hxtest::standinSession().call);
  HxCoordRef ref{};
  Fixture() {
    FUZZ_CHECK(ctx != nullptr);
    FUZZ_CHECK(MoxMakeSpatialRef(-1000, -1000, 10000, -100000, 10000, -100000, 10000, "", &ref) == 0);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Fixture f;
  if (size > 1 << 16) return 0;
  const std::string text(reinterpret_cast<const char *>(data), size);
  const long long blocks = hxp_memory_live(OCI_DURATION_PROCESS).blocks;
  {
    mox::wkt::DataArea a(f.ctx);
    const int rc = mox::wkt::parse(text.data(), text.data() + text.size(), &a);
    FUZZ_CHECK(rc == 0 || rc == -1 || rc == -3 || rc == -4 || rc == -5 || rc == -103);
    if (rc == 0) FUZZ_CHECK(a.numPoints >= 0 && a.numParts >= 0);
  }
  FUZZ_CHECK(hxp_memory_live(OCI_DURATION_PROCESS).blocks == blocks);

  // Every input is a call of its own: the slots are back on their storage.
  FUZZ_CHECK(ZUV_init_ctx(hxtest::standinSession().call) == f.ctx);
  ZuvFeature &feature = f.ctx->slots[0].feature;
  feature.shape.coordRef = &f.ref;
  int type = 0;
  const int rc = YqSqlShapeFromText(f.ctx, 0, text.c_str(), &type);
  if (rc != 0) return 0;
  char *out = reinterpret_cast<char *>(f.ctx->text.base);
  if (out != nullptr) out[0] = 0;
  const int entity = feature.shape.entity;
  const int32_t points = feature.shape.numPoints;
  if (YqSqlAsText(f.ctx, &feature, entity, &out) != 0) return 0;
  FUZZ_CHECK(out != nullptr && std::strlen(out) < size_t(f.ctx->text.capacity));
  const std::string again(out);
  mox::wkt::DataArea b(f.ctx);
  FUZZ_CHECK(mox::wkt::parse(again.data(), again.data() + again.size(), &b) == 0);
  // An empty geometry is written as the empty text of its type.
  const bool empty = again.size() >= 5 && again.compare(again.size() - 5, 5, "EMPTY") == 0;
  FUZZ_CHECK(empty == (b.numPoints == 0));
  // The text written reads to a shape of the same kind and points. (The
  // text may hold more points than the shape: a ring that touches itself
  // is written as the rings it joins.) Reading may settle where a ring
  // that passes through a vertex twice starts, once; from then on the text
  // is written the same each time.
  std::string previous = again;
  for (int pass = 0; pass < 2; ++pass) {
    int type_again = 0;
    FUZZ_CHECK(YqSqlShapeFromText(f.ctx, 0, previous.c_str(), &type_again) == 0);
    FUZZ_CHECK(feature.shape.entity == entity && feature.shape.numPoints == points);
    if (out != nullptr) out[0] = 0;
    FUZZ_CHECK(YqSqlAsText(f.ctx, &feature, entity, &out) == 0 && out != nullptr);
    if (previous == out) break;
    if (std::getenv("GEOMETRY_WKT_TRACE")) std::fprintf(stderr, "%s\n%s\n", previous.c_str(), out);
    FUZZ_CHECK(pass == 0);
    previous = out;
  }
  return 0;
}
