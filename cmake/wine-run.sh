#!/bin/sh
# Runs a Windows program under Wine in the project's own prefix.
#
#   wine-run.sh PROGRAM.exe [ARGS...]   run it (the prefix is made on first use)
#   wine-run.sh --setup                 make the prefix, start a lingering server
#   wine-run.sh --stop                  stop the prefix's server
#
# The prefix is build/wineprefix beside this script's folder unless WINEPREFIX
# names another. Both Windows builds share it. Building a prefix takes about
# 15 s and must happen once, so it is done under a lock: any number of
# processes may call this script at the same time.
set -e

root=$(cd "$(dirname "$0")/.." && pwd)
WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
# Wine's own messages would mix with what the tests compare.
WINEDEBUG=-all
# No Mono or Gecko install prompts while the prefix is built (there may be no
# display and no network).
WINEDLLOVERRIDES=${WINEDLLOVERRIDES-mscoree,mshtml=}
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

# A server that outlives its last client by this many seconds: each program
# then starts in about 0.1 s, and an idle server still goes away by itself.
linger=${ZELK_WINESERVER_LINGER:-300}

make_prefix() {
  [ -f "$WINEPREFIX/.zelk-ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.zelk-ready" ]; then
      wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-run.sh: could not create $WINEPREFIX" >&2; exit 1; }
      touch "$WINEPREFIX/.zelk-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
}

start_server() {
  # Fails when a server for the prefix is already running. A new one is
  # warmed up at once: the first program would otherwise start Wine's
  # background services with its own standard output and error, and whoever
  # reads those pipes would wait for the services to end.
  if wineserver -p"$linger" >/dev/null 2>&1; then
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
  fi
}

case "$1" in
  --setup)
    make_prefix
    start_server
    ;;
  --stop)
    [ -d "$WINEPREFIX" ] && wineserver -k >/dev/null 2>&1 || true
    ;;
  "")
    echo "usage: wine-run.sh PROGRAM [ARGS...] | --setup | --stop" >&2
    exit 2
    ;;
  *)
    make_prefix
    start_server
    exec wine "$@"
    ;;
esac
