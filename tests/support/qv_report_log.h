// Collects every report the coordinate-reference library sends to its
// message routine while the log object lives, so that a test can see all of
// them (an error record keeps only the first of the highest severity).
#ifndef HX_TESTS_SUPPORT_QV_REPORT_LOG_H
#define HX_TESTS_SUPPORT_QV_REPORT_LOG_H

#include <string>
#include <vector>

#include "qv_err.h"

struct qv_report {
  int severity;
  int category;
  int code;
  std::string function;
  std::string message;
};

class qv_report_log {
 public:
  qv_report_log() {
    qv_msg_getrtn(&user_, &severities_, &categories_, &routine_);
    qv_msg_setrtn(this, 0xff, 0xff, &collect);
  }
  ~qv_report_log() { qv_msg_setrtn(user_, severities_, categories_, routine_); }
  qv_report_log(const qv_report_log &) = delete;
  qv_report_log &operator=(const qv_report_log &) = delete;

  const std::vector<qv_report> &reports() const { return reports_; }
  void clear() { reports_.clear(); }

 private:
  static int collect(void *self, const qv_err *e) {
    static_cast<qv_report_log *>(self)->reports_.push_back(
        {e->severity, e->category, e->code, e->function, e->message});
    return 0;
  }
  std::vector<qv_report> reports_;
  void *user_ = nullptr;
  int severities_ = 0, categories_ = 0;
  qv_msg_routine routine_ = nullptr;
};

#endif
