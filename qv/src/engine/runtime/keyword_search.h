// Where a keyword opens a clause in a coordinate-reference text. Every reader
// that decides what a text is, or where its clause starts, asks this one
// question, so a keyword inside a quoted name (of an object, datum, unit,
// display name, authority, ...) never changes what a text reads as.
#ifndef HX_QV_RUNTIME_KEYWORD_SEARCH_H
#define HX_QV_RUNTIME_KEYWORD_SEARCH_H

namespace qv {

// The first place outside double quotes where `keyword` matches under the
// name rule (case, blanks, parentheses, hyphens and underscores ignored) and
// the next character after blanks is '[' or '('; NULL when there is none.
// A double quote opens or closes a quoted name wherever it stands, as the
// tokenizer reads it.
const char *find_keyword(const char *text, const char *keyword);

}  // namespace qv

#endif
