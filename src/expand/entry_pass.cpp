// The per-entry pass: the text built for one list entry goes through "$$",
// the parameters (named commands), the path rows, the counters, the file
// information and plug-in groups, the quoting of guarded values and the
// markers back to "$", in that order.
//
// How it stays cheap for a million entries:
// - An encoded template is the same text for every entry, so it is
//   prepared once (EntryPlan below): "$$" done, the text cut into literal
//   runs and tokens, each token tagged with the row of the path or counter
//   table that would take it. Each entry then costs one copy of every run
//   and value, with lengths known, instead of one walk of the text per row
//   and a move of its tail at every hit. A named command's text is prepared
//   after its parameters are in, and prepared again only when the selected
//   lines change.
// - The prepared form is used only where it gives the rows' bytes exactly
//   (see valueMayJoin and the room check in applyPlan); elsewhere the rows
//   run. settings.noShortcuts runs every stage and row, and the shortcuts
//   fuzz target compares the two.
// - One walk (TextFacts) tells which stages can have work at all; the file
//   information and plug-in groups are decided on a fresh walk, as a stale
//   answer there would cost a file query or a plug-in call.
#include "expand/entry_pass.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "common/byte_runs.h"
#include "common/run_state.h"
#include "expand/entry_names.h"
#include "expand/file_info.h"
#include "expand/plugin_bridge.h"
#include "expand/substitute.h"

namespace {
const size_t kEntryLimit = 65535;
const size_t kInternalParamLimit = 8192;
const char kMarkerText[] = {kEscapeMarker, 0};

// The byte after the "$" of every path token ("$p" also begins "$p1",
// "$p!" and the other folder forms), and the leads of the file information
// ("$#") and plug-in ("$!") groups.
const char kPathTokenLetters[] = "fnpvxze";
const char kFileInfoLead = '#';
const char kPluginLead = '!';

// What one walk over the text tells the pass: which bytes follow a "$" and
// whether a marker occurs. This runs for every entry, and with some C
// runtimes each strstr or strchr is a byte-by-byte walk of its own, so one
// walk answers all the questions the pass asks between two stages.
struct TextFacts {
  ByteSet followers;
  bool hasDollar;
  bool hasMarker;
  bool hasGuard;

  void scan(const char* text) {
    followers.clear();
    hasDollar = hasMarker = hasGuard = false;
    for (const char* p = text; *p; ++p) {
      if (*p == kEscapeMarker) {
        hasMarker = true;
      } else if (*p == kGuardOpen) {
        hasGuard = true;
      } else if (*p == '$') {
        hasDollar = true;
        followers.add(p[1]);
      }
    }
  }
  bool holds(char second) const { return followers.holds(second); }
  // Every path token is "$" and one of these letters.
  bool holdsPathToken() const {
    for (const char* letter = kPathTokenLetters; *letter; ++letter)
      if (holds(*letter)) return true;
    return false;
  }
};

// A prepared template: the text as the path and counter rows will see it
// ("$$" already a marker), cut into literal runs and the tokens between
// them, each token tagged with the row that would replace it. An encoded
// template is the same for every entry, so this is made at the first entry
// and reused; a named command's text is compared and remade when it
// changes. Applying it copies each run and each value once, where the rows
// would walk the text once per row and move its tail at every hit.
//
// It gives the bytes of the rows only while no value can meet the text
// in front of it to form a token the rows would read. Path values carry
// their "$" as the marker and counters are digits, so no value holds a "$";
// but a value can finish a token that starts before it: "$p" and "$n" of
// 1.txt make "$p1" for the level row that runs after "$n", a "$i" and "$n"
// of -x make "$i-". So when a "$" stands less than the longest token before
// the next one, and some row that runs after the next token's row and
// before the row that takes the first "$" begins with the bytes between
// them, the text keeps the rows. Otherwise each "$" belongs to the first
// row of the order that matches there, as it does for the rows.
const int kPlanRows = kPathRowCount + kCounterRowCount;
const int kLongestToken = 4;  // "$p-1" and the other level forms
// A text of "$f" after "$f" has a piece per two bytes, plus the last run.
const int kShortestToken = 2;
const int kMaxPieces = (int)(kCommandCapacity / kShortestToken) + 1;

struct EntryPlan {
  bool made;
  bool rawKey;    // key is the text before "$$" (no parameter stage ran)
  bool usable;    // false: the text keeps the rows
  TextFacts rawFacts;
  size_t keyLength;
  char key[kCommandCapacity];
  size_t sourceLength;
  char source[kCommandCapacity];
  int pieceCount;
  // Piece i: source[literalStart[i]] for literalLength[i] bytes, then the
  // token of row[i] (or nothing when row[i] < 0).
  uint32_t literalStart[kMaxPieces];
  uint32_t literalLength[kMaxPieces];
  int16_t row[kMaxPieces];
  bool sourceHasMarker;
  int usedCount;
  int used[kPlanRows];
  int occurrences[kPlanRows];
  size_t tokenLength[kPlanRows];
};

EntryPlan plan;

const char* planRowToken(int row) {
  return row < kPathRowCount ? pathRowToken(row) : counterRowToken(row - kPathRowCount);
}

// True when row extends (is longer than and begins with) the length bytes
// at text.
bool rowExtends(int row, const char* text, size_t length) {
  const char* token = planRowToken(row);
  return strlen(token) > length && memcmp(token, text, length) == 0;
}

// Whether the value of the token at next (row nextRow) may join the bytes
// from the "$" at at (which row atRow takes, or -1 for none) into a token
// of another row; see above.
bool valueMayJoin(const char* at, int atRow, const char* next, int nextRow) {
  if (nextRow < 0 || next - at >= kLongestToken) return false;
  int before = atRow < 0 ? kPlanRows : atRow;
  for (int row = nextRow + 1; row < before; ++row)
    if (rowExtends(row, at, (size_t)(next - at))) return true;
  return false;
}

// The first row of the order whose token stands at at, or -1.
int rowAt(const char* at) {
  for (int row = 0; row < kPlanRows; ++row) {
    const char* token = planRowToken(row);
    size_t k = 1;
    while (token[k] && at[k] == token[k]) ++k;
    if (!token[k]) return row;
  }
  return -1;
}

void addPiece(size_t literalStart, size_t literalLength, int row) {
  int i = plan.pieceCount++;
  plan.literalStart[i] = (uint32_t)literalStart;
  plan.literalLength[i] = (uint32_t)literalLength;
  plan.row[i] = (int16_t)row;
  if (row < 0) return;
  if (plan.occurrences[row]++ == 0) plan.used[plan.usedCount++] = row;
}

// Makes the plan for text (length bytes). With rawKey the "$$" stage is
// part of the plan, as is the walk the pass makes before it.
void preparePlan(const char* text, size_t length, bool rawKey) {
  plan.made = true;
  plan.rawKey = rawKey;
  plan.keyLength = length;
  memcpy(plan.key, text, length + 1);
  memcpy(plan.source, text, length + 1);
  if (rawKey) {
    plan.rawFacts.scan(text);
    if (plan.rawFacts.holds('$')) replaceAllLimited(plan.source, "$$", kMarkerText, kEntryLimit);
  }
  const char* source = plan.source;
  plan.sourceLength = strlen(source);
  plan.sourceHasMarker = memchr(source, kEscapeMarker, plan.sourceLength) != 0;
  plan.pieceCount = 0;
  plan.usedCount = 0;
  for (int row = 0; row < kPlanRows; ++row) {
    plan.occurrences[row] = 0;
    plan.tokenLength[row] = strlen(planRowToken(row));
  }
  plan.usable = false;
  size_t literalStart = 0;
  const char* previous = 0;
  int previousRow = -1;
  for (const char* at = strchr(source, '$'); at; at = strchr(at + 1, '$')) {
    int row = rowAt(at);
    if (previous && valueMayJoin(previous, previousRow, at, row)) return;
    previous = at;
    previousRow = row;
    if (row < 0) continue;
    size_t offset = (size_t)(at - source);
    addPiece(literalStart, offset - literalStart, row);
    literalStart = offset + plan.tokenLength[row];
  }
  addPiece(literalStart, plan.sourceLength - literalStart, -1);
  plan.usable = true;
}

// Writes the plan's text for the current entry into text. False, with text
// untouched, when the rows could run out of room on the way: the rows then
// decide which replacements fit.
size_t planOutputLength;  // of the text applyPlan wrote last
// memcpy for the short runs and values of a template, without a call for
// each: two overlapping fixed-size copies cover any length up to 16.
inline void copyShort(char* out, const char* from, size_t length) {
  if (length >= 8 && length <= 16) {
    memcpy(out, from, 8);
    memcpy(out + length - 8, from + length - 8, 8);
  } else if (length >= 4 && length < 8) {
    memcpy(out, from, 4);
    memcpy(out + length - 4, from + length - 4, 4);
  } else if (length < 4) {
    for (size_t i = 0; i < length; ++i) out[i] = from[i];
  } else {
    copyByteRun(out, from, length);
  }
}

bool applyPlan(char* text) {
  const char* value[kPlanRows];
  size_t valueLength[kPlanRows];
  char numbers[kCounterRowCount][kCounterTextCapacity];
  // The text never grows by more than the values longer than their tokens
  // add, whatever order the rows run in.
  size_t longest = plan.sourceLength;
  for (int i = 0; i < plan.usedCount; ++i) {
    int row = plan.used[i];
    if (row < kPathRowCount) {
      value[row] = pathRowValue(row, &valueLength[row]);
    } else {
      char* number = numbers[row - kPathRowCount];
      valueLength[row] = formatCounterRow(row - kPathRowCount, number);
      value[row] = number;
    }
    if (valueLength[row] > plan.tokenLength[row])
      longest += (valueLength[row] - plan.tokenLength[row]) * (size_t)plan.occurrences[row];
  }
  if (longest + 1 > kEntryLimit) return false;
  char* out = text;
  for (int i = 0; i < plan.pieceCount; ++i) {
    copyShort(out, plan.source + plan.literalStart[i], plan.literalLength[i]);
    out += plan.literalLength[i];
    int row = plan.row[i];
    if (row < 0) break;
    copyShort(out, value[row], valueLength[row]);
    out += valueLength[row];
  }
  *out = 0;
  planOutputLength = (size_t)(out - text);
  return true;
}

// Whether the plan was made for text. The key holds no NUL, so a shorter
// text differs at its terminator; text is a whole kCommandCapacity buffer,
// so the words read stay inside it. Compared a word at a time here, as
// some C runtimes (msvcrt) take strlen and memcmp a byte per step.
bool planMatches(const char* text, bool rawKey) {
  if (!plan.made || plan.rawKey != rawKey) return false;
  size_t length = plan.keyLength;
  size_t at = 0;
  for (; at + 8 <= length; at += 8) {
    uint64_t mine, theirs;
    memcpy(&mine, plan.key + at, 8);
    memcpy(&theirs, text + at, 8);
    if (mine != theirs) return false;
  }
  for (; at < length; ++at)
    if (plan.key[at] != text[at]) return false;
  return text[length] == 0;
}

// The path and counter stages through the plan for text; false when the
// rows must do them.
bool expandByPlan(char* text, bool rawKey) {
  if (!planMatches(text, rawKey)) preparePlan(text, strlen(text), rawKey);
  return plan.usable && applyPlan(text);
}

// The stages after the counters: file information, plug-in, quoting of the
// guarded values, and the markers back to "$". facts describe the text as
// the pass first saw it; without mayHoldMarker the text holds no marker
// unless those stages put one in.
// Returns the text's length; length is what it is now, or kUnknownLength.
const size_t kUnknownLength = (size_t)-1;

size_t finishEntry(char* text, const char* entryLine, TextFacts facts, bool mayHoldMarker,
                   size_t length) {
  // Their values may bring markers of their own.
  bool valueStages = facts.hasDollar && (facts.holds(kFileInfoLead) || facts.holds(kPluginLead));
  if (facts.hasDollar) {
    // Stale bits would cost a file query or a plug-in call here, so these
    // two groups are decided on a fresh look.
    if (facts.holds(kFileInfoLead) || facts.holds(kPluginLead)) facts.scan(text);
    if (facts.holds(kFileInfoLead)) {
      replaceFileInfoTokens(text, entryLine);
      facts.scan(text);
    }
    if (facts.holds(kPluginLead)) replacePluginExpressions(text, entryLine);
  }
  // The values are in place: quote those the interpreter would act on.
  if (facts.hasGuard) settleEntryGuards(text);
  if (settings.debugMode) printf("\n%s %s\n", "[DEBUG] Write cmd : ", text);
  // A marker becomes a "$" of the same length; the other stages move text.
  if (mayHoldMarker || valueStages) replaceAllLimited(text, kMarkerText, "$", kEntryLimit);
  return length != kUnknownLength && !valueStages && !facts.hasGuard ? length : strlen(text);
}

// The pass with every stage run, whatever the text holds: what the
// shortcuts above must always agree with.
void expandEveryStage(char* text, const char* entryLine) {
  replaceAllLimited(text, "$$", kMarkerText, kEntryLimit);
  if (settings.iniMode) replaceParameterTokens(text, kEntryLimit, kInternalParamLimit);
  replacePathTokens(text);
  replaceCounterTokens(text);
  replaceFileInfoTokens(text, entryLine);
  replacePluginExpressions(text, entryLine);
  settleEntryGuards(text);
  if (settings.debugMode) printf("\n%s %s\n", "[DEBUG] Write cmd : ", text);
  replaceAllLimited(text, kMarkerText, "$", kEntryLimit);
}

}  // namespace

void addEntryTokenStarts(ByteSet* set) {
  for (const char* letter = kPathTokenLetters; *letter; ++letter) set->add(*letter);
  set->add(kFileInfoLead);
  set->add(kPluginLead);
}

size_t expandForEntry(char* text, const char* entryLine) {
  if (settings.noShortcuts) {
    expandEveryStage(text, entryLine);
    return strlen(text);
  }
  // An encoded template: the plan holds everything up to the counters.
  if (!settings.iniMode && expandByPlan(text, true)) {
    // Markers come from the template, from "$$" (both in the plan's text)
    // and from the entry's values.
    return finishEntry(text, entryLine, plan.rawFacts,
                       plan.sourceHasMarker || entryNames.valuesHoldMarker, planOutputLength);
  }
  TextFacts facts;
  facts.scan(text);
  // Without a "$" there is no token; a template's own marker byte still
  // becomes "$" at the end of the pass.
  if (facts.hasDollar) {
    // The facts stay true (with stale bits at worst) while values without
    // "$" replace tokens once no "$$" pair is left: a new pair would need a
    // "$" in a value or right before a token. Path values hide their "$" as
    // markers and counters are digits; parameter values and file times may
    // hold a "$", so the text is looked at again after those stages.
    if (facts.holds('$')) replaceAllLimited(text, "$$", kMarkerText, kEntryLimit);
    if (settings.iniMode) {
      replaceParameterTokens(text, kEntryLimit, kInternalParamLimit);
      facts.scan(text);
    }
    bool counterTokens = facts.holds('i') || facts.holds('c') || facts.holds('C');
    if (facts.holdsPathToken() || counterTokens) {
      // The parameters are in: what is left is the same for every entry
      // that selects the same lines.
      if (!settings.iniMode || !expandByPlan(text, false)) {
        if (facts.holdsPathToken()) {
          replacePathTokens(text);
          // A "$" left before a path token (by a parameter ending in "$")
          // joins the value that replaces it: "a$" and "$n" of i.txt give
          // "a$i.txt".
          if (facts.holds('$')) facts.scan(text);
        }
        if (facts.holds('i') || facts.holds('c') || facts.holds('C')) replaceCounterTokens(text);
      }
    }
  }
  // Markers come from the template, from "$$" and from names with a "$".
  return finishEntry(text, entryLine, facts, facts.hasMarker || facts.hasDollar, kUnknownLength);
}
