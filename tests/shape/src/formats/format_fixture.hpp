// The fixture of the exchange-format tests: a memory session, the unit
// reference, a target shape on it, and live shapes of the test's points
// made on the same reference.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hx_shape.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "unit_ref.hpp"

namespace hxtest {

inline constexpr HxSimpleIntPoint kSeparatorPoint{-1, 0};

// Bytes from hexadecimal pairs, blanks between them ignored.
inline std::vector<unsigned char> hexBytes(const char *s) {
  std::vector<unsigned char> out;
  for (; *s;) {
    if (*s == ' ') {
      ++s;
      continue;
    }
    out.push_back(static_cast<unsigned char>(std::stoi(std::string(s, 2), nullptr, 16)));
    s += 2;
  }
  return out;
}

class FormatFixture : public MemorySession {
 protected:
  void SetUp() override {
    MemorySession::SetUp();
    makeUnitRef(&ref);
    ASSERT_EQ(HxShapeCreate(&ref, &shape), 0);
  }
  void TearDown() override {
    HxShapeFree(shape);
    made.clear();
    MemorySession::TearDown();
  }
  // A shape of the unit reference holding the points, Z and M.
  HxShape *make(int entity, const std::vector<HxSimpleIntPoint> &pts, const std::vector<int64_t> &z = {},
                const std::vector<int64_t> &m = {}) {
    made.push_back(std::make_unique<LiveShape>(entity, pts, z, m));
    EXPECT_EQ(made.back()->rc, 0);
    HxShapeSetCoordRef(made.back()->get(), &ref);
    return made.back()->get();
  }
  std::vector<HxSimpleIntPoint> points() const { return {shape->points, shape->points + shape->numPoints}; }

  HxCoordRef ref;
  HxShape *shape = nullptr;
  std::vector<std::unique_ptr<LiveShape>> made;
};

}  // namespace hxtest
