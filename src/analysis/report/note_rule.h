#pragma once

namespace krlog::analysis {

// One row of a note table: a unit whose fault code matches `pattern` (a POSIX
// extended regular expression) and does not match `unlessPattern` (when given)
// is explained by `text`. Tables are walked in order; a later matching row
// replaces an earlier one.
struct NoteRule {
  const char* pattern;
  const char* unlessPattern;  // nullptr: no exclusion
  const char* text;
};

}  // namespace krlog::analysis
