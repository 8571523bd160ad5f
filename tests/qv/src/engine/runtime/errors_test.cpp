// Error records, messages, the message routine and the log. The log
// settings are read once per process at the first report, so each log case
// is a TEST of its own (one process each) that sets the environment first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qv_err.h"

namespace {

// Exercises error reporting through its three outlets: the caller's record, an installed routine
// and the log. Record tests report into a local qv_err and read its fields back, while the routine
// test has record_routine append each delivered record to the Delivered passed as user pointer.
// Log tests set environment variables, run three_reports with a null record and compare the text
// that capture_stderr returns or that lands in a file. The variables have to be in place before a
// process makes its first report, because later changes have no effect.
struct Delivered {
  std::vector<qv_err> records;
};

int record_routine(void *user, const qv_err *err) {
  static_cast<Delivered *>(user)->records.push_back(*err);
  return 0;
}

TEST(ErrRecord, KeepsFirstOfHighestSeverity) {
  qv_err err{};
  qv_err_clear(&err);
  qv_err_set(&err, QV_SEV_WARNING, QV_CAT_ARGUMENT, 354, "f1");
  // The error outranks the warning already held, so code, function and message are all replaced
  // together.
  qv_err_set(&err, QV_SEV_ERROR, QV_CAT_ARGUMENT, 334, "f2");
  EXPECT_EQ(err.code, 334);
  EXPECT_STREQ(err.function, "f2");
  EXPECT_STREQ(err.message, "Null or invalid datum object argument");
  qv_err_set(&err, QV_SEV_WARNING, QV_CAT_ARGUMENT, 354, "f3");
  EXPECT_EQ(err.code, 334);
  // Equal severity does not replace either: 334 stays although this report has another category.
  qv_err_set(&err, QV_SEV_ERROR, QV_CAT_TEXT, 405, "f4");
  EXPECT_EQ(err.code, 334);
  // Clearing returns its own argument, and a null record is accepted and comes back as null.
  EXPECT_EQ(qv_err_clear(&err), &err);
  EXPECT_EQ(err.severity, 0);
  EXPECT_STREQ(err.message, "");
  EXPECT_EQ(qv_err_clear(nullptr), nullptr);
}

TEST(ErrRecord, ArgumentKinds) {
  struct Case {
    // The kind letter selects both the call below and the type of the value passed with it: int
    // for 'd', unsigned for 'x', double for 'f', string for 's'.
    int kind;
    int code;
    const char *expected;
  } cases[] = {
      {'d', 216, "Invalid htmethod factory code: 12"},
      {'x', 426, "Invalid object type: 5"},
      {'f', 303, "Flattening argument is < 0 or > 1: 0.1"},
      {'s', 466, "Object type keyword not found in WKT string: geogcs"},
      {'q', 459, "Insufficient tokens in WKT string: "},
  };
  for (const auto &c : cases) {
    qv_err err{};
    qv_err_clear(&err);
    switch (c.kind) {
      case 'd': qv_err_arg(&err, 4, 4, c.code, "fn", 'd', 12); break;
      case 'x': qv_err_arg(&err, 4, 16, c.code, "fn", 'x', 5u); break;
      case 'f': qv_err_arg(&err, 4, 8, c.code, "fn", 'f', 0.1); break;
      case 's': qv_err_arg(&err, 4, 16, c.code, "fn", 's', "geogcs"); break;
      // A letter outside those four adds no value: the 1 is dropped and the message ends at the
      // blank after its colon.
      default: qv_err_arg(&err, 4, 16, c.code, "fn", 'q', 1); break;
    }
    EXPECT_STREQ(err.message, c.expected);
    char buf[QV_ERR_TEXT_SIZE];
    // qv_err_buf builds the same text in a plain buffer, without a record.
    if (c.kind == 'd') {
      EXPECT_STREQ(qv_err_buf(buf, c.code, 'd', 12), c.expected);
    }
  }
  qv_err err{};
  qv_err_clear(&err);
  // The 5 above reads the same in decimal and hexadecimal; this value shows that 'x' writes
  // lower-case hexadecimal without a prefix.
  qv_err_arg(&err, 4, 16, 426, "fn", 'x', 0xBEEFu);
  EXPECT_STREQ(err.message, "Invalid object type: beef");
}

TEST(ErrRecord, TextsAreBounded) {
  std::string long_text(400, 'v'), long_fn(300, 'f');
  qv_err err{};
  qv_err_clear(&err);
  qv_err_arg(&err, 4, 16, 466, long_fn.c_str(), 's', long_text.c_str());
  // The 300-character name and the 400-character value are both cut so that 255 characters remain.
  EXPECT_EQ(std::string(err.function).size(), 255u);
  EXPECT_EQ(std::string(err.message).size(), 255u);
  // The fixed part of the message is 45 characters long, so the cut falls in the inserted value
  // and leaves 210 of its 400 characters.
  EXPECT_EQ(std::string(err.message).substr(0, 45), "Object type keyword not found in WKT string: ");
  qv_err_clear(&err);
  // The format path keeps 254 characters, one fewer than the argument path above, and a null
  // function name is stored as an empty string.
  qv_err_fmt(&err, 4, 16, 999, nullptr, "%s", long_text.c_str());
  EXPECT_EQ(std::string(err.message).size(), 254u);
  EXPECT_STREQ(err.function, "");
  qv_err_clear(&err);
  qv_err_set(&err, 4, 16, 999, "fn");
  EXPECT_STREQ(err.message, "999");  // no row: the code in decimal
  qv_err_str(&err, 4, 16, 1, "fn", "own text");
  EXPECT_STREQ(err.message, "999");  // the same severity does not replace
}

TEST(Messages, EnglishTable) {
  EXPECT_EQ(qv_errtbl_en.count, 203);
  EXPECT_STREQ(qv_errtbl_en.language, "en");
  EXPECT_EQ(qv_msg_tbl_list[0], &qv_errtbl_en);
  // The list of language tables ends with a null pointer.
  EXPECT_EQ(qv_msg_tbl_list[1], nullptr);
  int rows = 0;
  // A null text ends the rows. Each code must be greater than the one before, which also rules out
  // duplicates; the first row has no predecessor and is skipped.
  for (const auto *row = qv_errlist_en; row->text; ++row, ++rows)
    if (rows > 0) {
      EXPECT_LT(row[-1].code, row->code);
    }
  EXPECT_EQ(rows, 203);
  // The end row sits directly behind the 203 counted rows and carries code -1.
  EXPECT_EQ(qv_errlist_en[203].code, -1);
  struct Case {
    int code;
    const char *text;
  } samples[] = {
      {0, "No error"},
      {112, "Flattening inverse in objedit entry is not 0 and is < 1"},
      {228, "Macro wrong type"},
      {313, "Invalid areainfo code"},
      {320, "Null or invalid authority name argument"},
      {458, "Expecting ',' or '[' in WKT string"},
      {464, "Missing closing ] character(s) in WKT string"},
      {474, "Missing authority name"},
      {513, "Database language too long"},
      {604, "Invalid parameter"},
  };
  char buf[QV_ERR_TEXT_SIZE];
  for (const auto &s : samples) EXPECT_STREQ(qv_err_num_to_str(buf, s.code), s.text);
  EXPECT_EQ(qv_err_num_to_str(nullptr, 1), nullptr);
}

TEST(Messages, LanguageFallsBackToEnglish) {
  setenv("QVLANG", "de", 1);
  // The buffer starts with other text, so a call that wrote nothing would show up.
  char buf[8] = "xx";
  EXPECT_STREQ(qv_err_language_get(buf), "en");
  // Other spellings, a null name and an empty one all leave the language at "en".
  for (const char *name : {"EN", "en_US", "english", static_cast<const char *>(nullptr), ""}) {
    qv_err_language_set(name);
    EXPECT_STREQ(qv_err_language_get(buf), "en");
  }
  EXPECT_EQ(qv_err_language_get(nullptr), nullptr);
}

TEST(MessageRoutine, MasksSelectReports) {
  Delivered d;
  qv_msg_setrtn(&d, -1, -1, record_routine);  // masks kept: 0 and 0 at start
  qv_err_set(nullptr, 4, 8, 334, "f");
  EXPECT_TRUE(d.records.empty());
  qv_msg_setrtn(&d, QV_SEV_ERROR, QV_CAT_TEXT | QV_CAT_ARGUMENT, record_routine);
  qv_err_set(nullptr, 4, 8, 334, "f");  // a NULL record still reaches the routine
  qv_err_set(nullptr, 2, 8, 354, "f");  // severity not in the mask
  qv_err_set(nullptr, 4, 1, 1, "f");    // category not in the mask
  // Three reports were made under these masks, but only the first passes both the severity and the
  // category test.
  ASSERT_EQ(d.records.size(), 1u);
  EXPECT_EQ(d.records[0].code, 334);
  EXPECT_STREQ(d.records[0].message, "Null or invalid datum object argument");
  void *user = nullptr;
  int sev = 0, cat = 0;
  qv_msg_routine routine = nullptr;
  qv_msg_getrtn(&user, &sev, &cat, &routine);
  EXPECT_EQ(user, &d);
  EXPECT_EQ(sev, QV_SEV_ERROR);
  EXPECT_EQ(cat, QV_CAT_TEXT | QV_CAT_ARGUMENT);
  EXPECT_EQ(routine, record_routine);
  // Removing the routine also drops the user pointer: &d is passed here, yet null is read back.
  qv_msg_setrtn(&d, -1, 0, nullptr);  // removed; severity mask kept, category cleared
  qv_msg_getrtn(&user, &sev, &cat, &routine);
  EXPECT_EQ(user, nullptr);
  EXPECT_EQ(sev, QV_SEV_ERROR);
  EXPECT_EQ(cat, 0);
  EXPECT_EQ(routine, nullptr);
  // Each output pointer may be null when the caller does not want that value.
  qv_msg_getrtn(nullptr, nullptr, nullptr, nullptr);
}

// Runs reports with stderr captured into a file; returns what was written.
std::string capture_stderr(void (*reports)()) {
  std::fflush(stderr);
  char path[] = "/tmp/qv_log_XXXXXX";
  int fd = mkstemp(path);
  int saved = dup(2);
  // Redirecting descriptor 2 itself catches the output whichever way it is written to stderr; the
  // duplicate in saved brings the old target back afterwards.
  dup2(fd, 2);
  reports();
  // Text still buffered must go out before descriptor 2 is restored, or it would miss the file.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(fd);
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  unlink(path);
  return s.str();
}

// The reports combine error with argument, warning with argument and error with text, so a
// severity filter and a category filter leave different subsets.
void three_reports() {
  qv_err_set(nullptr, QV_SEV_ERROR, QV_CAT_ARGUMENT, 334, "qv_geogcs_new_errext");
  qv_err_set(nullptr, QV_SEV_WARNING, QV_CAT_ARGUMENT, 354, "Long_Name");
  qv_err_set(nullptr, QV_SEV_ERROR, QV_CAT_TEXT, 459, "qv_datum_from_tokens");
}

TEST(Log, StderrWithDefaultMasks) {
  setenv("QVLOGFILE", "-", 1);
  EXPECT_EQ(capture_stderr(three_reports),
            "qv_geogcs_new_errext: [error] Null or invalid datum object argument\n"
            "Long_Name: [warning] Name too long\n"
            "qv_datum_from_tokens: [error] Insufficient tokens in WKT string\n");
}

TEST(Log, LevelFourLogsErrorsOnly) {
  setenv("QVLOGFILE", "-", 1);
  setenv("QVLOGLEVEL", "4", 1);
  std::string out = capture_stderr(three_reports);
  // Of the three reports only the warning, 354, has to disappear.
  EXPECT_EQ(out.find("[warning]"), std::string::npos);
  EXPECT_NE(out.find("[error] Null or invalid datum"), std::string::npos);
}

TEST(Log, CategorySixteenLogsTextErrorsOnly) {
  setenv("QVLOGFILE", "-", 1);
  setenv("QVLOGCATEGORY", "16", 1);
  // Both argument reports drop out, the error as well as the warning, which leaves the single text
  // error.
  EXPECT_EQ(capture_stderr(three_reports), "qv_datum_from_tokens: [error] Insufficient tokens in WKT string\n");
}

TEST(Log, SettingsReadOnceAtFirstReport) {
  unsetenv("QVLOGFILE");
  // This report finds no target and settles that for the process, so the "-" set afterwards is
  // never picked up.
  qv_err_set(nullptr, QV_SEV_ERROR, QV_CAT_TEXT, 459, "first");
  setenv("QVLOGFILE", "-", 1);
  EXPECT_EQ(capture_stderr(three_reports), "");
}

TEST(Log, ValueIsCopiedAtFirstRead) {
  char path[] = "/tmp/qv_logfile_XXXXXX";
  // Only the unique name is needed, so the descriptor is closed at once.
  close(mkstemp(path));
  setenv("QVLOGFILE", path, 1);
  qv_err_set(nullptr, QV_SEV_ERROR, QV_CAT_TEXT, 459, "one");
  setenv("QVLOGFILE", "/nonexistent/elsewhere", 1);  // the environment string changes
  qv_err_set(nullptr, QV_SEV_ERROR, QV_CAT_TEXT, 465, "two");
  // A second reader sees both lines straight after the reports, so the log must not hold them back
  // in a buffer.
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "one: [error] Insufficient tokens in WKT string\ntwo: [error] Name not found in WKT string\n");
  unlink(path);
}

TEST(Log, UnopenableFileEndsLogging) {
  char dir[] = "/tmp/qv_logdir_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/sub/log.txt";  // "sub" does not exist yet
  setenv("QVLOGFILE", path.c_str(), 1);
  qv_err_set(nullptr, QV_SEV_ERROR, QV_CAT_TEXT, 459, "lost");
  // The path could be opened from here on. A retry at the second report would create the file, so
  // its absence proves that the first failure is final.
  ASSERT_EQ(mkdir((std::string(dir) + "/sub").c_str(), 0700), 0);
  qv_err_set(nullptr, QV_SEV_ERROR, QV_CAT_TEXT, 459, "not logged either");
  std::ifstream in(path);
  EXPECT_FALSE(in.good());
  // Cleanup runs from the inside out, because rmdir removes only empty directories.
  std::remove(path.c_str());
  rmdir((std::string(dir) + "/sub").c_str());
  rmdir(dir);
}

TEST(Log, NothingWithoutTarget) {
  unsetenv("QVLOGFILE");
  EXPECT_EQ(capture_stderr(three_reports), "");
}

}  // namespace
