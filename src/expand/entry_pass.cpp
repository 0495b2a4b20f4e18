#include "expand/entry_pass.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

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

void expandForEntry(char* text, const char* entryLine) {
  if (settings.noShortcuts) {
    expandEveryStage(text, entryLine);
    return;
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
    if (facts.holdsPathToken()) {
      replacePathTokens(text);
      // A "$" left before a path token (by a parameter ending in "$") joins
      // the value that replaces it: "a$" and "$n" of i.txt give "a$i.txt".
      if (facts.holds('$')) facts.scan(text);
    }
    if (facts.holds('i') || facts.holds('c') || facts.holds('C')) replaceCounterTokens(text);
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
  // Markers come from the template, from "$$" and from names with a "$".
  if (facts.hasMarker || facts.hasDollar) replaceAllLimited(text, kMarkerText, "$", kEntryLimit);
}
