// Cutting a definition value into words for the quoting rule.
#ifndef ZELK_DEFINITIONS_WORD_SPLITTER_H_
#define ZELK_DEFINITIONS_WORD_SPLITTER_H_

struct WordSplitter {
  char* remaining;  // null once the value is used up
  char delimiter;   // the blank or tab that ended the last word, 0 for none
};

void startWords(WordSplitter* splitter, char* value);

// The next word of the value, NUL-terminated in place, or null when there is
// none. Leading white space is skipped; a word runs to the next blank or tab,
// which becomes the delimiter and is cut off. Two equal quotes ("" or '') at
// the start of a word give the empty word with no delimiter. A content
// plug-in expression "$!" ... "$!" inside a word is never cut at its blanks,
// so that the expression reaches the per-entry pass whole.
char* nextWord(WordSplitter* splitter);

#endif  // ZELK_DEFINITIONS_WORD_SPLITTER_H_
