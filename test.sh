#!/usr/bin/env bash
# Installs what is missing, builds with warnings on and runs every test headless: once under
# AddressSanitizer and UndefinedBehaviorSanitizer (the end-to-end tests too), the fuzz
# targets over their seed corpus, then the normal build.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --tests

export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Qt's fontconfig setup allocates once and keeps it; not our leak.
export LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp"

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j2

# libFuzzer comes with clang (scripts/install-deps.sh --tests installs it); scripts/fuzz.sh runs long.
if command -v clang++ >/dev/null; then
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz
    ctest --preset fuzz
fi

cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -j2
