#!/usr/bin/env bash
# Makes docs/screenshot.png: the program on a 1280 x 800 virtual screen, its elements
# arranged for that screen as an operator would drag them, after the first five winners.
#   docs/make-screenshot.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
if [ -z "${LUCKYDRAW_SHOT_DISPLAY:-}" ]; then
    exec env LUCKYDRAW_SHOT_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=dummy

run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir -p "$run/date"
cp -r "$build/bin/luckydraw" "$build/bin/Sound" "$build/bin/background.jpg" "$run/"
names=(陈一木 吴三禾 张三丰 李四 王小二 赵六 钱七 孙八 周九 郑十 林晓 何佳 罗明 高远 梁静)
for i in $(seq 1 60); do printf '%d%s%d\r\n' "$i" "${names[$((i % 15))]}" "$i"; done | head -c -2 |
    iconv -f UTF-8 -t GBK > "$run/名单.txt"
{
    printf '[System configuration]\r\nCompany name=翠鸮软件工作室\r\n'
    printf 'Winning the title=2025年获奖名单\r\nParticular year=2025年会\r\n'
} | iconv -f UTF-8 -t GBK > "$run/date/系统配置.ini"
for entry in 背景图=background.jpg "lujing=$run/名单.txt" 外形框1x=110 外形框1y=215 \
    透明标签8x=412 透明标签8y=14 透明标签6x=76 透明标签6y=100 超级按钮5x=660 超级按钮5y=600 \
    透明标签1x=695 透明标签1y=300 透明标签2x=695 透明标签2y=350 透明标签3x=695 透明标签3y=400 \
    透明标签4x=695 透明标签4y=450 透明标签5x=695 透明标签5y=500; do
    printf '[%s]\r\n%s\r\n' "${entry%%=*}" "$entry"
done | iconv -f UTF-8 -t GBK > "$run/date/pos.ini"

"$run/luckydraw" 2> /dev/null &
pid=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^请核对信息$' | head -1)
xdotool windowfocus --sync "$box" key Return
timeout 20 xdotool search --sync --onlyvisible --name '^翠鸮抽奖系统$' > /dev/null
sleep 0.5
xdotool mousemove 760 624 click 1  # 开始抽奖
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^请核对信息$' | head -1)
xdotool windowfocus --sync "$box" key Return
xdotool mousemove 1200 760
sleep 17  # the start sound, ten seconds of rolling, the board filling
import -window root docs/screenshot.png
kill "$pid"
echo "docs/screenshot.png"
