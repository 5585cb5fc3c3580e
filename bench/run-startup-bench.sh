#!/usr/bin/env bash
# Start-up time, peak memory and idle CPU of the real program on a virtual display.
#   bench/run-startup-bench.sh [build dir] [runs]
set -euo pipefail
build=${1:-build}
unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=dummy
exec xvfb-run -a -s "-noreset -screen 0 ${LUCKYDRAW_BENCH_SCREEN:-1920x1080}x24" "$build/bin/startup_bench" "$build/bin/luckydraw" "${2:-9}"
