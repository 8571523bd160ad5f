// File naming, writer options and the line syntax of the object-edit files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qv/src/dbinternal/db_objedit/objedit_storage.h"
#include "qv_object.h"

namespace fs = std::filesystem;
using qv::objedit::kPathSize;

namespace {

// Checks the lower layers without opening a database: choosing a file name, reading option words,
// joining physical lines into logical ones and splitting those into fields. The name lookup asks
// the file system, so TempDir gives it a real directory that is removed at the end of the scope.
// The line tests run on text in memory, which read_lines feeds to a LineReader until it signals
// the end. The other tests call their function directly and compare the result.
struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/objedit_testXXXXXX";
    // mkdtemp writes the final name over the six X, so the template must be a writable array and
    // not a literal.
    path = ::mkdtemp(tmpl);
  }
  // The struct owns the directory: a copy going out of scope would delete it for the original too.
  ~TempDir() { fs::remove_all(path); }
  void touch(const std::string &name) const { std::ofstream(path / name) << "\n"; }
};

std::string pathname(const std::string &dir, const char *language, uint32_t type, int table,
                     int *found = nullptr) {
  char path[kPathSize];
  const int r = qv_db_objedit_pathname(path, dir.c_str(), language, type, table);
  if (found) *found = r;
  return r < 0 ? std::string("<none>") : fs::path(path).filename().string();
}

TEST(ObjeditPathname, TriesAbbreviationThenKindNameThenDatFallback) {
  struct Case {
    std::vector<std::string> files;
    const char *language;
    uint32_t type;
    int table;
    const char *expected;
    int found;
  };
  // A language never falls back to the plain file: with only gcs.txt present, "en" yields the new
  // name geogcs_dat_en.txt and 0. The abbreviation goes before the kind name, even without an
  // extension.
  const Case cases[] = {
      {{"geogcs.txt"}, "", QV_TYPE_GEOGCS, 1, "geogcs.txt", 1},
      {{"gcs", "geogcs.txt"}, "", QV_TYPE_GEOGCS, 1, "gcs", 1},
      {{"gcs.txt", "gcs_en.txt"}, "en", QV_TYPE_GEOGCS, 1, "gcs_en.txt", 1},
      {{"gcs.txt"}, "en", QV_TYPE_GEOGCS, 1, "geogcs_dat_en.txt", 0},
      {{}, "", QV_TYPE_GEOGCS, 1, "geogcs_dat.txt", 0},
      {{"gcs_dat.txt"}, "", QV_TYPE_GEOGCS, 1, "gcs_dat.txt", 1},
      {{}, "", QV_TYPE_PROJCS, 2, "projcs_chg.txt", 0},
      {{"sph_dep"}, "", QV_TYPE_SPHEROID, 3, "sph_dep", 1},
      {{"PARAMETER_SYN.TXT", "parameter_syn.txt"}, "", QV_TYPE_PARAMETER, 4, "parameter_syn.txt", 1},
      {{"hvcoordsys_syn_de-CH"}, "de-CH", QV_TYPE_HVCOORDSYS, 4, "hvcoordsys_syn_de-CH", 1},
  };
  for (const Case &c : cases) {
    TempDir dir;
    for (const auto &f : c.files) dir.touch(f);
    // Neither 0, 1 nor -1, so a result that was not stored would show.
    int found = -2;
    EXPECT_EQ(pathname(dir.path.string(), c.language, c.type, c.table, &found), c.expected)
        << c.expected;
    EXPECT_EQ(found, c.found) << c.expected;
  }
}

TEST(ObjeditPathname, DirectoryIsNotAFileAndSeparatorIsNotDoubled) {
  TempDir dir;
  fs::create_directory(dir.path / "gcs");  // a directory never counts as the file
  char path[kPathSize];
  EXPECT_EQ(qv_db_objedit_pathname(path, (dir.path.string() + "/").c_str(), "", QV_TYPE_GEOGCS, 1), 0);
  EXPECT_EQ(std::string(path), dir.path.string() + "/geogcs_dat.txt");
}

// The longest location with the longest name needs 267 bytes; it fits,
// and nothing longer or outside the directory is ever built.
TEST(ObjeditPathname, LongestLocationAndNameFitAndUnsafePartsAreRefused) {
  const std::string dir239 = "/" + std::string(238, 'd');
  char path[kPathSize];
  // Filled without a terminator, so the length measured below is right only if the call writes
  // one.
  std::memset(path, 'x', sizeof path);
  EXPECT_EQ(qv_db_objedit_pathname(path, dir239.c_str(), "abcdefg", QV_TYPE_HVCOORDSYS, 2), 0);
  EXPECT_EQ(std::string(path), dir239 + "/hvcoordsys_chg_abcdefg.txt");
  // 239 for the directory, 27 for the slash and the file name, and 1 for the terminator make 267.
  EXPECT_EQ(std::strlen(path) + 1, static_cast<size_t>(kPathSize));

  const std::string dir240 = "/" + std::string(239, 'd');
  // The limit is on the directory itself: with geogcs_dat.txt this path would need only 256 bytes,
  // yet it is refused.
  EXPECT_EQ(qv_db_objedit_pathname(path, dir240.c_str(), "", QV_TYPE_GEOGCS, 1), -1);
  // Separators and dots are refused, and so are eight characters, while the seven above were
  // accepted.
  for (const char *language : {"../x", "a/b", "en.txt", "12345678"})
    EXPECT_EQ(qv_db_objedit_pathname(path, "/tmp", language, QV_TYPE_GEOGCS, 1), -1) << language;
  EXPECT_EQ(qv_db_objedit_pathname(path, "/tmp", "", QV_TYPE_GEOGCS, 5), -1);
  EXPECT_EQ(qv_db_objedit_pathname(path, "/tmp", "", 0, 1), -1);
}

// Case, blanks, underscores and hyphens do not count, so " Macro | m-l |NONAME" gives 1 + 2 + 4 =
// 7. A word must match as a whole, and empty or unknown words add nothing.
TEST(ObjeditOptions, WordsSplitAtBarByTheNameRule) {
  struct Case {
    const char *text;
    uint32_t bits;
  } const cases[] = {
      {"", 0}, {"macro", 1}, {"ML", 2}, {"no_name", 4}, {" Macro | m-l |NONAME", 7},
      {"macros|mll", 0}, {"ml||other", 2},
  };
  for (const Case &c : cases) EXPECT_EQ(qv_db_objedit_opts(c.text), c.bits) << c.text;
  EXPECT_EQ(qv_db_objedit_opts(nullptr), 0u);
}

struct Line {
  qv::objedit::LineStatus status;
  int line;
  std::string text;
};

std::vector<Line> read_lines(const std::string &content) {
  // The explicit size lets the stream deliver zero bytes inside the content. The cast is harmless
  // because the stream is opened for reading only.
  FILE *f = ::fmemopen(const_cast<char *>(content.data()), content.size(), "r");
  std::vector<Line> out;
  if (!f) return out;
  qv::objedit::LineReader reader(f);
  char buffer[qv::objedit::kLineSize];
  for (;;) {
    auto status = reader.next(buffer);
    if (status == qv::objedit::LineStatus::kEnd) break;
    // The text is copied, as the next call reuses the buffer. The buffer must be terminated for
    // rejected lines too.
    out.push_back({status, reader.line(), buffer});
  }
  std::fclose(f);
  return out;
}

TEST(ObjeditLines, ContinuationsCommentsAndLineNumbers) {
  using S = qv::objedit::LineStatus;
  const auto lines = read_lines(
      "# heading \\\n still the comment\n"
      "\n"
      "  GEOGCS, 200001, \\  \n"
      "   \"Mine\", \\\n"
      "   6326, 8901, 9122\n"
      "200002, b\n"
      "tail\\\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].status, S::kLine);
  EXPECT_EQ(lines[0].line, 4);
  EXPECT_EQ(lines[0].text, "GEOGCS, 200001, \"Mine\", 6326, 8901, 9122");
  EXPECT_EQ(lines[1].line, 7);
  EXPECT_EQ(lines[1].text, "200002, b");
}

TEST(ObjeditLines, OverLongAndBinaryLinesAreRejectedWholeWithTheirPlace) {
  using S = qv::objedit::LineStatus;
  std::string content = "a\n" + std::string(2000, 'x') + " \\\n" + std::string(1100, 'y') +
                        "\nb\nc\x01" "d\n" + std::string(3071, 'z') + "\ne";
  // The length is given because the literal starts with a zero byte and would otherwise count as
  // empty.
  content += std::string("\0f\n", 3);
  const auto lines = read_lines(content);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].text, "a");
  EXPECT_EQ(lines[1].status, S::kTooLong);
  EXPECT_EQ(lines[1].line, 2);
  EXPECT_EQ(lines[2].text, "b");  // the rest of the long line is no record of its own
  EXPECT_EQ(lines[2].line, 4);
  EXPECT_EQ(lines[3].status, S::kBinary);
  EXPECT_EQ(lines[3].line, 5);
  EXPECT_EQ(lines[4].status, S::kLine);  // exactly 3071 characters fit
  EXPECT_EQ(lines[4].text.size(), 3071u);
  EXPECT_EQ(lines[5].status, S::kBinary);
  EXPECT_EQ(lines[5].line, 7);
}

TEST(ObjeditFields, QuotesKindNameAndFieldLimit) {
  qv::objedit::Fields f;
  ASSERT_TRUE(qv::objedit::split_fields(f, "GEOGCS, 1, \"a, b\", 'c, d'", QV_TYPE_GEOGCS));
  ASSERT_EQ(f.count(), 4);  // the single-quoted comma splits
  EXPECT_STREQ(f[0], "1");
  EXPECT_STREQ(f[1], "a, b");
  EXPECT_STREQ(f[2], "'c");
  // An index past the last field reads as an empty text.
  EXPECT_STREQ(f[4], "");

  // This word also counts as the kind's own name here and is dropped, which leaves one field.
  ASSERT_TRUE(qv::objedit::split_fields(f, "coordsys, 1", QV_TYPE_PROJCS));
  EXPECT_EQ(f.count(), 1);
  ASSERT_TRUE(qv::objedit::split_fields(f, "datum, 1", QV_TYPE_GEOGCS));
  EXPECT_EQ(f.count(), 2);  // another kind's name is a field

  std::string many;
  for (int i = 0; i < 300; ++i) many += std::to_string(i) + ",";
  ASSERT_TRUE(qv::objedit::split_fields(f, many.c_str(), QV_TYPE_GEOGCS));
  // The last field takes all the remaining text, commas included, so f[255] starts with "255,".
  EXPECT_EQ(f.count(), 256);
  EXPECT_EQ(std::string(f[255]).substr(0, 4), "255,");
}

}  // namespace
