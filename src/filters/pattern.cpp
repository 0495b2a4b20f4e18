// A backtracking matcher over byte strings. One MatchState on the stack holds
// every piece of working state; nothing is allocated.
//
// The matcher walks the pattern in "pieces" (a pointer and a length) and the
// subject in pieces too. Group indices follow the order in which "(" is met
// while walking a piece, starting from the piece's bracket; several quirks
// below (a group after "?" or inside a later branch reusing an earlier
// bracket) come from that and are kept because filters written against this
// behaviour depend on it.
//
// A group's alternatives are checked against what follows the group (the
// rest of its piece, or a Continuation handed down from the enclosing
// pieces), so that a later alternative is taken when an earlier one leaves
// the rest nothing to match. Results of pieces matched again and again are
// remembered (matchRest) and a step budget bounds the rest.
#include "filters/pattern.h"

#include "filters/utf8_chars.h"

#include <ctype.h>
#include <stdint.h>
#include <string.h>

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

// What has to match once a piece is done: the rest of an enclosing piece,
// matched up to that piece's subject end, then whatever follows it in turn.
// A group's alternatives are tried against it, so that a later alternative
// is taken when an earlier one leaves nothing the rest can match.
struct Continuation {
  const char* p;
  int pLength;
  const char* sEnd;
  int bracketIndex;
  const Continuation* next;
  int id;  // equal for equal contents, so remembered states can be shared
};

// Continuations seen during one match, to give equal ones one id.
const int kMaxContinuations = 255;
struct ContinuationKey {
  const char* p;
  int pLength;
  const char* sEnd;
  int bracketIndex;
  int nextId;
};

struct MatchState {
  Bracket brackets[kMaxBrackets];
  int bracketCount;
  Branch branches[kMaxBranches];
  int branchCount;
  PatternCapture* captures;
  int captureCount;
  int flags;
  const char* pattern;
  const char* patternEnd;
  bool utf8;  // kUtf8Text: elements match characters, not bytes
  const char* subject;
  const char* subjectEnd;  // where the whole subject ends, not a piece of it
  bool remember;  // states may be remembered (no captures, sizes fit a key)
  long stepsLeft;
  ContinuationKey continuations[kMaxContinuations];
  int continuationCount;
};

// Results of finished states of the current match, keyed by everything a
// state's result depends on. The table lives for the run; a new match only
// moves the generation on, so nothing is cleared per entry. A key is stored
// whole: a lookup never answers for another state, and a state that loses
// its place is simply computed again.
const int kMemoBits = 16;
const int kMemoSlots = 1 << kMemoBits;
const int kKeyPatternLimit = 1023;  // offsets and lengths in 10 bits
const int kKeySubjectLimit = 2046;  // offsets in 11 bits, one past the end too
const long kStepsBeforeRemembering = 512;
struct MemoSlot {
  uint64_t key;
  uint32_t generation;
  int32_t result;
};
MemoSlot memoTable[kMemoSlots];
uint32_t memoGeneration;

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

// Length of an element that is neither a group nor a set: an escape, or
// one character (one byte outside UTF-8 mode).
int plainLength(const MatchState& state, const char* p) {
  if (p[0] == '\\' || !state.utf8) return escapeLength(p);
  unsigned value;
  return decodeUtf8Char(p, state.patternEnd, &value);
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

// escapeMatches on a character: the classes and controls are ASCII, "\x"
// names a code point (U+0000 to U+00FF).
bool escapeMatchesChar(const char* escape, unsigned c) {
  bool ascii = c < 0x80;
  switch (escape[1]) {
    case 'S': return !(ascii && isspace((int)c));
    case 's': return ascii && isspace((int)c) != 0;
    case 'x': return (unsigned)hexEscapeValue(escape) == c;
    default: return ascii && escapeMatches(escape, (unsigned char)c);
  }
}

// matchSingle in UTF-8 mode, against the subject character c.
int matchSingleChar(const MatchState& state, const char* element, unsigned c) {
  switch (element[0]) {
    case '\\': return escapeMatchesChar(element, c) ? 1 : kNoMatch;
    case '|': return kInternalError;
    case '$': return kNoMatch;
    case '.': return 1;
    default: {
      unsigned own;
      decodeUtf8Char(element, state.patternEnd, &own);
      if (state.flags & kIgnoreCase) return foldCodePoint(own) == foldCodePoint(c) ? 1 : kNoMatch;
      return own == c ? 1 : kNoMatch;
    }
  }
}

// setMatches in UTF-8 mode: the items are characters, a range compares
// code points (folded with kIgnoreCase), and c is a whole character.
bool setMatchesChar(const MatchState& state, const char* items,
                    const char* pieceEnd, unsigned c) {
  bool negated = items < pieceEnd && items[0] == '^';
  if (negated) ++items;
  bool fold = (state.flags & kIgnoreCase) != 0;
  int result = kNoMatch;
  const char* q = items;
  while (q < pieceEnd && *q != ']' && result <= 0) {
    unsigned low;
    int lowLength = decodeUtf8Char(q, state.patternEnd, &low);
    const char* dash = q + lowLength;
    if (q[0] != '-' && dash[0] == '-' && dash[1] != ']' && dash[1] != 0) {
      unsigned high;
      int highLength = decodeUtf8Char(dash + 1, state.patternEnd, &high);
      unsigned value = c;
      if (fold) {
        low = foldCodePoint(low);
        high = foldCodePoint(high);
        value = foldCodePoint(c);
      }
      result = value >= low && value <= high;
      q = dash + 1 + highLength;
    } else {
      result = matchSingleChar(state, q, c);
      q += plainLength(state, q);
    }
  }
  return negated ? result <= 0 : result > 0;
}

int matchAlternatives(MatchState* state, const char* s, int sLength,
                      int bracketIndex);
int matchSequence(MatchState* state, const char* p, int pLength,
                  const char* s, int sLength, int bracketIndex,
                  const Continuation* next);

bool outOfSteps(MatchState* state) {
  if (state->stepsLeft > 0) {
    --state->stepsLeft;
    return false;
  }
  state->stepsLeft = 0;
  return true;
}

bool exhausted(const MatchState& state) { return state.stepsLeft <= 0; }

// The id of a continuation with these contents; -1 when the table is full
// (states under it are then not remembered).
int continuationId(MatchState* state, const char* p, int pLength,
                   const char* sEnd, int bracketIndex,
                   const Continuation* next) {
  int nextId = next ? next->id : 0;
  if (nextId < 0) return -1;
  for (int k = 0; k < state->continuationCount; ++k) {
    const ContinuationKey& c = state->continuations[k];
    if (c.p == p && c.pLength == pLength && c.sEnd == sEnd &&
        c.bracketIndex == bracketIndex && c.nextId == nextId)
      return k + 1;
  }
  if (state->continuationCount >= kMaxContinuations) return -1;
  ContinuationKey& c = state->continuations[state->continuationCount++];
  c.p = p;
  c.pLength = pLength;
  c.sEnd = sEnd;
  c.bracketIndex = bracketIndex;
  c.nextId = nextId;
  return state->continuationCount;
}

// The key of a state, or 0 when it cannot be remembered.
uint64_t stateKey(const MatchState& state, const char* p, int pLength,
                  const char* s, int sLength, int bracketIndex,
                  const Continuation* next) {
  int nextId = next ? next->id : 0;
  if (!state.remember || nextId < 0 || sLength < 0) return 0;
  // A short match costs less than the table's cache misses would.
  if (kMatchStepBudget - state.stepsLeft < kStepsBeforeRemembering) return 0;
  uint64_t pOffset = (uint64_t)(p - state.pattern);
  uint64_t sOffset = (uint64_t)(s - state.subject);
  uint64_t sEnd = sOffset + (uint64_t)sLength;
  if (pOffset > kKeyPatternLimit || sEnd > kKeySubjectLimit) return 0;
  return 1 | pOffset << 1 | (uint64_t)pLength << 11 |
         (uint64_t)bracketIndex << 21 | sOffset << 28 | sEnd << 39 |
         (uint64_t)nextId << 50;
}

MemoSlot* memoSlotFor(uint64_t key) {
  uint64_t hash = key * 0x9E3779B97F4A7C15ull;
  return &memoTable[hash >> (64 - kMemoBits)];
}

// matchSequence for a piece that is matched again and again at the same
// places (what follows a quantifier or a group): each state is computed once.
int matchRest(MatchState* state, const char* p, int pLength, const char* s,
              int sLength, int bracketIndex, const Continuation* next) {
  uint64_t key = stateKey(*state, p, pLength, s, sLength, bracketIndex, next);
  MemoSlot* slot = key ? memoSlotFor(key) : nullptr;
  if (slot && slot->generation == memoGeneration && slot->key == key)
    return slot->result;
  int result = matchSequence(state, p, pLength, s, sLength, bracketIndex, next);
  if (slot && !exhausted(*state)) {
    slot->key = key;
    slot->generation = memoGeneration;
    slot->result = result;
  }
  return result;
}

// Whether what follows matches at s; no continuation always does.
bool continuationMatches(MatchState* state, const Continuation* next,
                         const char* s) {
  if (!next) return true;
  return matchRest(state, next->p, next->pLength, s, (int)(next->sEnd - s),
                   next->bracketIndex, next->next) >= 0;
}

// Whether what follows plainly fails to match at s. An error in it (a "|"
// walked as an operand) is left for the caller's own check of the rest to
// report, as it always has been.
bool continuationFails(MatchState* state, const Continuation* next,
                       const char* s) {
  if (!next) return false;
  return matchRest(state, next->p, next->pLength, s, (int)(next->sEnd - s),
                   next->bracketIndex, next->next) == kNoMatch;
}

// A greedy "*" or "+" that ends its piece, on an element that takes exactly
// one byte before the piece's end or fails: a byte, an escape or ".". Its
// answer is the last place, along the run of matching bytes, where what
// follows the piece matches; the same runs are walked again from every
// start a surrounding repetition or group tries.
bool runEndsPiece(const MatchState& state, const char* p, int step, bool lazy,
                  int restLength, const Continuation* next) {
  if (lazy || restLength > 0 || !next) return false;
  if (p[0] == '(' || p[0] == '[' || p[0] == '$' || p[0] == '^' ||
      p[0] == '|')
    return false;
  return step == plainLength(state, p);
}

// The key under which the last fitting end of the run from s is kept: the
// state key of the element with the top bit set, a bit no state key uses.
uint64_t runKey(const MatchState& state, const char* p, int step,
                const char* s, int sLength, int bracketIndex,
                const Continuation* next) {
  uint64_t key = stateKey(state, p, step, s, sLength, bracketIndex, next);
  return key ? key | 1ull << 63 : 0;
}

const int kRunNotRemembered = -100;

// The offset from s of the character before offset t of a run that was
// walked forwards from s; -1 before s.
int previousStart(const MatchState& state, const char* s, int t) {
  if (!state.utf8 || t <= 0) return t - 1;
  return (int)(previousUtf8Char(s, s + t, state.subjectEnd) - s);
}

// For the run of the element at p from s (see runEndsPiece): the offset
// from s of the last place in s .. s + run where what follows matches, or
// -1. Written as a recurrence, last(t) = 1 + last(t + 1) when the element
// matches at t and last(t + 1) >= 0, else 0 when what follows matches at t,
// else -1. Every place the walk passes is remembered, so each is computed
// once per end of the subject piece and what follows. kRunNotRemembered
// when states cannot be remembered here.
int lastFitOfRun(MatchState* state, const char* p, int step, const char* s,
                 int sLength, int bracketIndex, const Continuation* next) {
  if (!runKey(*state, p, step, s, sLength, bracketIndex, next))
    return kRunNotRemembered;
  int run = 0;
  int tail = kRunNotRemembered;  // the remembered answer where the walk ended
  for (;;) {
    uint64_t key = runKey(*state, p, step, s + run, sLength - run,
                          bracketIndex, next);
    MemoSlot* slot = memoSlotFor(key);
    if (slot->generation == memoGeneration && slot->key == key) {
      tail = slot->result;
      break;
    }
    int n = matchSequence(state, p, step, s + run, sLength - run,
                          bracketIndex, nullptr);
    if (exhausted(*state)) return kMatchBudgetExhausted;
    if (n <= 0) break;
    run += n;  // one character
  }
  // Back from where the walk stopped; fit is an offset from s, or -1.
  int fit;
  int t = run;
  if (tail != kRunNotRemembered) {
    fit = tail >= 0 ? run + tail : -1;
    t = previousStart(*state, s, t);
  } else {
    fit = -1;
  }
  for (; t >= 0; t = previousStart(*state, s, t)) {
    if (fit < 0) {
      bool fails = continuationFails(state, next, s + t);
      if (exhausted(*state)) return kMatchBudgetExhausted;
      if (!fails) fit = t;
    }
    uint64_t key = runKey(*state, p, step, s + t, sLength - t, bracketIndex,
                          next);
    MemoSlot* slot = memoSlotFor(key);
    slot->key = key;
    slot->generation = memoGeneration;
    slot->result = fit < 0 ? -1 : fit - t;
  }
  return fit;
}

// "*", "+" and their non-greedy forms on the element at p (length step),
// followed by the quantifier and the rest of the piece. Returns the length
// matched by the element run and the rest together, or an error.
int matchRepeat(MatchState* state, const char* p, int step, const char* rest,
                int restLength, const char* s, int sLength, int bracketIndex,
                const Continuation* next) {
  char quantifier = rest[-1];
  bool lazy = restLength > 0 && rest[0] == '?';
  if (lazy) {
    ++rest;
    --restLength;
  }
  if (runEndsPiece(*state, p, step, lazy, restLength, next)) {
    int first = 0;  // "+" needs one element before the run that may end
    if (quantifier == '+') {
      int n = matchSequence(state, p, step, s, sLength, bracketIndex, nullptr);
      if (exhausted(*state)) return kMatchBudgetExhausted;
      if (n <= 0) return kNoMatch;
      first = 1;
    }
    int fit = lastFitOfRun(state, p, step, s + first, sLength - first,
                           bracketIndex, next);
    if (fit == kMatchBudgetExhausted) return fit;
    if (fit != kRunNotRemembered) return fit < 0 ? kNoMatch : first + fit;
  }
  int runEnd = 0, bestEnd = 0, stepResult, restResult = kNoMatch;
  bool fitted = false;  // some run has let the rest match
  do {
    stepResult = matchSequence(state, p, step, s + runEnd, sLength - runEnd,
                               bracketIndex, nullptr);
    if (exhausted(*state)) return kMatchBudgetExhausted;
    if (stepResult > 0) runEnd += stepResult;
    if (quantifier == '+' && stepResult < 0) break;
    if (restLength <= 0) {
      // Nothing left in this piece: the run must still leave what follows
      // the piece something to match.
      if (!continuationFails(state, next, s + runEnd)) {
        bestEnd = runEnd;
        fitted = true;
      }
      if (exhausted(*state)) return kMatchBudgetExhausted;
    } else {
      // Greedy: a later run after which the rest still matches wins.
      restResult = matchRest(state, rest, restLength, s + runEnd,
                             sLength - runEnd, bracketIndex, next);
      if (exhausted(*state)) return kMatchBudgetExhausted;
      if (restResult >= 0) {
        bestEnd = runEnd + restResult;
        fitted = true;
      }
    }
    if (lazy && bestEnd > 0) break;
  } while (stepResult > 0);
  // No run has let the rest match: "*" still allows it right here, with no
  // repetition at all. A run that did fit is longer and stays.
  if (quantifier == '*' && !fitted && stepResult < 0 && restResult < 0) {
    restResult = matchRest(state, rest, restLength, s, sLength, bracketIndex,
                           next);
    if (exhausted(*state)) return kMatchBudgetExhausted;
    if (restResult > 0) bestEnd = restResult;
  }
  if (restLength <= 0 && next && !fitted) {
    // No run leaves what follows anything to match; "*" may still repeat
    // nothing at all.
    if (quantifier == '*' && !continuationFails(state, next, s)) return 0;
    return exhausted(*state) ? kMatchBudgetExhausted : kNoMatch;
  }
  if (quantifier == '+' && bestEnd == 0) return kNoMatch;
  if (bestEnd == 0 && restLength > 0 && restResult < 0) return kNoMatch;
  return bestEnd;
}

// Alternative k of bracket b: from the bracket's start or the "|" before it
// up to the next "|" or the bracket's end.
const char* alternativeText(const MatchState& state, const Bracket& b, int k,
                            int* length) {
  const char* start =
      k == 0 ? b.start : state.branches[b.firstBranch + k - 1].bar + 1;
  if (k == b.branchCount)
    *length = (int)(b.start + b.length - start);
  else
    *length = (int)(state.branches[b.firstBranch + k].bar - start);
  return start;
}

// The alternatives of the group in order, on the subject piece s: the first
// whose match lets the rest of the piece (or, with none, what follows the
// piece) match after it. The result of the last alternative tried when none
// does.
int firstFittingAlternative(MatchState* state, int group, const char* s,
                            int sLength, const char* rest, int restLength,
                            const Continuation* inner,
                            const Continuation* next) {
  const Bracket& b = state->brackets[group];
  int result = kNoMatch;
  int restError = kNoMatch;  // an error the rest gave, kept for the caller
  for (int k = 0; k <= b.branchCount; ++k) {
    int length;
    const char* start = alternativeText(*state, b, k, &length);
    result = matchSequence(state, start, length, s, sLength, group, inner);
    if (exhausted(*state)) return kMatchBudgetExhausted;
    if (result < 0) continue;
    int restResult = 0;
    if (restLength > 0)
      restResult = matchRest(state, rest, restLength, s + result,
                             (int)(inner->sEnd - (s + result)), group, next);
    else if (!continuationMatches(state, next, s + result))
      restResult = kNoMatch;
    if (exhausted(*state)) return kMatchBudgetExhausted;
    if (restResult >= 0) return result;
    restError = restResult;
  }
  if (result < 0) return result;
  // An error in the rest of the piece (a "|" walked as an operand) is the
  // piece's result, as it would be if the piece went on after the group.
  return restError;
}

// For a piece that must end at the end of its subject piece, made of
// elements that each take one byte and a final "$" (the ")$" that closes
// every filter), the number of bytes before the "$"; -1 for any other piece.
int anchoredTailWidth(const char* p, int pLength, bool utf8) {
  int width = 0;
  for (int i = 0; i < pLength;) {
    if (p[i] == '$') {
      if (i != pLength - 1) return -1;
      // A character takes one to four bytes: only a width of none is
      // known in bytes.
      return utf8 && width > 0 ? -1 : width;
    }
    if (p[i] == '(' || p[i] == ')' || p[i] == '|' || p[i] == '^' ||
        isQuantifier(p[i]))
      return -1;
    int step = p[i] == '[' ? setLength(p + i, pLength - i) : escapeLength(p + i);
    if (step <= 0 || i + step > pLength) return -1;
    if (i + step < pLength && isQuantifier(p[i + step])) return -1;
    ++width;
    i += step;
  }
  return -1;
}

// How far the k loop of matchGroup need go. A group matched on a subject
// piece of length L ends at most one past it (a set at the end), so when
// what follows must end the subject after a fixed width, shorter pieces can
// never let it match and are not tried: the result is the same, and the
// group that every filter is wrapped in is tried twice, not once per byte.
int lastUsefulShortening(const MatchState& state, const char* s, int sLength,
                         const char* rest, int restLength,
                         const Continuation* next) {
  const char* tail = rest;
  int tailLength = restLength;
  const char* frameEnd = s + sLength;
  if (restLength <= 0) {
    tail = next->p;
    tailLength = next->pLength;
    frameEnd = next->sEnd;
  }
  int width = anchoredTailWidth(tail, tailLength, state.utf8);
  if (width < 0) return sLength;
  long needed = (long)(frameEnd - width - s);  // where the group must end
  long shortest = needed - 1;
  if (shortest <= 0) return sLength;
  long k = (long)sLength - shortest;
  return k < 0 ? -1 : (int)k;
}

// Whether the group's alternatives are made only of bytes, escapes and "."
// (each taking one byte short of the piece's end), optionally repeated by
// "*", "+", "*?" or "+?". For such a group a shorter subject piece only takes
// ends away from each alternative, never lets an element match that did not:
// when the whole piece leaves what follows nothing to match, no shorter one
// can, and trying them one by one only costs a full repetition each.
bool shorteningCannotHelp(const MatchState& state, int group) {
  const Bracket& b = state.brackets[group];
  bool afterElement = false;  // a quantifier here has something to repeat
  for (int i = 0; i < b.length;) {
    char c = b.start[i];
    if (c == '(' || c == ')' || c == '[' || c == ']' || c == '^' ||
        c == '$')
      return false;
    if (c == '|') {
      afterElement = false;
      ++i;
      continue;
    }
    if (c == '?') return false;  // "?" does not backtrack
    if (c == '*' || c == '+') {
      if (!afterElement) return false;
      afterElement = false;
      ++i;
      if (i < b.length && b.start[i] == '?') ++i;  // the lazy form
      continue;
    }
    int step = escapeLength(b.start + i);
    if (i + step > b.length) return false;
    afterElement = true;
    i += step;
  }
  return true;
}

// The group that "(" stands for is the bracket after bracketIndex. A group
// followed by more pattern is tried on the whole remaining subject first,
// then one byte shorter at a time, until the rest of the piece matches.
int matchGroup(MatchState* state, int group, const char* rest, int restLength,
               const char* s, int sLength, const Continuation* next) {
  int n = kNoMatch;
  if (restLength <= 0 && !next) {
    n = matchAlternatives(state, s, sLength, group);
  } else {
    // What the group's alternatives are checked against: the rest of this
    // piece, matched up to this piece's end, or else what follows the piece.
    Continuation after;
    const Continuation* inner = next;
    if (restLength > 0) {
      after.p = rest;
      after.pLength = restLength;
      after.sEnd = s + sLength;
      after.bracketIndex = group;
      after.next = next;
      after.id = continuationId(state, rest, restLength, s + sLength, group,
                                next);
      inner = &after;
    }
    int lastK = lastUsefulShortening(*state, s, sLength, rest, restLength,
                                     next);
    for (int k = 0; k <= lastK; ++k) {
      if (outOfSteps(state)) return kMatchBudgetExhausted;
      n = firstFittingAlternative(state, group, s, sLength - k, rest,
                                  restLength, inner, next);
      if (n >= 0 || n == kMatchBudgetExhausted) break;
      // With a capture table every shortening is still tried: that path
      // computes everything in full and must agree with this one. Asked
      // once, after the whole piece has failed, so that groups that match
      // at once pay nothing for the question.
      if (k == 0 && k < lastK && n == kNoMatch && !state->captures &&
          shorteningCannotHelp(*state, group))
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
  return plainLength(state, p);
}

// Matches the piece p against the start of s. Returns the length matched
// (which may reach one past sLength when a set meets the end) or an error.
// next is what follows the piece; a group at its end is checked against it.
int matchSequence(MatchState* state, const char* p, int pLength,
                  const char* s, int sLength, int bracketIndex,
                  const Continuation* next) {
  if (outOfSteps(state)) return kMatchBudgetExhausted;
  if (pLength <= 0 || sLength < 0) return 0;
  int i = 0, j = 0;
  bool endsWithGroup = false;  // the group has checked what follows itself
  while (i < pLength && j <= sLength) {
    endsWithGroup = false;
    if (isQuantifier(p[i])) return kUnexpectedQuantifier;
    if (p[i] == '(' && bracketIndex + 1 >= state->bracketCount)
      return kInternalError;
    int step = elementLength(*state, p + i, pLength - i, bracketIndex);
    if (step <= 0) return kInvalidSet;

    if (i + step < pLength && isQuantifier(p[i + step])) {
      if (p[i + step] == '?') {
        // "?" takes the element whenever it matches; no backtracking.
        int n = matchSequence(state, p + i, step, s + j, sLength - j,
                              bracketIndex, nullptr);
        if (n == kMatchBudgetExhausted) return n;
        if (n >= 0) j += n;
        i += step + 1;
        continue;
      }
      int restStart = i + step + 1;
      int n = matchRepeat(state, p + i, step, p + restStart,
                          pLength - restStart, s + j, sLength - j,
                          bracketIndex, next);
      // The repetition has matched the rest of the piece as well.
      return n < 0 ? n : j + n;
    }

    if (p[i] == '[') {
      // Only at the end of the whole subject is a set tested against the
      // terminating byte. At the end of a shorter piece (a group tried on
      // less than the rest) the byte there belongs to what follows, and
      // taking it would let "([a-z]*)y" match "aaa".
      if (j >= sLength && s + j != state->subjectEnd) return kNoMatch;
      if (state->utf8) {
        // A character that runs past the end of the piece is not in it.
        unsigned c;
        int width = decodeUtf8Char(s + j, state->subjectEnd, &c);
        if (j < sLength && j + width > sLength) return kNoMatch;
        if (!setMatchesChar(*state, p + i + 1, p + pLength, c)) return kNoMatch;
        j += width;
      } else {
        if (!setMatches(*state, p + i + 1, p + pLength, s[j])) return kNoMatch;
        j += 1;
      }
    } else if (p[i] == '(') {
      ++bracketIndex;
      int n = matchGroup(state, bracketIndex, p + i + step,
                         pLength - (i + step), s + j, sLength - j, next);
      if (n < 0) return n;
      j += n;
      endsWithGroup = true;
    } else if (p[i] == '^') {
      if (j != 0) return kNoMatch;
    } else if (p[i] == '$') {
      if (j != sLength) return kNoMatch;
    } else {
      if (j >= sLength) return kNoMatch;
      int width = 1;
      int n;
      if (state->utf8) {
        unsigned c;
        width = decodeUtf8Char(s + j, state->subjectEnd, &c);
        if (j + width > sLength) return kNoMatch;
        n = matchSingleChar(*state, p + i, c);
      } else {
        n = matchSingle(*state, p + i, (unsigned char)s[j]);
      }
      if (n <= 0) return n;
      j += width;
    }
    i += step;
  }
  // A piece that ends in plain elements has not yet asked whether what
  // follows it matches; without that, a group would settle for an earlier
  // alternative (or a repetition for a run) that leaves the rest of the
  // pattern nothing to match.
  if (next && i >= pLength && !endsWithGroup &&
      continuationFails(state, next, s + j))
    return exhausted(*state) ? kMatchBudgetExhausted : kNoMatch;
  return j;
}

// Tries the bracket's branches in order; the first result above 0 wins,
// otherwise the last branch's result stands (so an empty match only counts
// when it comes from the last branch). Used where nothing follows to check
// the branches against: the whole pattern, and a group that ends it.
int matchAlternatives(MatchState* state, const char* s, int sLength,
                      int bracketIndex) {
  const Bracket& b = state->brackets[bracketIndex];
  int result = kNoMatch;
  for (int k = 0; k <= b.branchCount; ++k) {
    int length;
    const char* start = alternativeText(*state, b, k, &length);
    result = matchSequence(state, start, length, s, sLength, bracketIndex,
                           nullptr);
    if (result > 0 || result == kMatchBudgetExhausted) break;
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

// The next start of the search: one character on.
int startStep(const MatchState& state, int start) {
  if (!state.utf8 || start >= state.subjectEnd - state.subject) return 1;
  unsigned value;
  return decodeUtf8Char(state.subject + start, state.subjectEnd, &value);
}

}  // namespace

int matchPattern(const char* pattern, const char* subject, int subjectLength,
                 PatternCapture* captures, int captureCount, int flags) {
  MatchState state;
  state.captures = captures;
  state.captureCount = captureCount;
  state.flags = flags;
  state.pattern = pattern;
  state.utf8 = (flags & kUtf8Text) != 0;
  state.subject = subject;
  state.subjectEnd = subject + (subjectLength > 0 ? subjectLength : 0);
  state.stepsLeft = kMatchStepBudget;
  state.continuationCount = 0;
  int patternLength = 0;
  while (pattern[patternLength]) ++patternLength;
  state.patternEnd = pattern + patternLength;
  // Captures are written as a side effect of the path taken, so a state's
  // result alone cannot stand in for computing it again.
  state.remember = !(captures && captureCount > 0) &&
                   patternLength <= kKeyPatternLimit &&
                   subjectLength <= kKeySubjectLimit - 1;
  if (state.remember && ++memoGeneration == 0) {
    // After 2^32 matches the stamps come round again: start afresh once.
    memset(memoTable, 0, sizeof memoTable);
    memoGeneration = 1;
  }

  int scanned = scanPattern(&state, pattern, patternLength);
  if (scanned < 0) return scanned;
  if (subjectLength < 0) return kNoMatch;

  // A leading "^" pins the match to the start of the subject.
  bool anchored = pattern[0] == '^';
  int result = kNoMatch;
  for (int start = 0; start <= subjectLength; start += startStep(state, start)) {
    result = matchAlternatives(&state, subject + start, subjectLength - start, 0);
    // Once the budget has run out, some paths were never tried: no answer,
    // a match or not, can be trusted.
    if (exhausted(state)) return kMatchBudgetExhausted;
    if (result >= 0) return start + result;
    if (anchored) break;
  }
  return result;
}
