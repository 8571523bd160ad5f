// What the coordinate references' kept descriptions did, for the tests.
#pragma once

#include <cstdint>

namespace hxs {

struct DescriptionCounts {
  uint64_t read = 0;   // texts read
  uint64_t taken = 0;  // texts whose kept systems were taken instead
  int kept = 0;        // entries kept now
  uint64_t owner = 0;  // whose they are
};

DescriptionCounts descriptionCounts();

}  // namespace hxs
