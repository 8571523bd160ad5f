// The library loader: its file name rule and loading the test tree's small
// libraries.
#include "qv/src/factory/loadlib.h"

#include <gtest/gtest.h>

#include <string>

#include "qv_database.h"
#include "qv_loadlib.h"

namespace {

// Each row pairs a name with the path it must become. Only the last component changes: "dir/foo"
// gives "dir/libfoo.so", and the dot in "sub.d" does not count as a suffix. A "lib" already there
// is not doubled, and a file name containing ".so", such as "x.so.1", passes through as it is.
TEST(Loadlib, FileNameRule) {
  struct Case {
    const char *name;
    const char *path;  // NULL: refused
  };
  // Kept in a named string because the last row of cases holds only its c_str() pointer.
  const std::string long_name(300, 'a');
  const Case cases[] = {
      {"foo", "libfoo.so"},
      {"dir/foo", "dir/libfoo.so"},
      {"/opt/db/sub.d/foo", "/opt/db/sub.d/libfoo.so"},
      {"libbar", "libbar.so"},
      {"dir/libbar", "dir/libbar.so"},
      {"x.so.1", "x.so.1"},
      {"dir/qv_db_dbf.so", "dir/qv_db_dbf.so"},
      {"", nullptr},
      {nullptr, nullptr},
      {long_name.c_str(), nullptr},
  };
  for (const Case &c : cases) {
    char path[QV_PATH_MAX];
    const bool built = qv::loadlib_path(path, c.name);
    // Streaming a null char pointer is undefined, so the null case prints a substitute.
    EXPECT_EQ(built, c.path != nullptr) << (c.name ? c.name : "(null)");
    if (c.path) {
      EXPECT_STREQ(path, c.path);
    }
  }
}

TEST(Loadlib, OpensFindsAndCloses) {
  const std::string dir = HX_LOADLIB_PROBE_DIR;
  // By the name rule all three spellings lead to libqvprobe.so.
  for (const std::string &name : {dir + "/qvprobe", dir + "/libqvprobe", dir + "/libqvprobe.so"}) {
    qv_loadlib *library = qv_loadlib_open(name.c_str());
    ASSERT_NE(library, nullptr) << name;
    auto answer = reinterpret_cast<int (*)()>(qv_loadlib_address(library, "qv_probe_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(qv_loadlib_address(library, "qv_probe_nothing"), nullptr);
    // The entry point of a plug-in database.
    auto vector = reinterpret_cast<qv_db_vector_getter>(qv_loadlib_address(library, QV_DATABASE_VECTOR_SYMBOL));
    ASSERT_NE(vector, nullptr);
    ASSERT_NE(vector(), nullptr);
    // Null arguments are fine here because the probe's open ignores both and returns -1.
    EXPECT_EQ(vector()->open(nullptr, nullptr), -1);
    EXPECT_EQ(vector()->search, nullptr);
    EXPECT_EQ(qv_loadlib_address(library, nullptr), nullptr);
    // Closing comes last, since answer and vector point into the library and must not be called
    // once it is unloaded.
    EXPECT_EQ(qv_loadlib_close(library, 1), library);
  }
}

TEST(Loadlib, RefusesWhatCannotBeLoaded) {
  const std::string dir = HX_LOADLIB_PROBE_DIR;
  // Every symbol is bound at load: a library with an unresolved one fails
  // here rather than at its first call.
  EXPECT_EQ(qv_loadlib_open((dir + "/qvprobe_unbound").c_str()), nullptr);
  EXPECT_EQ(qv_loadlib_open((dir + "/qvprobe_absent").c_str()), nullptr);
  EXPECT_EQ(qv_loadlib_open(""), nullptr);
  EXPECT_EQ(qv_loadlib_open(nullptr), nullptr);
  EXPECT_EQ(qv_loadlib_address(nullptr, "qv_probe_answer"), nullptr);
  EXPECT_EQ(qv_loadlib_close(nullptr, 1), nullptr);
}

}  // namespace
