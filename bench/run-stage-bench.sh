#!/usr/bin/env bash
# The draw screen at 1920 x 1080 and 3840 x 2160 on a virtual display, with the shipped
# layout on its 1280 x 800 stage: the CPU the program uses while the drums roll in name mode
# with 100,000 participants (a share of one core, all its threads, over 8 s of the 10 s of
# rolling), the paint time of every frame of the show (from the first frame through two
# stages: the press, the first frame of each roll, the rolling, the winners filling the
# board), and the time of a full repaint of the main window into a picture of the screen's
# size, the first one included. Medians over the runs, the longest frame and the frames over
# the budget of a display (16 ms at 1920 x 1080, 33 ms at 3840 x 2160) too. With LUCKYDRAW_STAGE_BENCH_PERF=<file> each run is also profiled with perf.
#   bench/run-stage-bench.sh [build dir] [runs]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)

if [ -n "${LUCKYDRAW_STAGE_BENCH_SIZE:-}" ]; then
    unset QT_QPA_PLATFORM
    export SDL_AUDIODRIVER=dummy
    run=$(mktemp -d)
    trap 'rm -rf "$run"' EXIT
    mkdir -p "$run/date"
    cp -r "$build/bin/luckydraw" "$build/bin/Sound" "$build/bin/background.jpg" "$run/"
    # 100,000 different names of three characters, as a real list has.
    awk 'BEGIN { n = split("陈 吴 张 李 王 赵 钱 孙 周 郑 林 何 罗 高 梁 冯 许 宋 唐 韩 " \
                           "一 三 木 禾 丰 小 二 晓 佳 明 远 静 华 芳 伟 军 丽 强 敏 杰 " \
                           "文 涛 燕 磊 婷 鹏 霞 峰 娟 勇", c, " ");
                 for (i = 1; i <= 100000; i++)
                     printf "%s%d%s%s%s%d", (i > 1 ? "\r\n" : ""), i, c[i % n + 1],
                            c[int(i / n) % n + 1], c[int(i / n / n) % n + 1], i }' |
        iconv -f UTF-8 -t GBK > "$run/名单.txt"
    printf '[System configuration]\r\nCompany name=翠鸮软件工作室\r\nWinning the title=2025年获奖名单\r\nParticular year=2025年\r\n' |
        iconv -f UTF-8 -t GBK > "$run/date/系统配置.ini"
    {
        iconv -f GBK -t UTF-8 "$here/../assets/date/pos.ini"
        printf '[lujing]\r\nlujing=%s\r\n' "$run/名单.txt"
    } | iconv -f UTF-8 -t GBK > "$run/date/pos.ini"

    cpu() {  # nanoseconds of CPU of all the program's threads
        cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f", s }'
    }
    for i in $(seq 1 "$runs"); do
        # Each run a new evening: the last one's draw is not offered for restoring.
        rm -f "$run/frames.txt" "$run/layout.txt" "$run/date/抽奖记录.txt"
        LUCKYDRAW_BENCH_FRAMES="$run/frames.txt" LUCKYDRAW_E2E_LAYOUT="$run/layout.txt" \
            "$run/luckydraw" 2> /dev/null &
        pid=$!
        # The list's summary is a notice on the stage: nothing to answer before the press.
        main=$(timeout 60 xdotool search --sync --onlyvisible --name '^翠鸮抽奖系统$' | head -1)
        for t in $(seq 1 40); do [ -s "$run/layout.txt" ] && break; sleep 0.25; done
        sleep 2
        marks=$(grep -c '^frame' "$run/frames.txt" || true)
        read -r x y w h _ <<< "$(grep '^超级按钮5 ' "$run/layout.txt" | cut -d' ' -f2-)"
        xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
        xdotool mousemove 5 "$((y + 3 * h))"  # off the button, away from the top bar
        sleep 4  # the start sound holds the program for 3 s, then the drums roll
        before=$(cpu "$pid")
        start=$(date +%s%N)
        if [ -n "${LUCKYDRAW_STAGE_BENCH_PERF:-}" ]; then
            # Where the time goes: a call-graph profile of the same 8 s.
            perf record -q -g -o "$LUCKYDRAW_STAGE_BENCH_PERF.$i" -p "$pid" -- sleep 8 > /dev/null 2>&1
        else
            sleep 8
        fi
        after=$(cpu "$pid")
        end=$(date +%s%N)
        echo "cpu $(awk -v c="$after" -v b="$before" -v t=$((end - start)) 'BEGIN { printf "%.2f", 100 * (c - b) / t }')"
        sleep 3  # the roll's last seconds, the pause, the first stage's winners on the board
        marks="$marks $(grep -c '^frame' "$run/frames.txt")"
        # The second stage: a new roll whose first frame meets the new winners' names.
        xdotool windowfocus --sync "$main" key space
        sleep 13
        marks="$marks $(grep -c '^frame' "$run/frames.txt")"
        # Every frame of the show, named by its part: start (up to the first press), stage1
        # (the press, the roll, the board filling), stage2 (the same once more).
        grep '^frame' "$run/frames.txt" | awk -v marks="$marks" '
            BEGIN { split(marks, m, " ") }
            { part = NR <= m[1] ? "start" : NR <= m[2] ? "stage1" : NR <= m[3] ? "stage2" : "after"
              print part, $2 }'
        grep '^full' "$run/frames.txt"
        kill "$pid"
        wait "$pid" || true
    done
    exit 0
fi

profile=${LUCKYDRAW_STAGE_BENCH_PERF:-}
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores," \
    "$(uname -sr); load average at start $(cut -d' ' -f1-3 /proc/loadavg); $runs runs a size"
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for size in 1920x1080 3840x2160; do
    budget=$([ "$size" = 1920x1080 ] && echo 16 || echo 33)
    out=$(LUCKYDRAW_STAGE_BENCH_PERF=${profile:+$profile.$size} LUCKYDRAW_STAGE_BENCH_SIZE=$size xvfb-run -a -s "-noreset -screen 0 ${size}x24" "$0" "$build" "$runs")
    cpus=$(grep '^cpu' <<< "$out" | cut -d' ' -f2 | tr '\n' ' ')
    echo "$size: rolling in name mode, 100,000 participants:" \
        "median $(grep '^cpu' <<< "$out" | cut -d' ' -f2 | median) % of one core ($cpus over $runs runs of 8 s)"
    for part in start stage1 stage2; do
        times=$(grep "^$part " <<< "$out" | cut -d' ' -f2)
        echo "$size: frames of $part: $(grep -c . <<< "$times") painted," \
            "median $(median <<< "$times") ms, longest $(sort -n <<< "$times" | tail -1) ms," \
            "$(awk -v b="$budget" '$1 > b' <<< "$times" | grep -c . || true) over $budget ms"
    done
    echo "$size: full repaint of the main window: median $(grep '^full' <<< "$out" | cut -d' ' -f2 | median) ms" \
        "(first $(grep '^full' <<< "$out" | head -1 | cut -d' ' -f2) ms, longest $(grep '^full' <<< "$out" | cut -d' ' -f2 | sort -n | tail -1) ms, $(grep -c '^full' <<< "$out") repaints)"
done
echo "load average at the end $(cut -d" " -f1-3 /proc/loadavg)"
