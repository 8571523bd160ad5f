// Whether the processor has the instructions of the kernel's wide passes,
// asked once a process.
#pragma once

namespace hxs::kernel {

inline bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}

// AVX2 with BMI2 and POPCNT, for the passes that pack bits.
inline bool hasAvx2Bmi2() {
  static const bool has = hasAvx2() && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  return has;
}

}  // namespace hxs::kernel
