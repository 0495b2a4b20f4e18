// A small backtracking matcher for the filters' case-insensitive patterns.
#ifndef ZELK_FILTERS_PATTERN_H_
#define ZELK_FILTERS_PATTERN_H_

struct PatternCapture {
  const char* start;
  int length;
};

const int kIgnoreCase = 1;
// The pattern and the subject are UTF-8 (a Unicode run): ".", a set and
// every ordinary element match one character, ranges compare code points,
// and kIgnoreCase folds by foldCodePoint. A byte that begins no valid
// sequence is a character of its own. Results stay byte offsets.
const int kUtf8Text = 2;

// Backtracking over several quantifiers can grow as a power of the subject
// length. Without a capture table, failed and finished states are remembered
// and most patterns stay linear or quadratic; the budget is the backstop for
// what that cannot bound (and for every match with a capture table).
const int kMatchBudgetExhausted = -10;
const long kMatchStepBudget = 1000000;

// Result: >= 0 the subject offset where the match ends; -1 no match; -2 .. -9
// errors in the pattern; kMatchBudgetExhausted when the match took more than
// kMatchStepBudget steps and was given up (neither a match nor a non-match).
// The subject must be readable one byte past subjectLength: a set is tested
// against that byte at the end, so a result of subjectLength + 1 is
// possible. Captures (may be null) receive each group's last non-empty
// match, group n in slot n-1. Not reentrant: the remembered states live in
// one table of the program's.
int matchPattern(const char* pattern, const char* subject, int subjectLength,
                 PatternCapture* captures, int captureCount, int flags);

#endif  // ZELK_FILTERS_PATTERN_H_
