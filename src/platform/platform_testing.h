// For tests only: swapping members of platformCalls and putting them back.
//
//   PlatformCallsGuard guard;               // restores every default at scope end
//   platformCalls.time = fixedTime;         // a stand-in for one call
//   failNthCall<&PlatformCalls::writeFile>(2, -1);  // the 2nd write fails
//
// Header only: the program itself never counts calls.
#ifndef ZELK_PLATFORM_PLATFORM_TESTING_H_
#define ZELK_PLATFORM_PLATFORM_TESTING_H_

#include "platform/platform.h"

// Restores every default when it goes out of scope, also when an assertion
// left the test early.
struct PlatformCallsGuard {
  PlatformCallsGuard() = default;
  PlatformCallsGuard(const PlatformCallsGuard&) = delete;
  PlatformCallsGuard& operator=(const PlatformCallsGuard&) = delete;
  ~PlatformCallsGuard() { platformRestoreDefaults(); }
};

template <auto Member>
struct NthCallFault;

// One counter per member: the stand-in passes every call on to the member
// it replaced, except the n-th (from 1), which answers failure instead.
template <typename Result, typename... Args, Result (*PlatformCalls::*Member)(Args...)>
struct NthCallFault<Member> {
  static inline Result (*passOn)(Args...) = nullptr;
  static inline Result failure{};
  static inline int callsLeft = 0;  // before the failing one
  static inline int calls = 0;      // every call, failing one included
  static Result call(Args... args) {
    ++calls;
    if (callsLeft > 0 && --callsLeft == 0) return failure;
    return passOn(args...);
  }
};

// The n-th call of Member from now on returns failure without reaching the
// system; the calls before and after it go to the member as it stands.
template <auto Member, typename Result>
void failNthCall(int n, Result failure) {
  using Fault = NthCallFault<Member>;
  // Set up again, it keeps the member it first replaced: passing calls on
  // to itself would never end.
  if (platformCalls.*Member != &Fault::call) Fault::passOn = platformCalls.*Member;
  Fault::failure = failure;
  Fault::callsLeft = n;
  Fault::calls = 0;
  platformCalls.*Member = &Fault::call;
}

// How often Member was called since failNthCall set it up.
template <auto Member>
int callsSinceFault() {
  return NthCallFault<Member>::calls;
}

#endif  // ZELK_PLATFORM_PLATFORM_TESTING_H_
