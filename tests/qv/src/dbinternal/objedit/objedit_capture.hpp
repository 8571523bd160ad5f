// What a record writer puts into a file, captured in memory.
#ifndef HX_TESTS_OBJEDIT_CAPTURE_HPP
#define HX_TESTS_OBJEDIT_CAPTURE_HPP

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

template <typename Write>
std::string objedit_capture(Write write) {
  char *text = nullptr;
  size_t size = 0;
  FILE *f = ::open_memstream(&text, &size);
  EXPECT_EQ(write(f), 0);
  std::fclose(f);
  std::string out(text, size);
  std::free(text);
  return out;
}

#endif
