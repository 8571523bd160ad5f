// Every code the library reports by name has a text in the English table,
// and no code carries two names.
#include "qv/src/engine/runtime/message_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>

#include "qv_err.h"

namespace {

// Checks the named message codes against the English table. The lookup walks the rows up to the
// null text that ends them and returns null for a code without a row. Two tests run through
// kNamedCodes, one for missing texts and one for repeated codes, and the last compares chosen
// names with their exact wording.
const char *english_text(int code) {
  for (const qv_errlist_entry *row = qv_errlist_en; row->text; ++row)
    if (row->code == code) return row->text;
  return nullptr;
}

TEST(MessageCodes, EveryNameHasAText) {
  for (int code : qv::msg::kNamedCodes) EXPECT_NE(english_text(code), nullptr) << "code " << code;
}

TEST(MessageCodes, NoCodeIsNamedTwice) {
  std::set<int> seen;
  // The second member of insert's result is false when the value was already in the set, which
  // exposes a repeated code.
  for (int code : qv::msg::kNamedCodes) EXPECT_TRUE(seen.insert(code).second) << "code " << code;
}

TEST(MessageCodes, NamesMatchTheirTexts) {
  struct Case {
    int code;
    const char *text;
  };
  const Case cases[] = {
      {qv::msg::kInvalidMethodFactoryCode, "Invalid method factory code"},
      {qv::msg::kParametersArgument, "Null parameters array argument"},
      {qv::msg::kGeogcs2Argument, "Null or invalid geogcs2 object argument"},
      {qv::msg::kUnknownParameterName, "Invalid parameter name in WKT string"},
      {qv::msg::kParameterNotForObject, "Parameter in WKT string is not valid for object"},
      {qv::msg::kMissingVerticalShift, "Missing vertical shift parameter in WKT string"},
      {qv::msg::kDuplicateMetadata, "Duplicate metadata"},
      {QV_ERR_NULL_WKT, "Null WKT string"},
  };
  for (const Case &c : cases) {
    const char *text = english_text(c.code);
    // A missing row stops the test here and prints the code, before any text is compared.
    ASSERT_NE(text, nullptr) << c.code;
    EXPECT_STREQ(text, c.text);
  }
}

}  // namespace
