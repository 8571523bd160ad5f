// Relation texts from outside (the ST_Relate pattern is the caller's): the
// compiler over arbitrary text, in a block and into the caller's bytes,
// every program it makes run over fixed matrices and hybrid relations, and
// the input's own bytes run as a program. Nothing may leak, a program stays
// within 256 bytes, and every answer is 0, 1 or one of the machine's
// statuses.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hx_relation.h"
#include "hx_status.h"
#include "hxs_relate.h"
#include "hxp_standin.h"
#include "../tests/support/standin_session.hpp"
#include "oci.h"
#include "server/sql3/oracle/mox_globals.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool listed(int r) {
  return r == 0 || r == 1 || r == HX_E_FALSE || r == HX_E_INVALID_ENTITY_TYPE || r == HX_E_INCOMPATIBLE_SHAPES ||
         r == HX_E_RELATE_HYBRID;
}

const int kKinds[] = {1, 2, 4, 8, 0x101, 0};
const HxRelationMatrix kMatrices[] = {
    {{-1, -1, 1, -1, 2, 2, 1, 2, 2}},  // two areas apart
    {{1, 1, 1, 1, 2, 2, 1, 2, 2}},     // two areas overlapping
    {{-1, -1, -1, -1, 0, -1, 1, 1, 2}}, // a point inside a line
    {{0, -1, 0, -1, -1, 1, 0, 1, 2}},  // lines meeting at end points
};

HxHybridRelation hybrid(int presentMask) {
  HxHybridRelation h{};
  for (int s = 0; s < HX_HYBRID_SLOTS; ++s) {
    h.matrix[s] = kMatrices[s % 4];
    if (presentMask >> s & 1) h.flags[s] = HX_REL_COMPUTED | (s & 1 ? HX_REL_IDENTICAL : 0);
  }
  return h;
}

void runEverywhere(const HxRelationProgram *program) {
  const long long allocs = hxp_service_calls(HXP_SVC_MEMORY_ALLOC);
  const HxHybridRelation hybrids[] = {hybrid(0), hybrid(0x40), hybrid(0x21), hybrid(0xFF)};
  for (int k1 : kKinds)
    for (int k2 : kKinds) {
      for (const HxRelationMatrix &m : kMatrices)
        for (int flags : {0, int(HX_REL_COMPUTED), HX_REL_COMPUTED | HX_REL_IDENTICAL | HX_REL_CROSS}) {
          const int r = HxEvaluateRelation(k1, k2, flags, &m, program);
          check(listed(r) && r != HX_E_INCOMPATIBLE_SHAPES && r != HX_E_RELATE_HYBRID);
        }
      for (const HxHybridRelation &h : hybrids) check(listed(HxsEvaluateHybridRelation(k1, k2, &h, program)));
    }
  check(hxp_service_calls(HXP_SVC_MEMORY_ALLOC) == allocs);
  const int release = HxCodeRelease(program);
  check(release == 1 || release == 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hxtest::standinSession();
  const std::string text(reinterpret_cast<const char *>(data), size);  // NUL-terminated copy
  const long long blocks = hxp_memory_live(OCI_DURATION_PROCESS).blocks;
  const long long bytes = hxp_memory_live(OCI_DURATION_PROCESS).bytes;
  HxRelationProgram *program = nullptr;
  const int status = HxCompareCompile(text.c_str(), &program);
  check(status == 0 || status == HX_E_FALSE);
  check((status == 0) == (program != nullptr));
  // Into the caller's bytes: the same answer and program, and for a text
  // of up to 256 characters no memory.
  HxRelationProgram into[HX_RELATION_PROGRAM_MAX];
  const long long allocations = hxp_service_calls(HXP_SVC_MEMORY_ALLOC);
  check(HxsCompareCompileInto(text.c_str(), into) == status);
  if (std::strlen(text.c_str()) <= 256) check(hxp_service_calls(HXP_SVC_MEMORY_ALLOC) == allocations);
  if (program) check(std::strcmp(reinterpret_cast<const char *>(into), reinterpret_cast<const char *>(program)) == 0);
  if (program) {
    const size_t length = std::strlen(reinterpret_cast<const char *>(program)) + 1;
    check(length <= HX_RELATION_PROGRAM_MAX);
    check(hxp_memory_live(OCI_DURATION_PROCESS).bytes - bytes == (long long)length);  // exactly its length
    runEverywhere(program);
    HxCodeFree(program);
  }
  check(hxp_memory_live(OCI_DURATION_PROCESS).blocks == blocks);
  // The raw bytes as a program, in a buffer long enough for the machine's reach.
  std::string raw(text);
  raw.resize(std::max<size_t>(raw.size(), HX_RELATION_PROGRAM_MAX) + 1, '\0');
  runEverywhere(reinterpret_cast<const HxRelationProgram *>(raw.data()));
  return 0;
}
