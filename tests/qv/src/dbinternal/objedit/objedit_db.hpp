// An object-edit database opened through its driver on a directory of its
// own, and the small file helpers the driver tests share.
#ifndef HX_TESTS_OBJEDIT_DB_HPP
#define HX_TESTS_OBJEDIT_DB_HPP

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "qv_database.h"

namespace objedit_test {

namespace fs = std::filesystem;

// A fresh directory under the temporary directory, removed at the end.
class TempDir {
 public:
  // mkdtemp replaces the six X in place, which is why it gets the string's own buffer; after
  // success the pattern is the real path. On failure the path is left empty.
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "objedit-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  // Owner rights are added back first, so that a directory a test made read-only can still be
  // emptied. The error_code forms keep the destructor from throwing.
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// HX_TEST_DATA has to be defined by the build as a string, the root of the test data.
inline std::string fixture(const std::string &name) {
  return std::string(HX_TEST_DATA) + "/objedit/" + name;
}

// Copies one level of plain files under their own names. copy_file throws if the target already
// exists, so a fixture goes into a directory only once.
inline void copy_fixture(const std::string &name, const TempDir &to) {
  for (const auto &entry : fs::directory_iterator(fixture(name)))
    fs::copy_file(entry.path(), to.file(entry.path().filename().string()));
}

// Binary mode keeps the bytes as they are for exact comparison. A missing file reads as empty
// text, so use fs::exists to test for absence.
inline std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk on return. Old
// content is replaced.
inline void write_file(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A database handle as the registry makes it, driven through the routine
// table directly.
struct Db {
  qv_db h{};
  qv_err err{};
  // Result of the open: 0 while the handle is open, otherwise -1. close() relies on it.
  int opened = -1;
  const qv_db_vector *v = qv_db_objedit_vector();

  explicit Db(const std::string &location, uint32_t flags = 0, const char *language = "",
              const char *useropts = "", uint32_t tables = QV_DB_ALL_TABLES) {
    std::snprintf(h.kind, sizeof h.kind, "qv_db_objedit");
    std::snprintf(h.location, sizeof h.location, "%s", location.c_str());
    std::snprintf(h.language, sizeof h.language, "%s", language);
    std::snprintf(h.useropts, sizeof h.useropts, "%s", useropts);
    h.flags = flags;
    h.tables = tables;
    h.vector = v;
    opened = v->open(&h, &err);
  }
  ~Db() { close(); }
  // Runs the driver's close at most once per successful open, so a test may close early and leave
  // the destructor nothing to do.
  void close() {
    if (opened == 0) v->close(&h);
    opened = -1;
  }
  int32_t count(uint32_t type, int32_t table = QV_DB_TABLE_DATA) {
    return v->count(&h, type, table);
  }
  // A failed lookup is recorded as a test failure and yields a record of zeros.
  qv_database_rec at(uint32_t type, int32_t table, int32_t index) {
    qv_database_rec rec{};
    EXPECT_EQ(v->index(&h, type, table, index, &rec), 0) << index;
    return rec;
  }
  int add(uint32_t type, int32_t table, const qv_database_rec &rec) {
    return v->addrec(&h, type, table, &rec, &err);
  }
  // The key is untyped and must match the kind of search: an int32_t for a code, a
  // qv_db_type_code_key for type and code. The compiler cannot catch a mismatch.
  int search(uint32_t type, int32_t table, const void *key, int32_t kind, qv_database_rec *rec) {
    return v->search(&h, type, table, key, kind, rec);
  }
  // The defaults of 0 and 0 flush every table.
  int flush(uint32_t type = 0, int32_t table = 0) { return v->flush(&h, type, table, &err); }
};

// A geographic coordinate system record of the given code and name.
inline qv_database_rec geogcs(int32_t code, const char *name) {
  qv_database_rec rec{};
  std::snprintf(rec.name, sizeof rec.name, "%s", name);
  rec.data.geogcs = {code, 6326, 8901, 9122};
  return rec;
}

}  // namespace objedit_test

#endif
