// A target's own check: a condition that fails is printed with where it
// stands, then the process aborts, so that the fault has its reason in the
// log beside its input.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

[[noreturn]] inline void failed(const char *condition, const char *file, int line) {
  std::fprintf(stderr, "fuzz check failed: %s at %s:%d\n", condition, file, line);
  std::abort();
}

}  // namespace fuzzing

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::fuzzing::failed(#condition, __FILE__, __LINE__))
