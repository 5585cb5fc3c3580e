#!/usr/bin/env bash
# Makes docs/screenshot.png: the program on a 1920 x 1080 virtual screen, the most common
# projector size, with the shipped layout of its 1280 x 800 stage scaled to fill it, after
# the first five winners.
#   docs/make-screenshot.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
if [ -z "${LUCKYDRAW_SHOT_DISPLAY:-}" ]; then
    exec env LUCKYDRAW_SHOT_DISPLAY=1 xvfb-run -a -s "-noreset -screen 0 1920x1080x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=dummy

run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir -p "$run/date"
cp -r "$build/bin/luckydraw" "$build/bin/Sound" "$build/bin/background.jpg" "$run/"
names=(陈一木 吴三禾 张三丰 李四 王小二 赵六 钱七 孙八 周九 郑十 林晓 何佳 罗明 高远 梁静)
given=(明 华 静 涛 军)  # sixty different names: the check before a draw asks about namesakes
for i in $(seq 1 60); do
    printf '%d%s%s%d\r\n' "$i" "${names[$((i % 15))]}" "${given[$((i / 15))]}" "$i"
done | head -c -2 |
    iconv -f UTF-8 -t GBK > "$run/名单.txt"
{
    printf '[System configuration]\r\nCompany name=翠鸮软件工作室\r\n'
    printf 'Winning the title=2025年获奖名单\r\nParticular year=2025年会\r\n'
} | iconv -f UTF-8 -t GBK > "$run/date/系统配置.ini"
{
    iconv -f GBK -t UTF-8 assets/date/pos.ini
    printf '[lujing]\r\nlujing=%s\r\n' "$run/名单.txt"
} | iconv -f UTF-8 -t GBK > "$run/date/pos.ini"

"$run/luckydraw" 2> /dev/null &
pid=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^请核对信息$' | head -1)
xdotool windowfocus --sync "$box" key Return
timeout 20 xdotool search --sync --onlyvisible --name '^翠鸮抽奖系统$' > /dev/null
sleep 0.5
# 开始抽奖: the stage's 760, 624 at 1.35 times, 96 pixels from the left edge.
xdotool mousemove 1122 842 click 1
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^请核对信息$' | head -1)
xdotool windowfocus --sync "$box" key Return
xdotool mousemove 1800 1000
sleep 17  # the start sound, ten seconds of rolling, the board filling
import -window root docs/screenshot.png
kill "$pid"
echo "docs/screenshot.png"
