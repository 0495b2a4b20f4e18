// A backtracking matcher over byte strings. One MatchState on the stack holds
// every piece of working state; nothing is allocated.
//
// The matcher walks the pattern in "pieces" (a pointer and a length) and the
// subject in pieces too. Group indices follow the order in which "(" is met
// while walking a piece, starting from the piece's bracket; several quirks
// below (a group after "?" or inside a later branch reusing an earlier
// bracket) come from that and are kept because filters written against this
// behaviour depend on it.
#include "filters/pattern.h"

#include <ctype.h>

namespace {

const int kMaxBrackets = 100;  // entry 0 is the whole pattern
const int kMaxBranches = 100;
const char kMetacharacters[] = "^$().[]*+?|\\Ssdbfnrtv";

const int kNoMatch = -1;
const int kUnexpectedQuantifier = -2;
const int kUnbalancedBrackets = -3;
const int kInternalError = -4;
const int kInvalidSet = -5;
const int kInvalidEscape = -6;
const int kCaptureTableTooSmall = -7;
const int kTooManyBranches = -8;
const int kTooManyBrackets = -9;

struct Bracket {
  const char* start;  // the byte after "(", or the pattern for entry 0
  int length;         // -1 until its ")" has been seen
  int firstBranch;    // index into MatchState::branches after sorting
  int branchCount;
};

struct Branch {
  int bracket;
  const char* bar;  // the "|" itself
};

struct MatchState {
  Bracket brackets[kMaxBrackets];
  int bracketCount;
  Branch branches[kMaxBranches];
  int branchCount;
  PatternCapture* captures;
  int captureCount;
  int flags;
};

bool isQuantifier(char c) { return c == '*' || c == '+' || c == '?'; }

bool isMetacharacter(char c) {
  if (c == 0) return false;
  for (const char* m = kMetacharacters; *m; ++m)
    if (*m == c) return true;
  return false;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Only the scan guarantees two hex digits; a piece walked out of step with
// the scan can land on "\x" at the very end, so never read past a NUL.
int hexEscapeValue(const char* escape) {
  if (escape[2] == 0) return 0;
  return hexDigitValue(escape[2]) * 16 + hexDigitValue(escape[3]);
}

int escapeLength(const char* p) {
  if (p[0] != '\\') return 1;
  return p[1] == 'x' ? 4 : 2;
}

// Length of the set that starts at p ("[" included, "]" included). A set
// that runs to the end of the piece without "]" ends there (its length then
// counts one "]" that is not there); an escape reaching past the end makes
// it invalid (-1).
int setLength(const char* p, int remaining) {
  int contentLimit = remaining - 1;
  int k = 0;
  while (k < contentLimit && p[1 + k] != ']') k += escapeLength(p + 1 + k);
  if (k > contentLimit) return -1;
  return k + 2;
}

int foldByte(unsigned char c) { return tolower(c); }

// Folding for ranges, whose bounds compare as signed bytes.
int foldSigned(char c) {
  return (signed char)(unsigned char)tolower((unsigned char)c);
}

bool escapeMatches(const char* escape, unsigned char c) {
  switch (escape[1]) {
    case 'S': return !isspace(c);
    case 's': return isspace(c) != 0;
    case 'd': return c >= '0' && c <= '9';
    case 'b': return c == '\b';
    case 'f': return c == '\f';
    case 'n': return c == '\n';
    case 'r': return c == '\r';
    case 't': return c == '\t';
    case 'v': return c == '\v';
    case 'x': return hexEscapeValue(escape) == c;
    default: return (unsigned char)escape[1] == c;
  }
}

// One byte, ".", or an escape against the subject byte c: 1 or an error.
int matchSingle(const MatchState& state, const char* element, unsigned char c) {
  switch (element[0]) {
    case '\\': return escapeMatches(element, c) ? 1 : kNoMatch;
    case '|': return kInternalError;
    case '$': return kNoMatch;
    case '.': return 1;
    default:
      if (state.flags & kIgnoreCase)
        return foldByte((unsigned char)element[0]) == foldByte(c) ? 1 : kNoMatch;
      return (unsigned char)element[0] == c ? 1 : kNoMatch;
  }
}

// The set whose items start at items, against c. The caller does not check
// the end of the subject, so c may be the byte after it.
bool setMatches(const MatchState& state, const char* items,
                const char* pieceEnd, char c) {
  bool negated = items < pieceEnd && items[0] == '^';
  if (negated) ++items;
  int result = kNoMatch;
  const char* q = items;
  while (q < pieceEnd && *q != ']' && result <= 0) {
    if (q[0] != '-' && q[1] == '-' && q[2] != ']' && q[2] != 0) {
      int low = (signed char)q[0], high = (signed char)q[2];
      int value = (signed char)c;
      if (state.flags & kIgnoreCase) {
        low = foldSigned(q[0]);
        high = foldSigned(q[2]);
        value = foldSigned(c);
      }
      result = value >= low && value <= high;
      q += 3;
    } else {
      result = matchSingle(state, q, (unsigned char)c);
      q += escapeLength(q);
    }
  }
  return negated ? result <= 0 : result > 0;
}

int matchAlternatives(MatchState* state, const char* s, int sLength,
                      int bracketIndex);
int matchSequence(MatchState* state, const char* p, int pLength,
                  const char* s, int sLength, int bracketIndex);

// "*", "+" and their non-greedy forms on the element at p (length step),
// followed by the quantifier and the rest of the piece. Returns the length
// matched by the element run and the rest together, or an error.
int matchRepeat(MatchState* state, const char* p, int step, const char* rest,
                int restLength, const char* s, int sLength, int bracketIndex) {
  char quantifier = rest[-1];
  bool lazy = restLength > 0 && rest[0] == '?';
  if (lazy) {
    ++rest;
    --restLength;
  }
  int runEnd = 0, bestEnd = 0, stepResult, restResult = kNoMatch;
  do {
    stepResult = matchSequence(state, p, step, s + runEnd, sLength - runEnd,
                               bracketIndex);
    if (stepResult > 0) runEnd += stepResult;
    if (quantifier == '+' && stepResult < 0) break;
    if (restLength <= 0) {
      bestEnd = runEnd;
    } else {
      // Greedy: a later run after which the rest still matches wins.
      restResult = matchSequence(state, rest, restLength, s + runEnd,
                                 sLength - runEnd, bracketIndex);
      if (restResult >= 0) bestEnd = runEnd + restResult;
    }
    if (lazy && bestEnd > 0) break;
  } while (stepResult > 0);
  // No repetition fits: "*" still allows the rest to match right here.
  if (quantifier == '*' && stepResult < 0 && restResult < 0) {
    restResult = matchSequence(state, rest, restLength, s, sLength,
                               bracketIndex);
    if (restResult > 0) bestEnd = restResult;
  }
  if (quantifier == '+' && bestEnd == 0) return kNoMatch;
  if (bestEnd == 0 && restLength > 0 && restResult < 0) return kNoMatch;
  return bestEnd;
}

// The group that "(" stands for is the bracket after bracketIndex. A group
// followed by more pattern is tried on the whole remaining subject first,
// then one byte shorter at a time, until the rest of the piece matches.
int matchGroup(MatchState* state, int group, const char* rest, int restLength,
               const char* s, int sLength) {
  int n = kNoMatch;
  if (restLength <= 0) {
    n = matchAlternatives(state, s, sLength, group);
  } else {
    for (int k = 0; k <= sLength; ++k) {
      n = matchAlternatives(state, s, sLength - k, group);
      if (n >= 0 &&
          matchSequence(state, rest, restLength, s + n, sLength - n, group) >= 0)
        break;
    }
  }
  if (n < 0) return n;
  if (state->captures && n > 0 && group - 1 < state->captureCount) {
    state->captures[group - 1].start = s;
    state->captures[group - 1].length = n;
  }
  return n;
}

// Length of the element at p[i]; 0 or less for a broken set.
int elementLength(const MatchState& state, const char* p, int remaining,
                  int bracketIndex) {
  if (p[0] == '(') return state.brackets[bracketIndex + 1].length + 2;
  if (p[0] == '[') return setLength(p, remaining);
  return escapeLength(p);
}

// Matches the piece p against the start of s. Returns the length matched
// (which may reach one past sLength when a set meets the end) or an error.
int matchSequence(MatchState* state, const char* p, int pLength,
                  const char* s, int sLength, int bracketIndex) {
  if (pLength <= 0 || sLength < 0) return 0;
  int i = 0, j = 0;
  while (i < pLength && j <= sLength) {
    if (isQuantifier(p[i])) return kUnexpectedQuantifier;
    if (p[i] == '(' && bracketIndex + 1 >= state->bracketCount)
      return kInternalError;
    int step = elementLength(*state, p + i, pLength - i, bracketIndex);
    if (step <= 0) return kInvalidSet;

    if (i + step < pLength && isQuantifier(p[i + step])) {
      if (p[i + step] == '?') {
        // "?" takes the element whenever it matches; no backtracking.
        int n = matchSequence(state, p + i, step, s + j, sLength - j,
                              bracketIndex);
        if (n >= 0) j += n;
        i += step + 1;
        continue;
      }
      int restStart = i + step + 1;
      int n = matchRepeat(state, p + i, step, p + restStart,
                          pLength - restStart, s + j, sLength - j,
                          bracketIndex);
      // The repetition has matched the rest of the piece as well.
      return n < 0 ? n : j + n;
    }

    if (p[i] == '[') {
      if (!setMatches(*state, p + i + 1, p + pLength, s[j])) return kNoMatch;
      j += 1;
    } else if (p[i] == '(') {
      ++bracketIndex;
      int n = matchGroup(state, bracketIndex, p + i + step,
                         pLength - (i + step), s + j, sLength - j);
      if (n < 0) return n;
      j += n;
    } else if (p[i] == '^') {
      if (j != 0) return kNoMatch;
    } else if (p[i] == '$') {
      if (j != sLength) return kNoMatch;
    } else {
      if (j >= sLength) return kNoMatch;
      int n = matchSingle(*state, p + i, (unsigned char)s[j]);
      if (n <= 0) return n;
      j += 1;
    }
    i += step;
  }
  return j;
}

// Tries the bracket's branches in order; the first result above 0 wins,
// otherwise the last branch's result stands (so an empty match only counts
// when it comes from the last branch).
int matchAlternatives(MatchState* state, const char* s, int sLength,
                      int bracketIndex) {
  const Bracket& b = state->brackets[bracketIndex];
  int result = kNoMatch;
  for (int k = 0; k <= b.branchCount; ++k) {
    const char* start =
        k == 0 ? b.start : state->branches[b.firstBranch + k - 1].bar + 1;
    int length;
    if (b.branchCount == 0)
      length = b.length;
    else if (k == b.branchCount)
      length = (int)(b.start + b.length - start);
    else
      length = (int)(state->branches[b.firstBranch + k].bar - start);
    result = matchSequence(state, start, length, s, sLength, bracketIndex);
    if (result > 0) break;
  }
  return result;
}

// Groups the branches by bracket, keeping pattern order inside a bracket
// (an insertion sort: stable, and the table is at most 100 entries).
void indexBranches(MatchState* state) {
  for (int k = 1; k < state->branchCount; ++k) {
    Branch moving = state->branches[k];
    int m = k;
    while (m > 0 && state->branches[m - 1].bracket > moving.bracket) {
      state->branches[m] = state->branches[m - 1];
      --m;
    }
    state->branches[m] = moving;
  }
  int next = 0;
  for (int b = 0; b < state->bracketCount; ++b) {
    state->brackets[b].firstBranch = next;
    state->brackets[b].branchCount = 0;
    while (next < state->branchCount && state->branches[next].bracket == b) {
      ++state->brackets[b].branchCount;
      ++next;
    }
  }
}

// A ")" or "|" belongs to the most recently opened bracket while that one
// is open, otherwise to the bracket whose index equals the depth.
int innermostBracket(const MatchState& state, int depth) {
  int last = state.bracketCount - 1;
  return state.brackets[last].length == -1 ? last : depth;
}

// Records brackets and branches and checks escapes and sets.
int scanPattern(MatchState* state, const char* pattern, int patternLength) {
  state->brackets[0].start = pattern;
  state->brackets[0].length = patternLength;
  state->bracketCount = 1;
  state->branchCount = 0;
  int depth = 0;
  int step;
  for (int i = 0; i < patternLength; i += step) {
    const char* p = pattern + i;
    step = 1;
    if (*p == '|') {
      if (state->branchCount >= kMaxBranches) return kTooManyBranches;
      Branch& branch = state->branches[state->branchCount++];
      branch.bracket = innermostBracket(*state, depth);
      branch.bar = p;
    } else if (*p == '\\') {
      if (i >= patternLength - 1) return kInvalidEscape;
      if (p[1] == 'x') {
        if (i >= patternLength - 3 || !isxdigit((unsigned char)p[2]) ||
            !isxdigit((unsigned char)p[3]))
          return kInvalidEscape;
        step = 4;
      } else {
        if (!isMetacharacter(p[1])) return kInvalidEscape;
        step = 2;
      }
    } else if (*p == '(') {
      if (state->bracketCount >= kMaxBrackets) return kTooManyBrackets;
      ++depth;
      Bracket& bracket = state->brackets[state->bracketCount++];
      bracket.start = p + 1;
      bracket.length = -1;
      if (state->captures && state->captureCount > 0 &&
          state->bracketCount - 1 > state->captureCount)
        return kCaptureTableTooSmall;
    } else if (*p == ')') {
      int index = innermostBracket(*state, depth);
      state->brackets[index].length = (int)(p - state->brackets[index].start);
      --depth;
      if (depth < 0) return kUnbalancedBrackets;
      if (i > 0 && p[-1] == '(') return kNoMatch;
    } else if (*p == '[') {
      step = setLength(p, patternLength - i);
      if (step <= 0) return kInvalidSet;
    }
  }
  if (depth != 0) return kUnbalancedBrackets;
  indexBranches(state);
  return 0;
}

}  // namespace

int matchPattern(const char* pattern, const char* subject, int subjectLength,
                 PatternCapture* captures, int captureCount, int flags) {
  MatchState state;
  state.captures = captures;
  state.captureCount = captureCount;
  state.flags = flags;
  int patternLength = 0;
  while (pattern[patternLength]) ++patternLength;

  int scanned = scanPattern(&state, pattern, patternLength);
  if (scanned < 0) return scanned;
  if (subjectLength < 0) return kNoMatch;

  // A leading "^" pins the match to the start of the subject.
  bool anchored = pattern[0] == '^';
  int result = kNoMatch;
  for (int start = 0; start <= subjectLength; ++start) {
    result = matchAlternatives(&state, subject + start, subjectLength - start, 0);
    if (result >= 0) return start + result;
    if (anchored) break;
  }
  return result;
}
