// Time per match of the pattern matcher on its worst cases: patterns whose
// quantifiers backtrack over each other, on subjects of file-name length.
//
//   g++ -std=c++17 -O2 -Isrc bench/matcher_bench.cpp
//       src/filters/pattern.cpp -o build/matcher_bench
//   build/matcher_bench          every case, as a table
//   build/matcher_bench 3        the fourth case alone
//
// Each case is run repeatedly for at least MIN_SECONDS (default 0.5) or
// once when a single match takes longer; the table gives the result and the
// mean time per match. bench/matcher_bench.sh builds it against the matcher
// of an older commit and the current one and prints them side by side.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include "filters/pattern.h"

namespace {

struct BenchCase {
  const char* name;
  const char* pattern;
  std::string subject;
};

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

std::string filled(char c, int count, const char* tail) {
  return std::string(count, c) + tail;
}

// A long camera-style name without the final ".jpg" the pattern wants.
std::string underscoreName(int length) {
  std::string name = "IMG_";
  while ((int)name.size() < length - 4) name += (name.size() % 9 == 0) ? '_' : 'a';
  return name + ".png";
}

// "IMG" and pairs of "_a", then the extension: every "_" is a place where
// each group may end.
std::string pairName(int pairs, const char* extension) {
  std::string name = "IMG";
  for (int k = 0; k < pairs; ++k) name += "_a";
  return name + extension;
}

}  // namespace

int main(int argc, char** argv) {
  double minSeconds = 0.5;
  if (const char* env = getenv("MIN_SECONDS")) minSeconds = atof(env);
  static const BenchCase cases[] = {
      {"4 stars, 25 bytes, no x", "^(.*.*.*.*x)$", filled('a', 25, "")},
      {"4 stars, 50 bytes, no x", "^(.*.*.*.*x)$", filled('a', 50, "")},
      {"4 stars, 100 bytes, no x", "^(.*.*.*.*x)$", filled('a', 100, "")},
      {"4 stars, 200 bytes, no x", "^(.*.*.*.*x)$", filled('a', 200, "")},
      {"4 stars, 200 bytes, match", "^(.*.*.*.*x)$", filled('a', 199, "x")},
      {"n:.*_.*_.*\\.jpg, 64 bytes", "^(.*_.*_.*\\.jpg)$", underscoreName(64)},
      {"n:.*_.*_.*\\.jpg, 255 bytes", "^(.*_.*_.*\\.jpg)$", underscoreName(255)},
      {"n:.*/a.* (workload B), 40 bytes", "^(.*/a.*)$", "dir/sub/afile_0001.txt_with_more_text"},
      {"e:txt|log, 3 bytes", "^(txt|log)$", "log"},
      {"(a|aa)* on 30 a's and b", "^((a|aa)*c)$", filled('a', 30, "b")},
      {"(.*.*.*)y, 255 bytes", "^((.*.*.*)y)$", filled('a', 255, "")},
      {"n:(.*)_(.*)\\.jpg, 207 bytes", "^((.*)_(.*)\\.jpg)$", pairName(100, ".png")},
      {"n:(.*)_(.*)\\.jpg, 1023 bytes", "^((.*)_(.*)\\.jpg)$", pairName(508, ".png")},
      {"n:(.*)_(.*)\\.jpg, 1023 bytes, match", "^((.*)_(.*)\\.jpg)$", pairName(508, ".jpg")},
      {"n:(.*)_(.*)_(.*)\\.jpg, 167 bytes", "^((.*)_(.*)_(.*)\\.jpg)$", pairName(80, ".png")},
      {"n:(.*)_(.*)_(.*)\\.jpg, 1023 bytes", "^((.*)_(.*)_(.*)\\.jpg)$", pairName(508, ".png")},
      {"n:(.+)_(.+)\\.jpg, 1023 bytes", "^((.+)_(.+)\\.jpg)$", pairName(508, ".png")},
      {"n:.*_.*_.*\\.jpg, 1023 bytes", "^(.*_.*_.*\\.jpg)$", pairName(508, ".png")},
      {"(.*.*.*.*)y, 1000 bytes (budget)", "^((.*.*.*.*)y)$", filled('a', 1000, "")},
  };
  const int kCaseCount = (int)(sizeof cases / sizeof cases[0]);
  // "--count" prints the number of cases, "--name N" the name of case N;
  // a number runs that case alone
  // (without the table head), so that a script can stop a slow one.
  if (argc > 1 && strcmp(argv[1], "--count") == 0) {
    printf("%d\n", kCaseCount);
    return 0;
  }
  if (argc > 2 && strcmp(argv[1], "--name") == 0) {
    int k = atoi(argv[2]);
    if (k >= 0 && k < kCaseCount) printf("%s\n", cases[k].name);
    return 0;
  }
  int only = argc > 1 ? atoi(argv[1]) : -1;
  if (only < 0) printf("| case | result | time per match |\n|---|---:|---:|\n");
  for (int k = 0; k < kCaseCount; ++k) {
    const BenchCase& c = cases[k];
    if (only >= 0 && k != only) continue;
    int length = (int)c.subject.size();
    int result = 0;
    long runs = 0;
    double start = now(), elapsed = 0;
    do {
      result = matchPattern(c.pattern, c.subject.c_str(), length, nullptr, 0,
                            kIgnoreCase);
      ++runs;
      elapsed = now() - start;
    } while (elapsed < minSeconds);
    double perMatch = elapsed / runs;
    const char* unit = "s";
    if (perMatch < 1e-3) {
      perMatch *= 1e6;
      unit = "us";
    } else if (perMatch < 1) {
      perMatch *= 1e3;
      unit = "ms";
    }
    printf("| %s | %d | %.3g %s |\n", c.name, result, perMatch, unit);
    fflush(stdout);
  }
  return 0;
}
