#!/usr/bin/env bash
# End-to-end tests of the real program on a virtual X display: each test installs the binary
# with chosen settings in a fresh run directory, starts it, and looks at its windows.
#   e2e.sh <test> <path to luckydraw> [screen size, 1280x800 unless given]
set -euo pipefail
[ -n "${LUCKYDRAW_E2E_TRACE:-}" ] && set -x

if [ -z "${LUCKYDRAW_E2E_DISPLAY:-}" ]; then
    exec env LUCKYDRAW_E2E_DISPLAY=1 xvfb-run -a -s "-noreset -screen 0 ${3:-1280x800}x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM  # the real X platform, whatever the unit tests use
export SDL_AUDIODRIVER=dummy

test_name=$1
binary=$(realpath "$2")
work=$(mktemp -d)
pid=""
mounted=""  # a file system a test mounted, unmounted whatever happens
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" || true; fi
    if [ -n "$mounted" ]; then umount "$mounted" || umount -l "$mounted" || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM  # through cleanup

source "$(dirname "$0")/../support/x11.sh"

# A test that cannot run here says why and ends with 77, which ctest counts as skipped.
skip() {
    echo "SKIP: $*"
    exit 77
}

# install <dir> <company name> <pos.ini lines...>: the program and its sounds and picture in
# <dir> (the run directory is the binary's folder), with settings files written as the
# program writes them: GBK with CRLF line ends.
install() {
    local dir=$1 company=$2
    shift 2
    mkdir -p "$dir/date"
    cp "$binary" "$dir/"
    cp -r "$(dirname "$binary")/Sound" "$(dirname "$binary")/background.jpg" "$dir/"
    printf '[System configuration]\r\nCompany name=%s\r\nWinning the title=年会获奖名单\r\nParticular year=2025年\r\n' \
        "$company" | iconv -f UTF-8 -t GBK > "$dir/date/系统配置.ini"
    local line
    for line in "背景图=background.jpg" "$@"; do
        printf '[%s]\r\n%s\r\n' "${line%%=*}" "$line"
    done | iconv -f UTF-8 -t GBK > "$dir/date/pos.ini"
}

# The program's own pauses (the start sound's 3 s, the 10 s roll, the pauses before the board
# fills) run this many times faster: a whole draw takes half a minute, its events in the same
# order. The waits below that stand for those pauses go through nap.
pace=4
nap() { sleep "$(awk -v s="$1" -v p="$pace" 'BEGIN { print s / p + 0.5 }')"; }

start() {
    here=$1
    LUCKYDRAW_E2E_PACE=$pace LUCKYDRAW_E2E_LAYOUT="$1/layout.txt" "$1/luckydraw" \
        > "$1/stdout" 2> "$1/stderr" &
    pid=$!
}

# The places of the shipped layout, made on a 1280 x 800 stage.
shipped=(外形框1x=110 外形框1y=215 超级按钮5x=660 超级按钮5y=600 透明标签6x=76 透明标签6y=100
    透明标签8x=412 透明标签8y=14 透明标签1x=695 透明标签1y=300 透明标签2x=695 透明标签2y=350
    透明标签3x=695 透明标签3y=400 透明标签4x=695 透明标签4y=450 透明标签5x=695 透明标签5y=500)

# stage_size <dir> <width> <height>: the positions file says which stage its places are on.
stage_size() {
    printf '[Stage]\r\nWidth=%s\r\nHeight=%s\r\n' "$2" "$3" >> "$1/date/pos.ini"
}

# The layout the program reports once its main window has painted: name left top width
# height letter-pixels, a line each.
layout() {
    local i
    for i in $(seq 1 80); do
        [ -s "$1/layout.txt" ] && { cat "$1/layout.txt"; return 0; }
        sleep 0.25
    done
    fail "no layout reported"
}

# The layout as it is now: the probe writes it again once the old one is gone.
fresh_layout() {
    rm -f "$here/layout.txt"
    layout "$here"
}

# ready: waits until the start button takes a press again, so that a slow machine makes a
# test slower, never red.
ready() {
    local i
    for i in $(seq 1 240); do
        [ "$(awk '$1 == "就绪" { print $2 }' <<< "$(fresh_layout)")" = 1 ] && return 0
        sleep 0.25
    done
    fail "the start button never took a press again"
}

# The draw's end in the journal, waited for.
wait_end() {
    local i
    for i in $(seq 1 120); do
        grep -q $'\t结束\t' <(iconv -f GBK -t UTF-8 "$journal" 2>/dev/null) && return 0
        sleep 0.25
    done
    fail "the draw did not end"
}

# shown <name>: waits until the probe reports the element on the screen.
shown() {
    local i
    for i in $(seq 1 120); do
        grep -q "^$1 " <<< "$(fresh_layout)" && return 0
        sleep 0.25
    done
    fail "$1 never showed"
}

# top_bar: the mouse to the top of the screen, until the top bar has come down.
top_bar() {
    local i
    xdotool mousemove 640 5
    for i in $(seq 1 80); do
        [ "$(awk '$1 == "外形框31" { print $3 }' <<< "$(fresh_layout)")" = 0 ] && return 0
        sleep 0.25
    done
    fail "the top bar did not come down"
}

# top_bar_away: the mouse to the middle of the screen, until the top bar has gone up.
top_bar_away() {
    local i
    xdotool mousemove 640 400
    for i in $(seq 1 80); do
        [ "$(awk '$1 == "外形框31" { print $3 }' <<< "$(fresh_layout)")" != 0 ] && return 0
        sleep 0.25
    done
    fail "the top bar did not go up"
}

# gone <name>: waits until the probe no longer reports the element on the screen.
gone() {
    local i
    for i in $(seq 1 120); do
        grep -q "^$1 " <<< "$(fresh_layout)" || return 0
        sleep 0.25
    done
    fail "$1 stayed"
}

# turned <page line>: waits until the board shows another page than the one given.
turned() {
    local i
    for i in $(seq 1 80); do
        [ "$(grep "^榜页 " <<< "$(fresh_layout)")" != "$1" ] && return 0
        sleep 0.25
    done
    fail "the board did not turn from $1"
}

# second_window: waits until a second window of the program shows (a menu, a file dialog).
second_window() {
    local i
    for i in $(seq 1 80); do
        [ "$(xdotool search --onlyvisible --class luckydraw | wc -l)" -ge 2 ] && return 0
        sleep 0.25
    done
    fail "no second window: $1"
}

# check_layout <layout> <screen WxH> <stage WxH, or "none">: the shipped places, scaled
# uniformly by the smaller ratio and centred; the big elements whole on the screen and apart;
# letters scaled by the same factor.
check_layout() {
    awk -v screen="$2" -v stage="$3" '
    function round(v) { return int(v + 0.5) }
    function near(a, b) { return a - b <= 1 && b - a <= 1 }
    function expect(name, l, t, w, h, px,   x, y, ew, eh) {
        if (!(name in X)) { print "missing " name; bad = 1; return }
        x = round(l * s) + ox; y = round(t * s) + oy
        ew = round((l + w) * s) - round(l * s); eh = round((t + h) * s) - round(t * s)
        if (!near(X[name], x) || !near(Y[name], y) || !near(W[name], ew) || !near(H[name], eh)) {
            printf "%s at %d,%d %dx%d, not %d,%d %dx%d\n", name, X[name], Y[name], W[name], H[name], x, y, ew, eh
            bad = 1
        }
        if (px > 0 && !near(P[name], round(px * s))) {
            printf "%s letters %d px, not %d\n", name, P[name], round(px * s); bad = 1
        }
        if (name != "透明标签6" && (X[name] < 0 || Y[name] < 0 || X[name] + W[name] > sw || Y[name] + H[name] > sh)) {
            printf "%s not whole on the screen\n", name; bad = 1
        }
    }
    function apart(a, b) {
        if (X[a] < X[b] + W[b] && X[b] < X[a] + W[a] && Y[a] < Y[b] + H[b] && Y[b] < Y[a] + H[a]) {
            printf "%s overlaps %s\n", a, b; bad = 1
        }
    }
    { X[$1] = $2; Y[$1] = $3; W[$1] = $4; H[$1] = $5; P[$1] = $6 }
    END {
        split(screen, sc, "x"); sw = sc[1]; sh = sc[2]
        if (stage == "none") { s = 1; ox = 0; oy = 0 }
        else {
            split(stage, st, "x")
            s = sw / st[1] < sh / st[2] ? sw / st[1] : sh / st[2]
            ox = round((sw - st[1] * s) / 2); oy = round((sh - st[2] * s) / 2)
        }
        if (X["图片框1"] != 0 || Y["图片框1"] != 0 || W["图片框1"] != sw || H["图片框1"] != sh) {
            print "the background does not cover the screen"; bad = 1
        }
        if (X["外形框31"] != 0 || W["外形框31"] != sw || !near(H["外形框31"], round(32 * s))) {
            print "the top bar does not span the screen"; bad = 1
        }
        expect("外形框1", 110, 215, 336, 544, 0)
        expect("超级按钮5", 660, 600, 200, 48, 0)
        expect("透明标签6", 76, 100, 1128, 96, 69)
        expect("透明标签8", 412, 14, 456, 88, 64)
        for (k = 1; k <= 5; k++) expect("透明标签" k, 695, 250 + 50 * k, 200, 50, 49)
        if (!near(P["透明标签7"], round(37 * s))) { print "board title letters " P["透明标签7"]; bad = 1 }
        if (!near(P["三等奖1"], round(18 * s))) { print "board letters " P["三等奖1"]; bad = 1 }
        # From the back of the hall: the names on the drums at least 6 % of the stage'"'"'s
        # height on the screen, on the board at least 24 pixels at 1080 lines, in proportion.
        if (P["透明标签1"] < 0.06 * 800 * s) { print "drum letters " P["透明标签1"] " too small"; bad = 1 }
        if (P["三等奖1"] < 24 / 1080 * 800 * s - 0.5) { print "board letters " P["三等奖1"] " too small"; bad = 1 }
        big[1] = "外形框1"; big[2] = "超级按钮5"
        for (k = 1; k <= 5; k++) big[k + 2] = "透明标签" k
        for (a = 1; a <= 7; a++) for (b = a + 1; b <= 7; b++) apart(big[a], big[b])
        exit bad
    }' <<< "$1"
}

# Mean colour of a region WxH+X+Y as "r g b" (0..1).
colour() {
    convert "$1" -crop "$2" +repage -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:
}

stop() {
    kill "$pid"
    wait "$pid" || true
    pid=""
}

# Ends the program as the operator does: a right click on the background, then the menu's
# last item, 退出软件; the program ends with 0.
exit_by_menu() {
    local i
    xdotool mousemove 1100 700 click 3
    second_window "no menu"  # the menu is a second window of the program's
    xdotool key Up Return
    wait_for_exit "still running after 退出软件"
    [ "$code" -eq 0 ] || fail "exit code $code"
}

# drag_drum3 <x> <y> <dx> <dy> <to x> <to y>: the real mouse drags the drum label 透明标签3
# with the right button from x,y in eight steps of dx,dy and lets go at the last point;
# prints the positions file once the new top has landed there.
drag_drum3() {
    local step i
    xdotool mousemove "$1" "$2" mousedown 3
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(($1 + step * $3)) $(($2 + step * $4))
        sleep 0.15
    done
    xdotool mousemove "$5" "$6"
    sleep 0.4
    xdotool mouseup 3
    for i in $(seq 1 40); do
        grep -q "透明标签3y=390" <(iconv -f GBK -t UTF-8 "$work/run/date/pos.ini") && break
        sleep 0.25
    done
    iconv -f GBK -t UTF-8 "$work/run/date/pos.ini"
}

# A draw in $work/run as the operator runs it, with the keyboard, on the board's place
# 900,20 (the draw tests put the board there; the drums stay outside it).
journal="$work/run/date/抽奖记录.txt"
board=336x544+900+20
# The picks in the journal; of draw $1 only when given.
picks() {
    local word=$'\t抽中\t'
    [ -n "${1:-}" ] && word=$'\t'"第$1次$word"
    iconv -f GBK -t UTF-8 "$journal" 2>/dev/null | grep -c "$word" || true
}
# wait_picks <count> [draw]
wait_picks() {
    local i
    for i in $(seq 1 120); do [ "$(picks "${2:-}")" -ge "$1" ] && return 0; sleep 0.25; done
    fail "no $1 picks in the journal: $(picks "${2:-}")"
}
# open_config: the configuration window opened from the top bar's 设  置; sets config to its
# id and X, Y to its place.
open_config() {
    top_bar
    xdotool mousemove 46 8 click 1
    config=$(window "配置") || fail "no configuration window"
    eval "$(xdotool getwindowgeometry --shell "$config")"
}
answer() { xdotool windowfocus --sync "$(window "$1")" key Return || fail "no box $1"; }
press() { xdotool windowfocus --sync "$(window 翠鸮抽奖系统)" key space; }
# stage <stage> [draw]: a press that fills the stage (the picks reach the board after the
# program's pause of up to 3 s, or after the winners of a prize's last press were shown big
# and the pause after them).
stage() {
    press
    wait_picks $(($1 * 5)) "${2:-}"
    if [ "$1" = 8 ]; then wait_end; else ready; fi
}
# restart [words]: starts the program again after a crash and takes its offer to restore,
# which must hold each of the words when given.
restart() {
    local question text word
    start "$work/run"
    question=$(window 恢复抽奖) || fail "no offer to restore"
    if [ $# -gt 0 ]; then
        text=$(box_text "$question")
        for word in "$@"; do
            grep -qF -- "$word" <<< "$text" || fail "the offer to restore does not say $word: $text"
        done
    fi
    xdotool windowfocus --sync "$question" key Return
    window 翠鸮抽奖系统 > /dev/null || fail "no main window"
    settled_screen "$work/restored.png"
}
same_board() {
    local differing
    convert "$1" -crop $board +repage "$work/board1.png"
    convert "$2" -crop $board +repage "$work/board2.png"
    differing=$(compare -metric AE "$work/board1.png" "$work/board2.png" null: 2>&1 || true)
    [ "$differing" = 0 ] || fail "the board differs in $differing pixels"
}

# The text of the message box $1 (a window id) as the operator copies it: a click into the
# text, Ctrl+A, Ctrl+C. A marker stands in the clipboard before, so that a copy that did not
# happen is never read as the text of an earlier box.
box_text() {
    local X Y WIDTH HEIGHT SCREEN
    printf '(nothing copied)' | xclip -selection clipboard -loops 1 -i > /dev/null 2>&1
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool windowfocus --sync "$1" mousemove $((X + 80)) $((Y + 26)) click 1 key ctrl+a ctrl+c
    sleep 0.3
    timeout 5 xclip -selection clipboard -o
}

# How many pixels of the screenshot $1 show the blue of selected text.
selection_blue() {
    convert "$1" -fuzz 12% -fill black +opaque "#308CC6" -fill white -opaque "#308CC6" \
        -format '%[fx:round(mean * w * h)]' info:
}

case "$test_name" in
covers_screen)
    # The main window covers the whole screen from its corner; the configuration window
    # stays hidden; the background picture is shown.
    install "$work/run" "翠鸮软件工作室"
    start "$work/run"
    main=$(window "翠鸮抽奖系统") || fail "no main window"
    covers_screen "$main"
    if xdotool search --onlyvisible --name '^配置$' > /dev/null; then
        fail "the configuration window is shown at start"
    fi
    settled_screen "$work/screen.png"
    shows_red_picture "$work/screen.png" "no red background picture"
    ;;
titles_from_settings)
    # The company name from the settings file is drawn where the positions file puts its
    # label; with an empty name that place shows only the background.
    for name in named empty; do
        company=$([ "$name" = named ] && echo "年会抽奖测试" || echo "")
        install "$work/$name" "$company" "透明标签6x=100" "透明标签6y=600" "外形框1x=900" "外形框1y=20"
        start "$work/$name"
        window "翠鸮抽奖系统" > /dev/null || fail "no main window"
        settled_screen "$work/$name.png"
        stop
    done
    band=600x80+364+608  # the middle of the 1128 x 96 label at (100, 600)
    lit=$(brightness "$work/named.png" "$band")
    dark=$(brightness "$work/empty.png" "$band")
    awk -v a="$lit" -v b="$dark" 'BEGIN { exit !(a > b + 0.05) }' ||
        fail "no title drawn: brightness $lit with the name, $dark without"
    differing=$(compare -metric AE "$work/named.png" "$work/empty.png" null: 2>&1 || true)
    [ "$differing" -gt 2000 ] || fail "the two screens differ in $differing pixels only"
    ;;
participants_at_start)
    # With 36 or more remembered participants the stage itself tells their count from its
    # first frame, clear of the board, the drums and the button; no box covers the stage.
    install "$work/run" "翠鸮软件工作室" "lujing=$work/run/名单.txt"
    for i in $(seq 1 40); do printf '%d陈一木%d\r\n' "$i" "$i"; done | head -c -2 |
        iconv -f UTF-8 -t GBK > "$work/run/名单.txt"
    start "$work/run"
    window "翠鸮抽奖系统" > /dev/null || fail "no main window"
    placed=$(layout "$work/run")
    grep -q "^提示框 " <<< "$placed" || fail "no count on the stage: $placed"
    awk '{ X[$1] = $2; Y[$1] = $3; W[$1] = $4; H[$1] = $5 }
        END {
            n = "提示框"
            split("外形框1 超级按钮5 透明标签1 透明标签2 透明标签3 透明标签4 透明标签5", other, " ")
            for (i in other) {
                o = other[i]
                if (X[n] < X[o] + W[o] && X[o] < X[n] + W[n] && Y[n] < Y[o] + H[o] && Y[o] < Y[n] + H[n]) {
                    print "the count covers " o; bad = 1
                }
            }
            exit bad
        }' <<< "$placed" || fail "the count is in the way"
    settled_screen "$work/count.png"
    if xdotool search --onlyvisible --name '^请核对信息$' > /dev/null; then
        fail "a box over the stage"
    fi
    ;;
first_start)
    # The settings files as shipped: the year line and the winners title show this year (the
    # same pixels as with this year stored, others than with 2017 stored), and a hint stands
    # under the top edge. Once the pointer has opened the top bar and left it, the hint is
    # gone, the settings file remembers it, and it stays gone at the next start.
    year=$(date +%Y)
    assets="$(dirname "$0")/../../assets/date"
    hint=600x20+340+0 yearline=456x68+412+34 title=336x45+113+227  # the year below the hint
    region() { convert "$1" -crop "$2" +repage "$work/region-$3.png"; echo "$work/region-$3.png"; }
    alike() { compare -metric AE "$(region "$1" "$3" a)" "$(region "$2" "$3" b)" null: 2>&1 || true; }
    for run in stored old shipped; do  # the shipped one goes on running
        install "$work/$run" "翠鸮软件工作室"
        cp "$assets/pos.ini" "$work/$run/date/"
        case $run in
        shipped) cp "$assets/系统配置.ini" "$work/$run/date/" ;;
        stored | old)
            y=$([ $run = stored ] && echo "$year" || echo 2017)
            printf '[System configuration]\r\nCompany name=翠鸮软件工作室\r\nWinning the title=%s年获奖名单\r\nParticular year=%s年\r\n' \
                "$y" "$y" | iconv -f UTF-8 -t GBK > "$work/$run/date/系统配置.ini" ;;
        esac
        start "$work/$run"
        window 翠鸮抽奖系统 > /dev/null || fail "no main window"
        xdotool mousemove 640 400
        settled_screen "$work/$run.png"
        [ $run = shipped ] || stop
    done
    for part in "$yearline" "$title"; do
        [ "$(alike "$work/shipped.png" "$work/stored.png" "$part")" = 0 ] ||
            fail "$part: not this year's title ($year)"
        [ "$(alike "$work/shipped.png" "$work/old.png" "$part")" -gt 200 ] ||
            fail "$part: this year's title looks like 2017's"
    done
    lit=$(brightness "$work/shipped.png" 300x14+490+3)

    top_bar
    top_bar_away
    settled_screen "$work/opened.png"
    stop
    [ "$(alike "$work/shipped.png" "$work/opened.png" "$hint")" -gt 1000 ] || fail "no hint, or it stayed"
    dark=$(brightness "$work/opened.png" 300x14+490+3)
    awk -v a="$lit" -v b="$dark" 'BEGIN { exit !(a > b + 0.05) }' ||
        fail "the hint is not brighter than the picture: $lit with it, $dark without"
    [ "$(alike "$work/shipped.png" "$work/opened.png" "$yearline")" = 0 ] || fail "the year line moved"
    iconv -f GBK -t UTF-8 "$work/shipped/date/系统配置.ini" | grep -q $'^Top bar opened=1\r$' ||
        fail "the opened top bar was not remembered: $(cat -A "$work/shipped/date/系统配置.ini")"

    start "$work/shipped"
    window 翠鸮抽奖系统 > /dev/null || fail "no main window at the second start"
    xdotool mousemove 640 400
    settled_screen "$work/again.png"
    [ "$(alike "$work/opened.png" "$work/again.png" "$hint")" = 0 ] || fail "the hint came back"
    ;;
import_spreadsheet)
    # The operator imports a UTF-8 spreadsheet of names and departments through the real file
    # dialog: the names are numbered on the default answer, each keeps its department after a
    # TAB, the operator is told what was converted, and the list is kept as GBK with CRLF
    # beside the settings; the file itself is untouched.
    install "$work/run" "翠鸮软件工作室"
    csv="$work/staff.csv"  # typed into the dialog: xdotool loses remapped characters under load
    { printf '姓名,部门\n'; for n in 甲 乙 丙 丁 戊 己 庚 辛 壬 癸 子 丑; do printf '员工%s,"销售,一部"\n' "$n"; done; } > "$csv"
    cp "$csv" "$work/original.csv"
    start "$work/run"
    window "翠鸮抽奖系统" > /dev/null || fail "no main window"
    settled_screen "$work/screen.png"
    open_config
    xdotool mousemove $((X + 437)) $((Y + 90)) click 1
    dialog=$(window 打开) || fail "no file dialog"
    xdotool windowfocus --sync "$dialog"
    sleep 1  # until the name box has the keyboard
    xdotool type --delay 30 "$csv"
    sleep 1  # the name box completes what was typed before it takes Return
    xdotool key Return
    question=$(window "请核对名单") || fail "no question about the numbering"
    import -window root "$work/question.png"
    xdotool windowfocus --sync "$question" key Return
    box=$(window 请核对信息) || fail "no message on the imported list"  # and what was converted
    xdotool windowfocus --sync "$box" key Return
    kept="$work/run/date/抽奖名单.txt"
    for i in $(seq 1 40); do [ -f "$kept" ] && break; sleep 0.25; done
    [ -f "$kept" ] || fail "the imported list was not kept"
    first=$(iconv -f GBK -t UTF-8 "$kept" | head -1)
    [ "$first" = $'1员工甲1\t部门：销售,一部\r' ] || fail "first line: $first"
    [ "$(iconv -f GBK -t UTF-8 "$kept" | wc -l)" = 11 ] || fail "not 12 lines: $(cat -A "$kept")"
    cmp -s "$csv" "$work/original.csv" || fail "the spreadsheet was changed"
    iconv -f GBK -t UTF-8 "$work/run/date/pos.ini" | grep -q "^lujing=$kept" || fail "list not remembered"
    ;;
programme_editor)
    # The operator edits the prize programme with the keyboard alone: a prize added after
    # 二等奖, the same name again refused in a box that names it, the programme saved to the
    # settings file. The presenter remote then draws it to its end (the board shows the
    # programme's prizes with their true counts), and 保  存 writes the winners file with
    # each prize's true count.
    install "$work/run" "翠鸮软件工作室" "lujing=$work/run/名单.txt"
    for i in $(seq 1 60); do printf '%d员工%d号%d\r\n' "$i" "$((i * 7))" "$i"; done |
        iconv -f UTF-8 -t GBK > "$work/run/名单.txt"
    start "$work/run"
    window "翠鸮抽奖系统" > /dev/null || fail "no main window"
    settled_screen "$work/screen.png"
    open_config
    xdotool mousemove $((X + 349)) $((Y + 160)) click 1  # 奖项设置…
    editor=$(window "奖项设置") || fail "no programme window"
    xdotool windowfocus --sync "$editor"
    sleep 0.3
    # The list has the keyboard: the second prize, then its name, count and press.
    xdotool key Down Tab ctrl+a type VIP
    xdotool key Tab ctrl+a type 8
    xdotool key Tab ctrl+a type 4
    xdotool key Tab space  # 添加
    settled_screen "$work/added.png"
    xdotool key space  # 添加 again: the name is taken
    box=$(window "信息：") || fail "no message on a name taken twice"
    said=$(box_text "$box")
    grep -q "第 4 个奖项和第 3 个奖项同名（“VIP”）" <<< "$said" || fail "the box said: $said"
    xdotool windowfocus --sync "$box" key Return
    xdotool windowfocus --sync "$editor"
    sleep 0.3
    xdotool key Tab Tab Tab Tab Tab Tab space  # past 修改, 删除, 上移, 下移, the presets: 保存
    settings="$work/run/date/系统配置.ini"
    for i in $(seq 1 40); do
        iconv -f GBK -t UTF-8 "$settings" | grep -q $'^Prize3=VIP|8|4\r$' && break
        sleep 0.25
    done
    section=$(iconv -f GBK -t UTF-8 "$settings" | sed -n '/^\[Prize programme\]/,$p' | tr -d '\r')
    [ "$section" = $'[Prize programme]\nCount=5\nPrize1=三等奖|20|5\nPrize2=二等奖|10|5\nPrize3=VIP|8|4\nPrize4=一等奖|5|5\nPrize5=特等奖|1|1' ] ||
        fail "the stored programme: $section"
    import -window root "$work/saved.png"
    xdotool key Tab space  # 关闭
    for i in $(seq 1 40); do
        xdotool search --onlyvisible --name '^奖项设置$' > /dev/null || break
        sleep 0.25
    done
    xdotool search --onlyvisible --name '^奖项设置$' > /dev/null && fail "the window stayed open"
    xdotool windowfocus --sync "$config" key Escape
    # Ten presses: 三等奖 four, 二等奖 two, VIP two, 一等奖 one, 特等奖 one.
    for n in 5 10 15 20 25 30 34 38 43 44; do
        press
        wait_picks $n
        if [ $n = 44 ]; then wait_end; else ready; fi
    done
    settled_screen "$work/drawn.png"
    records=$(iconv -f GBK -t UTF-8 "$journal")
    grep -q $'\t结束\t' <<< "$records" || fail "the draw did not end: $records"
    [ "$(grep $'\t抽中\t' <<< "$records" | sed 's/.*票号=\([0-9]*\).*/\1/' | sort -u | wc -l)" = 44 ] ||
        fail "not 44 distinct winners: $records"
    grep -q $'奖位=VIP|8\t' <<< "$records" || fail "no eighth VIP: $records"
    top_bar
    xdotool mousemove 250 8 click 1  # 保  存
    second_window "no file dialog to save"
    sleep 1  # until the name box has the keyboard
    xdotool type --delay 20 "$work/run/winners"
    xdotool key Return
    for i in $(seq 1 40); do [ -s "$work/run/winners.txt" ] && break; sleep 0.25; done
    [ -s "$work/run/winners.txt" ] || fail "no winners file"
    text=$(iconv -f GBK -t UTF-8 "$work/run/winners.txt")
    for heading in 特等奖一名 一等奖五名 VIP八名 二等奖十名 三等奖二十名; do
        grep -q "^$heading"$'\r'"\?$" <<< "$text" || fail "no heading $heading: $text"
    done
    [ "$(grep -o '员工[0-9]*号' <<< "$text" | sort -u | wc -l)" = 44 ] || fail "not 44 winners in: $text"
    grep -v "XDG_RUNTIME_DIR" "$work/run/stderr" && fail "the program complained"
    [ -z "${LUCKYDRAW_E2E_KEEP:-}" ] || cp "$work"/*.png "$LUCKYDRAW_E2E_KEEP/"
    ;;
kill_and_restore)
    # The real program killed (-9) while stage 3 rolls and again after stage 5: each start
    # offers the unfinished draw, Enter restores it with the board exactly as it was, and the
    # draw ends with 36 distinct winners. The operator presses with the keyboard throughout.
    install "$work/run" "翠鸮软件工作室" "lujing=$work/run/名单.txt" "外形框1x=900" "外形框1y=20" \
        "超级按钮5x=560" "超级按钮5y=600"
    for i in $(seq 1 40); do printf '%d员工%d号\r\n' "$i" "$((i * 7))"; done |
        sed 's/^\([0-9]*\)\(员工[0-9]*号\)\r$/\1\2\1\r/' | iconv -f UTF-8 -t GBK > "$work/run/名单.txt"
    start "$work/run"
    window 翠鸮抽奖系统 > /dev/null || fail "no main window"
    stage 1
    stage 2
    settled_screen "$work/after2.png"
    press
    nap 5  # rolling
    kill -9 "$pid"; wait "$pid" 2>/dev/null || true; pid=""
    restart
    same_board "$work/after2.png" "$work/restored.png"
    for s in 3 4 5; do stage $s; done
    settled_screen "$work/after5.png"
    kill -9 "$pid"; wait "$pid" 2>/dev/null || true; pid=""
    restart
    same_board "$work/after5.png" "$work/restored.png"
    for s in 6 7 8; do stage $s; done

    records=$(iconv -f GBK -t UTF-8 "$journal")
    [ "$(grep -c $'\t开始\t' <<< "$records")" = 1 ] || fail "the pool was built again: $records"
    slots=$(grep $'\t抽中\t' <<< "$records" | grep -v $'奖位=\t' | sed 's/.*奖位=\([^\t]*\).*/\1/' | sort -u | wc -l)
    tickets=$(grep $'\t抽中\t' <<< "$records" | sed 's/.*票号=\([0-9]*\).*/\1/' | sort -u | wc -l)
    [ "$slots" = 36 ] || fail "$slots slots filled"
    [ "$tickets" = 40 ] || fail "$tickets distinct tickets drawn"
    grep -q $'\t结束\t' <<< "$records" || fail "the draw did not end: $records"
    ;;
full_disk)
    # The operator's laptop runs out of disk at the worst moment: the run folder's date is a
    # small tmpfs that a filler file fills and the operator frees again.
    # - During a draw the press that meets the full disk warns once and the draw goes on;
    #   the next press, still full, warns no more. Once there is room the held-back picks
    #   reach the journal before the new ones; after kill -9 the restore puts back exactly
    #   the board the hall saw, and the draw ends with 40 distinct tickets.
    # - That draw over and reset, the next draw's start record meets the full disk. Once
    #   there is room it is written before that draw's picks, and after kill -9 the next
    #   start offers the new draw with all its winners, never the finished one.
    [ "$(id -u)" = 0 ] || skip "mounting a tmpfs needs root"
    command -v xclip > /dev/null || fail "xclip is missing: run scripts/install-deps.sh"
    date="$work/run/date"
    mkdir -p "$date"
    mount -t tmpfs -o size=1m,mode=0755 luckydraw-e2e "$date" 2> "$work/mount.txt" ||
        skip "cannot mount a tmpfs here: $(cat "$work/mount.txt")"
    mounted=$date
    install "$work/run" "翠鸮软件工作室" "lujing=$work/run/名单.txt" "外形框1x=900" "外形框1y=20" \
        "超级按钮5x=560" "超级按钮5y=600"
    # All names one width, so that the journal's length does not depend on who wins.
    person() { printf '华东区市场部甲组员工%02d号' "$1"; }
    for i in $(seq 1 40); do printf '%d%s%d\r\n' "$i" "$(person "$i")" "$i"; done |
        iconv -f UTF-8 -t GBK > "$work/run/名单.txt"

    # On tmpfs a file's last page takes appends without new room: only an append that runs
    # past a page's end meets the full disk. So the journal starts with the afternoon's
    # rehearsal, given up after k picks, k chosen so that after this draw and its reset less
    # than a start record and its proof is left of the last page; with these names a page
    # then ends in the draw's third stage. The lines are those the program writes: fields
    # joined by tabs, then a tab, "#", the first eight hex digits of the SHA-256 of the text
    # before it and CRLF.
    # records: the GBK lines of the bodies on the input, a line each.
    records() {
        local body sum LC_ALL=C  # bytes: in UTF-8 a GBK byte may swallow the line end
        iconv -f UTF-8 -t GBK | while IFS= read -r body; do
            read -r sum _ < <(printf '%s' "$body" | sha256sum)
            printf '%s\t#%s\r\n' "$body" "${sum:0:8}"
        done
    }
    # sizes: the sizes in bytes of the lines of the bodies on the input.
    sizes() { iconv -f UTF-8 -t GBK | LC_ALL=C awk '{ print length($0) + 12 }'; }
    # The slot of a whole draw's n-th pick: the third prize's 20, the second's 10, the
    # first's 5, the special prize, and four picks beside it that fill no slot.
    slot() {
        if [ "$1" -le 20 ]; then echo "三等奖$1"
        elif [ "$1" -le 30 ]; then echo "二等奖$(($1 - 20))"
        elif [ "$1" -le 35 ]; then echo "一等奖$(($1 - 30))"
        elif [ "$1" = 36 ]; then echo 特等奖1
        fi
    }
    # Bodies of draw $1: its start; its n-th pick, ticket n (a whole draw draws every ticket
    # once, so the sizes add up to the draw's whatever the order); its end and its reset.
    # Every time the program writes has this width.
    when="2025-01-24 15:30:00"
    list_sha=$(sha256sum < "$work/run/名单.txt" | cut -c1-64)
    start_body() {
        printf '%s\t第%s次\t开始\t人数=40\t奖项=5/10/20\t显示=姓名\tSHA256=%s\n' "$when" "$1" \
            "$list_sha"
    }
    # The proof the first press writes with the start record: hex values of fixed widths and
    # no outside value.
    proof_body() {
        printf '%s\t第%s次\t核验\t指纹=%s\t算法=HMAC-SHA256-CTR/1\t承诺=%s\t外部值=\t种子=%s\n' \
            "$when" "$1" "$list_sha" "$list_sha" "$list_sha"
    }
    pick_body() {
        printf '%s\t第%s次\t抽中\t轮=%d\t奖位=%s\t票号=%d\t显示为=%s\n' "$when" "$1" \
            $((($2 - 1) / 5 + 1)) "$(slot "$2")" "$2" "$(person "$2")"
    }
    page=$(getconf PAGESIZE)
    start_size=$(start_body 2 | sizes)
    head_size=$({ start_body 2; proof_body 2; } | sizes | awk '{ sum += $1 } END { print sum }')
    read -r -a pick_size <<< "0 $(for n in $(seq 1 40); do pick_body 2 "$n"; done | sizes | tr '\n' ' ')"
    draw_size=$({
        start_body 2
        proof_body 2
        for n in $(seq 1 40); do pick_body 2 "$n"; done
        printf '%s\t第2次\t结束\n' "$when"
        printf '%s\t第2次\t重置' "$when"
        for n in $(seq 1 36); do printf '\t%s=%s' "$(slot "$n")" "$(person "$n")"; done
        echo
        printf '%s\t第2次\t全员参加\n' "$when"  # the reset lets everyone take part again
    } | sizes | awk '{ sum += $1 } END { print sum }')
    # The draw up to its second stage: the page must end in the third.
    two_stages=$((head_size + $(for n in $(seq 1 10); do pick_body 2 "$n"; done | sizes |
        awk '{ sum += $1 } END { print sum }')))
    k=0
    rehearsal=$((start_size + $(printf '%s\t第1次\t放弃\n' "$when" | sizes)))
    until left=$(((page - (rehearsal + draw_size) % page) % page))
          left2=$(((page - (rehearsal + two_stages) % page) % page))
          [ "$left" -ge 16 ] && [ "$left" -le $((head_size - 16)) ] &&
          [ "$left2" -lt $((5 * (pick_size[11] - 1))) ]; do
        k=$((k + 1))
        [ "$k" -le 40 ] || fail "no rehearsal leaves less than a start record and its proof of a page"
        rehearsal=$((rehearsal + pick_size[k]))
    done
    { start_body 1; for n in $(seq 1 "$k"); do pick_body 1 "$n"; done
      printf '%s\t第1次\t放弃\n' "$when"; } | records > "$journal"
    [ "$(stat -c %s "$journal")" = "$rehearsal" ] || fail "the rehearsal is not $rehearsal bytes"

    size() { stat -c %s "$journal"; }
    room() { echo $(((page - $(size) % page) % page)); }  # left of the journal's last page
    fill() {
        dd if=/dev/zero of="$date/filler" bs=4096 status=none 2> /dev/null || true
        [ "$(df --output=avail "$date" | tail -1 | tr -d ' ')" = 0 ] || fail "the tmpfs is not full"
    }
    # warned <box>: the box is the warning about the journal, answered.
    warned() {
        local text
        text=$(box_text "$1")
        grep -q 抽奖记录无法写入 <<< "$text" && grep -q 磁盘已满 <<< "$text" ||
            fail "not the warning about the full disk: $text"
        xdotool windowfocus --sync "$1" key Return
    }
    # The lines of draw $1 of kind $2 (抽中, 开始, ...), UTF-8.
    lines_of() { iconv -f GBK -t UTF-8 "$journal" | grep $'\t'"第$1次"$'\t'"$2"$'\t' || true; }
    # new_board <before> <after>: waits up to 30 s for the board to differ from the one in
    # the screenshot <before> (picks that reach no disk give nothing else to wait for), then
    # for the screen to settle into <after>.
    new_board() {
        local i
        convert "$1" -crop $board +repage "$work/board-before.png"
        for i in $(seq 1 120); do
            import -window root "$work/now.png"
            convert "$work/now.png" -crop $board +repage "$work/board-now.png"
            if [ "$(compare -metric AE "$work/board-before.png" "$work/board-now.png" null: 2>&1 ||
                    true)" != 0 ]; then
                settled_screen "$2"
                return 0
            fi
            sleep 0.25
        done
        fail "the picks never reached the board"
    }

    start "$work/run"
    window 翠鸮抽奖系统 > /dev/null || fail "no main window"
    if xdotool search --onlyvisible --name '^恢复抽奖$' > /dev/null; then
        fail "the given-up rehearsal is offered for restoring"
    fi
    stage 1 2
    stage 2 2
    settled_screen "$work/after2.png"
    # The disk fills before the third stage, whose picks run past the last page.
    held=$(size)
    [ "$(room)" -lt $((5 * (pick_size[11] - 1))) ] ||
        fail "$(room) bytes left of the journal's last page take the third stage's picks"
    fill
    press
    box=$(window "抽奖记录") || fail "no warning that the journal cannot be written"
    warned "$box"
    new_board "$work/after2.png" "$work/after3.png"
    [ "$(size)" = "$held" ] || fail "a failed append left $(($(size) - held)) bytes"
    # Still full: the fourth stage ends on the stage without a second warning.
    press
    ready
    if xdotool search --onlyvisible --name '^抽奖记录$' > /dev/null; then
        fail "a second warning that the journal cannot be written"
    fi
    [ "$(size)" = "$held" ] || fail "a failed append left $(($(size) - held)) bytes"
    # Room again: the held-back picks reach the disk before the fifth stage's.
    rm "$date/filler"
    stage 5 2
    rounds=$(lines_of 2 抽中 | sed 's/.*\t轮=\([0-9]*\)\t.*/\1/' | tr -d '\n')
    [ "$rounds" = 1111122222333334444455555 ] || fail "the picks' stages in the journal: $rounds"
    settled_screen "$work/after5.png"
    kill -9 "$pid"; wait "$pid" 2>/dev/null || true; pid=""
    restart 第2次 "已抽出 25 位"
    same_board "$work/after5.png" "$work/restored.png"
    for s in 6 7 8; do stage $s 2; done
    [ "$(lines_of 2 开始 | wc -l)" = 1 ] || fail "the pool was built again"
    [ "$(lines_of 2 结束 | wc -l)" = 1 ] || fail "the draw did not end"
    slots=$(lines_of 2 抽中 | grep -v $'奖位=\t' | sed 's/.*奖位=\([^\t]*\).*/\1/' | sort -u | wc -l)
    tickets=$(lines_of 2 抽中 | sed 's/.*票号=\([0-9]*\).*/\1/' | sort -u | wc -l)
    [ "$slots" = 36 ] || fail "$slots slots filled"
    [ "$tickets" = 40 ] || fail "$tickets distinct tickets drawn"

    # Reset with the top bar's 重置, everyone taking part again: the first answer, which Tab
    # reaches from the question's text, where the keyboard is when it opens (the marked one
    # keeps tonight's winners out; 取消 is the last).
    top_bar
    xdotool mousemove 138 8 click 1
    question=$(window 确认重置) || fail "no question before the reset"
    xdotool windowfocus --sync "$question" key Tab space
    xdotool mousemove 640 400  # off the top bar, which then hides from the board's top
    settled_screen "$work/cleared.png"
    [ "$(lines_of 2 重置 | wc -l)" = 1 ] || fail "the reset is not in the journal"
    [ "$(iconv -f GBK -t UTF-8 "$journal" | grep -c $'\t第2次\t全员参加\t')" = 1 ] ||
        fail "everyone taking part again is not in the journal"
    # The disk fills before the next draw's start record.
    held=$(size)
    [ "$(room)" -lt "$head_size" ] ||
        fail "$(room) bytes left of the journal's last page take a start record and its proof"
    fill
    press
    box=$(window "抽奖记录") || fail "no warning that the start record cannot be written"
    warned "$box"
    new_board "$work/cleared.png" "$work/draw3-stage1.png"
    [ "$(size)" = "$held" ] || fail "a failed append left $(($(size) - held)) bytes"
    rm "$date/filler"
    stage 2 3
    order=$(iconv -f GBK -t UTF-8 "$journal" | grep -n $'\t第3次\t' | cut -d: -f1)
    starts=$(iconv -f GBK -t UTF-8 "$journal" | grep -n $'\t第3次\t开始\t' | cut -d: -f1)
    [ "$starts" = "$(head -1 <<< "$order")" ] || fail "the new draw's start is not its first record"
    [ "$(lines_of 3 抽中 | wc -l)" = 10 ] || fail "not the new draw's 10 picks"
    settled_screen "$work/draw3-stage2.png"
    kill -9 "$pid"; wait "$pid" 2>/dev/null || true; pid=""
    restart 第3次 "已抽出 10 位"
    same_board "$work/draw3-stage2.png" "$work/restored.png"
    stage 3 3
    [ "$(lines_of 3 抽中 | sed 's/.*票号=\([0-9]*\).*/\1/' | sort -u | wc -l)" = 15 ] ||
        fail "the new draw's 15 picks are not 15 tickets"

    # Every line whole, its check right.
    whole_lines() {
        local line sum LC_ALL=C
        while IFS= read -r line; do
            line=${line%$'\r'}
            read -r sum _ < <(printf '%s' "${line%$'\t#'*}" | sha256sum)
            [ "${sum:0:8}" = "${line##*#}" ] ||
                fail "a torn or altered line: $(iconv -f GBK -t UTF-8 <<< "$line")"
        done < "$journal"
    }
    whole_lines
    stop
    umount "$date"
    mounted=""
    if mountpoint -q "$date"; then fail "the tmpfs is still mounted"; fi
    ;;
menu_exit)
    # A right click on the background opens the menu; its last item ends the program with 0.
    install "$work/run" "翠鸮软件工作室"
    start "$work/run"
    window "翠鸮抽奖系统" > /dev/null || fail "no main window"
    settled_screen "$work/screen.png"
    exit_by_menu
    ;;
installed_layout)
    # cmake --install puts everything in the freedesktop places under the prefix; started from
    # there, with nothing beside it, the program keeps its files in a folder of the user's
    # own, filled from the installed defaults.
    prefix="$work/前缀"
    cmake --install "$(dirname "$(dirname "$binary")")" --prefix "$prefix" > "$work/install.log"
    for file in bin/luckydraw share/luckydraw/date/pos.ini share/luckydraw/date/系统配置.ini \
        share/luckydraw/Sound/背景音乐2.wav share/luckydraw/background.jpg \
        share/applications/example.cuixiao_studio.luckydraw.desktop \
        share/metainfo/example.cuixiao_studio.luckydraw.metainfo.xml \
        share/icons/hicolor/scalable/apps/example.cuixiao_studio.luckydraw.svg \
        share/icons/hicolor/48x48/apps/example.cuixiao_studio.luckydraw.png \
        share/man/man1/luckydraw.1.gz share/doc/luckydraw/copyright; do
        [ -f "$prefix/$file" ] || fail "not installed: $file"
    done
    HOME="$work/home" XDG_DATA_HOME="" start "$prefix/bin"
    window "翠鸮抽奖系统" > /dev/null || fail "no main window"
    user="$work/home/.local/share/luckydraw"
    for file in date/pos.ini date/系统配置.ini Sound/背景音乐2.wav background.jpg; do
        cmp -s "$prefix/share/luckydraw/$file" "$user/$file" || fail "$user/$file not filled"
    done
    [ ! -e "$prefix/bin/date" ] || fail "settings made beside an installed program"
    ;;
foreign_folder)
    # Where GBK cannot hold the folder's name, no setting could be kept: the program says so
    # and ends with 1, also when that folder is the per-user one, which it then does not make.
    install "$work/抽奖🎉" "翠鸮软件工作室"
    prefix="$work/前缀"
    mkdir -p "$prefix/bin" "$prefix/share/luckydraw"
    cp "$binary" "$prefix/bin/"
    cp -r "$work/抽奖🎉/date" "$prefix/share/luckydraw/"
    for run in beside per_user; do
        if [ "$run" = beside ]; then
            start "$work/抽奖🎉"
        else
            HOME="$work/家🎉" XDG_DATA_HOME="" start "$prefix/bin"
        fi
        box=$(window "信息：") || fail "$run: no message"
        xdotool windowfocus --sync "$box" key Return
        wait_for_exit "$run: still running after the message"
        [ "$code" -eq 1 ] || fail "$run: exit code $code"
    done
    [ ! -e "$work/家🎉/.local/share/luckydraw" ] || fail "the per-user folder was made"
    ;;
second_copy)
    # A second start in the same folder while the program runs says so and ends with 1; the
    # running program goes on. (A program killed -9 leaves a lock the next start takes over:
    # kill_and_restore.)
    # refused <where>: a second start on the run folder is told so and ends with 1, while
    # the copy running there goes on.
    refused() {
        local first=$pid
        start "$work/run"
        box=$(window "信息：") || fail "no message for a second copy$1"
        xdotool windowfocus --sync "$box" key Return
        wait_for_exit "the second copy still runs after the message$1"
        [ "$code" -eq 1 ] || fail "the second copy ended with $code$1"
        pid=$first
        kill -0 "$pid" 2>/dev/null || fail "the first copy ended$1"
    }
    install "$work/run" "翠鸮软件工作室"
    start "$work/run"
    window "翠鸮抽奖系统" > /dev/null || fail "no main window"
    refused ""
    [ "$(xdotool search --onlyvisible --name '^翠鸮抽奖系统$' | wc -l)" -eq 1 ] ||
        fail "not exactly one main window"
    # 退出软件 gives the lock back.
    lock="$work/run/date/.luckydraw.lock"
    [ -s "$lock" ] || fail "no lock while the program runs"
    settled_screen "$work/screen.png"
    exit_by_menu
    [ ! -e "$lock" ] || fail "the lock stays after 退出软件"
    # A lock from another computer (a folder on a shared drive) is asked about: Enter keeps
    # away, the other button opens the folder and takes the lock.
    printf '4242\nluckydraw\nanother-computer\n' > "$lock"
    start "$work/run"
    box=$(window "信息：") || fail "no question about the other computer"
    xdotool windowfocus --sync "$box" key Return
    wait_for_exit "still running after 退出"
    [ "$code" -eq 1 ] || fail "ended with $code after 退出"
    grep -q another-computer "$lock" || fail "the other computer's lock was taken after 退出"
    start "$work/run"
    box=$(window "信息：") || fail "no question about the other computer"
    xdotool windowfocus --sync "$box" key Tab space
    window "翠鸮抽奖系统" > /dev/null || fail "no main window after 继续打开"
    grep -q "$(hostname)" "$lock" || fail "the lock was not taken: $(cat "$lock")"
    # A folder where the lock file belongs is no copy that runs: the operator is asked and,
    # going on, the program runs without the lock file, the folder left alone; a second start
    # is still refused.
    settled_screen "$work/screen.png"
    exit_by_menu
    mkdir "$lock"
    start "$work/run"
    box=$(window "信息：") || fail "no question about the folder where the lock belongs"
    xdotool windowfocus --sync "$box" key Tab space
    window "翠鸮抽奖系统" > /dev/null || fail "no main window after 不用锁文件，继续打开"
    refused " beside the folder"
    [ -d "$lock" ] || fail "the folder where the lock belongs was touched"
    ;;
right_drag)
    # The real mouse drags a drum label with the right button; on release its place lands in
    # the positions file under sections named like the keys.
    install "$work/run" "翠鸮软件工作室" "透明标签3x=200" "透明标签3y=300"
    start "$work/run"
    window "翠鸮抽奖系统" > /dev/null || fail "no main window"
    settled_screen "$work/screen.png"
    pos=$(drag_drum3 230 310 46 11 600 400)
    grep -q $'^\[透明标签3x\]\r$' <<< "$pos" || fail "no section 透明标签3x: $pos"
    grep -q $'^透明标签3x=590\r$' <<< "$pos" || fail "left not stored as 590: $pos"
    grep -q $'^透明标签3y=390\r$' <<< "$pos" || fail "top not stored as 390: $pos"
    ;;
stage)
    # The shipped layout on a screen of the given size: scaled to fit, centred, sharp letters
    # of the scaled size, and the start button's gold where the layout says.
    screen=${3:-1280x800}
    install "$work/run" "翠鸮软件工作室" "${shipped[@]}"
    stage_size "$work/run" 1280 800
    start "$work/run"
    window "翠鸮抽奖系统" > /dev/null || fail "no main window"
    places=$(layout "$work/run")
    check_layout "$places" "$screen" 1280x800 || fail "layout on $screen: $places"
    settled_screen "$work/screen.png"
    read -r x y w h _ <<< "$(grep '^超级按钮5 ' <<< "$places" | cut -d' ' -f2-)"
    read -r r g b <<< "$(colour "$work/screen.png" "$((w / 2))x$((h / 4))+$((x + w / 4))+$((y + h / 8))")"
    awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r > 0.8 && g > 0.6 && b < 0.6) }' ||
        fail "no gold start button at $x,$y: $r $g $b"
    ;;
stored_places)
    # Places stored without a stage size are taken as made for this screen, exactly as
    # stored; with the stage size they are scaled.
    screen=${3:-1280x800}
    install "$work/old" "翠鸮软件工作室" "${shipped[@]}"
    start "$work/old"
    window "翠鸮抽奖系统" > /dev/null || fail "no main window"
    places=$(layout "$work/old")
    stop
    check_layout "$places" "$screen" none || fail "without a stage size: $places"
    install "$work/new" "翠鸮软件工作室" "${shipped[@]}"
    stage_size "$work/new" 1280 800
    start "$work/new"
    window "翠鸮抽奖系统" > /dev/null || fail "no main window"
    places=$(layout "$work/new")
    check_layout "$places" "$screen" 1280x800 || fail "with the stage size: $places"
    ;;
right_drag_scaled)
    # On a 1280 x 800 stage shown on 1920 x 1080 (factor 1.35, 96 pixels each side), the
    # pointer at the screen's 906, 540 is the stage's 600, 400: the place stored is in stage
    # units, and the label follows the pointer on the screen.
    install "$work/run" "翠鸮软件工作室" "透明标签3x=200" "透明标签3y=300"
    stage_size "$work/run" 1280 800
    start "$work/run"
    window "翠鸮抽奖系统" > /dev/null || fail "no main window"
    settled_screen "$work/screen.png"
    pos=$(drag_drum3 380 418 65 15 906 540)
    grep -q $'^透明标签3x=590\r$' <<< "$pos" || fail "left not stored as 590: $pos"
    grep -q $'^透明标签3y=390\r$' <<< "$pos" || fail "top not stored as 390: $pos"
    grep -q $'^Width=1280\r$' <<< "$pos" || fail "the stage size changed: $pos"
    # The label now sits at the stage's 590, 390: the screen's 96 + 796, 527.
    settled_screen "$work/after.png"
    read -r r g b <<< "$(colour "$work/after.png" "120x34+900+533")"
    read -r r0 g0 b0 <<< "$(colour "$work/screen.png" "120x34+900+533")"
    awk -v g="$g" -v g0="$g0" 'BEGIN { exit !(g > g0 + 0.05) }' ||
        fail "the label is not drawn where it was dragged ($g0 before, $g after)"
    ;;
evening)
    # Two draws of the smallest plan in one evening, pressed with the keyboard: the reset from
    # the top bar says how many won tonight, Enter (its marked answer) keeps them out, and the
    # second draw's start says which tickets stay out, draws none of them, and both verifiers
    # agree with it.
    command -v xclip > /dev/null || fail "xclip is missing: run scripts/install-deps.sh"
    install "$work/run" "翠鸮软件工作室" "lujing=$work/run/名单.txt" 一等奖=0 二等奖=0 三等奖=0 \
        "外形框1x=900" "外形框1y=20" "超级按钮5x=560" "超级按钮5y=600"
    for i in $(seq 1 40); do printf '%d员工%d号%d\r\n' "$i" "$((i * 7))" "$i"; done |
        iconv -f UTF-8 -t GBK > "$work/run/名单.txt"
    start "$work/run"
    window 翠鸮抽奖系统 > /dev/null || fail "no main window"
    total=0
    for picked in 5 5 5 5 3 1; do
        total=$((total + picked))
        press
        wait_picks "$total"
        if [ "$total" = 24 ]; then wait_end; else ready; fi
    done
    iconv -f GBK -t UTF-8 "$journal" | grep -q $'\t第1次\t结束\t' || fail "the first draw did not end"
    top_bar
    xdotool mousemove 138 8 click 1
    question=$(window 确认重置) || fail "no question before the reset"
    # The question as the hall sees it when it opens: nothing of its text selected.
    settled_screen "$work/question.png"
    [ -n "${LUCKYDRAW_E2E_KEEP:-}" ] && cp "$work/question.png" "$LUCKYDRAW_E2E_KEEP"
    blue=$(selection_blue "$work/question.png")
    [ "$blue" -lt 100 ] || fail "the question opens with its text selected ($blue pixels)"
    text=$(box_text "$question")
    grep -qF "奖池名单上已有 24 位中奖者" <<< "$text" || fail "the reset does not count the winners: $text"
    # The copy selected the whole text, and the same measure sees it.
    import -window root "$work/copied.png"
    blue=$(selection_blue "$work/copied.png")
    [ "$blue" -gt 5000 ] || fail "the copied text shows no selection ($blue pixels)"
    xdotool windowfocus --sync "$question" key Return
    top_bar_away
    ready
    press
    wait_picks 5 2
    records=$(iconv -f GBK -t UTF-8 "$journal")
    out=$(grep $'\t第2次\t不参加\t' <<< "$records" | sed 's/.*票号=\([0-9,-]*\).*/\1/')
    [ -n "$out" ] || fail "the second draw does not say who stays out: $records"
    expand() {
        local r
        for r in ${1//,/ }; do
            if [[ $r == *-* ]]; then seq "${r%-*}" "${r#*-}"; else echo "$r"; fi
        done
    }
    tickets() { grep $'\t'"第$1次"$'\t抽中\t' <<< "$records" | grep -v $'奖位=\t' |
        sed 's/.*票号=\([0-9]*\).*/\1/' | sort -n; }
    [ "$(expand "$out")" = "$(tickets 1)" ] || fail "$out stay out, not the first draw's winners"
    [ -z "$(comm -12 <(tickets 1 | sort) <(tickets 2 | sort))" ] || fail "a winner won again"
    list="$work/run/date/本次抽奖名单.txt"
    status=0
    env -u DISPLAY -u XAUTHORITY -u QT_QPA_PLATFORM "$work/run/luckydraw" --verify "$journal" \
        > "$work/program.txt" 2> "$work/program.err" || status=$?
    [ "$status" = 0 ] || fail "luckydraw --verify said $status: $(cat "$work/program.txt" "$work/program.err")"
    grep -qF "不参加的票号：$out，奖池 16 人" "$work/program.txt" ||
        fail "the check does not name who stayed out: $(cat "$work/program.txt")"
    python3 "$(dirname "$0")/../../scripts/verify-draw.py" "$journal" "$list" > "$work/script.txt" ||
        fail "verify-draw.py disagrees: $(cat "$work/script.txt")"
    cmp -s "$work/program.txt" "$work/script.txt" ||
        fail "the verifiers differ: $(diff "$work/program.txt" "$work/script.txt")"
    ;;
verify_draw)
    # A draw of the smallest plan on the shipped layout at 1920 x 1080, an outside value typed
    # in before it through the popup menu, then every press by the keyboard. The stage shows
    # the commitment in a QR code that the journal's proof holds, and both verifiers, run
    # without a display, agree with every pick and print the same.
    install "$work/run" "翠鸮软件工作室" "lujing=$work/run/名单.txt" 一等奖=0 二等奖=0 三等奖=0 \
        "${shipped[@]}"
    stage_size "$work/run" 1280 800
    for i in $(seq 1 40); do printf '%d员工%d号%d\r\n' "$i" "$((i * 7))" "$i"; done |
        iconv -f UTF-8 -t GBK > "$work/run/名单.txt"
    start "$work/run"
    window 翠鸮抽奖系统 > /dev/null || fail "no main window"
    xdotool mousemove 1700 300 click 3
    for i in $(seq 1 40); do
        [ "$(xdotool search --onlyvisible --class luckydraw | wc -l)" -ge 2 ] && break
        sleep 0.25
    done
    xdotool key Down Down Down Down Down Return  # 输入外部值, the fifth item
    dialog=$(window 外部值) || fail "no box for the outside value"
    xdotool windowfocus --sync "$dialog" type "dice 3 5 6"
    xdotool key Return
    xdotool mousemove 1900 1000
    settled_screen "$work/committed.png"
    if command -v zbarimg > /dev/null; then
        code=$(zbarimg -q --raw "$work/committed.png" 2>/dev/null) || fail "no QR code on the stage"
        grep -qx "N=40" <<< "$code" || fail "the QR code does not say 40 participants: $code"
        grep -qx "OUT=dice 3 5 6" <<< "$code" || fail "the QR code lacks the outside value: $code"
    fi
    # The six presses of the plan 3/5/15 draw 5, 5, 5, 5, 3 and 1 tickets, as many as each
    # has winners; the last four show their winners big first (the end of each prize).
    total=0
    for picked in 5 5 5 5 3 1; do
        total=$((total + picked))
        press
        wait_picks "$total"
        if [ "$total" = 24 ]; then wait_end; else ready; fi
    done
    records=$(iconv -f GBK -t UTF-8 "$journal")
    grep -q $'\t结束\t' <<< "$records" || fail "the draw did not end: $records"
    if [ -n "${code:-}" ]; then
        committed=$(sed -n 's/.*\t承诺=\([0-9a-f]*\)\t.*/\1/p' <<< "$records")
        grep -qx "C=$committed" <<< "$code" || fail "the journal's commitment $committed was not shown"
    fi
    list="$work/run/date/本次抽奖名单.txt"
    status=0
    env -u DISPLAY -u XAUTHORITY -u QT_QPA_PLATFORM "$work/run/luckydraw" --verify "$journal" \
        > "$work/program.txt" 2> "$work/program.err" || status=$?
    [ "$status" = 0 ] || fail "luckydraw --verify said $status: $(cat "$work/program.txt" "$work/program.err")"
    grep -q "外部值：dice 3 5 6" "$work/program.txt" || fail "no outside value: $(cat "$work/program.txt")"
    status=0
    python3 "$(dirname "$0")/../../scripts/verify-draw.py" "$journal" "$list" > "$work/script.txt" ||
        status=$?
    [ "$status" = 0 ] || fail "verify-draw.py said $status: $(cat "$work/script.txt")"
    cmp -s "$work/program.txt" "$work/script.txt" ||
        fail "the verifiers differ: $(diff "$work/program.txt" "$work/script.txt")"
    ;;
presenter_remote)
    # A whole evening of the classic plan on the shipped layout at 1920 x 1080, run with a
    # presenter remote's keys alone (Space, Page Down, →): no box ever opens over the stage,
    # the last press of each prize shows its winners big in the middle of the stage, and the
    # special prize stays there until the next key.
    install "$work/run" "翠鸮软件工作室" "lujing=$work/run/名单.txt" "${shipped[@]}"
    stage_size "$work/run" 1280 800
    for i in $(seq 1 40); do printf '%d员工%d号%d\r\n' "$i" "$((i * 7))" "$i"; done |
        iconv -f UTF-8 -t GBK > "$work/run/名单.txt"
    start "$work/run"
    main=$(window 翠鸮抽奖系统) || fail "no main window"
    xdotool windowfocus --sync "$main"
    only_the_stage() {
        [ "$(xdotool search --onlyvisible --class luckydraw | wc -l)" = 1 ] ||
            fail "a window over the stage $1: $(xdotool search --onlyvisible --class luckydraw getwindowname %@)"
    }
    middle=640x300+640+390  # the middle of the stage, where the winners show
    keys=(space Next Right space Next Right space Next)
    for s in 1 2 3 4 5 6 7 8; do
        xdotool key "${keys[$((s - 1))]}"
        wait_picks $((s * 5))
        only_the_stage "at stage $s"
        case $s in
        4 | 6 | 7 | 8)
            shown 中奖框  # the winners big
            import -window root "$work/big$s.png"
            ;;
        esac
        if [ $s = 8 ]; then wait_end; else ready; fi
    done
    grep -q $'\t结束\t' <(iconv -f GBK -t UTF-8 "$journal") || fail "the draw did not end"
    settled_screen "$work/end.png"
    only_the_stage "at the end"
    # The special prize stays big until a key of the remote; then the board shows whole.
    xdotool key Next
    gone 中奖框
    settled_screen "$work/after.png"
    convert "$work/end.png" -crop $middle +repage "$work/m1.png"
    convert "$work/after.png" -crop $middle +repage "$work/m2.png"
    differing=$(compare -metric AE -fuzz 10% "$work/m1.png" "$work/m2.png" null: 2>&1 || true)
    [ "$differing" -gt 20000 ] || fail "the winner was not shown big in the middle ($differing)"
    # The winners of the third prize's last press showed big before the board took them.
    convert "$work/big4.png" -crop $middle +repage "$work/m3.png"
    differing=$(compare -metric AE -fuzz 10% "$work/m3.png" "$work/m2.png" null: 2>&1 || true)
    [ "$differing" -gt 20000 ] || fail "the third prize's winners were not shown big ($differing)"
    [ -z "${LUCKYDRAW_E2E_KEEP:-}" ] || cp "$work"/*.png "$LUCKYDRAW_E2E_KEEP/"
    ;;
programme_remote)
    # An HR evening of 300 people and a programme of five prizes, 20 names a press at first,
    # run with the remote's keys: at every press's end no notice covers a name and no box
    # opens over the stage; a winner on the board's other page is redrawn by a double-click;
    # after the end the remote's "back" pages the board and "next" brings it back, and both
    # verifiers accept the journal with its redraw.
    screen=${3:-1920x1080}
    install "$work/run" "翠鸮软件工作室" "lujing=$work/run/名单.txt" "${shipped[@]}"
    stage_size "$work/run" 1280 800
    printf '[Prize programme]\r\nCount=5\r\nPrize1=幸运奖|60|20\r\nPrize2=三等奖|20|10\r\nPrize3=二等奖|10|5\r\nPrize4=一等奖|3|3\r\nPrize5=特等奖|1|1\r\n' |
        iconv -f UTF-8 -t GBK >> "$work/run/date/系统配置.ini"
    for i in $(seq 1 300); do printf '%d员工%d号%d\r\n' "$i" "$((i * 7))" "$i"; done |
        iconv -f UTF-8 -t GBK > "$work/run/名单.txt"
    start "$work/run"
    main=$(window 翠鸮抽奖系统) || fail "no main window"
    xdotool windowfocus --sync "$main"
    # fresh_layout: the layout as the stage shows it now.
    # nothing_covered <layout>: the notice, when shown, clear of every name on the stage.
    nothing_covered() {
        awk '{ X[$1] = $2; Y[$1] = $3; W[$1] = $4; H[$1] = $5 }
            END {
                n = "提示框"
                if (!(n in X)) exit 0
                for (o in X) {
                    if (o !~ /^(滚动格|透明标签[1-5]$|外形框1$|中奖框$)/) continue
                    if (X[n] < X[o] + W[o] && X[o] < X[n] + W[n] && Y[n] < Y[o] + H[o] && Y[o] < Y[n] + H[n]) {
                        print "the notice covers " o; bad = 1
                    }
                }
                exit bad
            }' <<< "$1"
    }
    keys=(space Next Right space Next Right space Next Right)
    totals=(20 40 60 70 80 85 90 93 94)
    for s in 0 1 2 3 4 5 6 7 8; do
        xdotool key "${keys[$s]}"
        # A notice that waited for room beside the last names takes a key of its own.
        for i in $(seq 1 12); do [ "$(picks)" -gt "${totals[$((s > 0 ? s - 1 : 0))]}" ] && break; sleep 0.25; done
        [ $s = 0 ] || [ "$(picks)" -gt "${totals[$((s - 1))]}" ] || xdotool key "${keys[$s]}"
        wait_picks "${totals[$s]}"
        if [ $s = 8 ]; then wait_end; else ready; fi
        [ "$(xdotool search --onlyvisible --class luckydraw | wc -l)" = 1 ] ||
            fail "a window over the stage at press $((s + 1))"
        placed=$(fresh_layout)
        nothing_covered "$placed" || fail "press $((s + 1)): $(nothing_covered "$placed")"
        if [ $s = 2 ]; then
            settled_screen "$work/lucky-end.png"  # the 幸运奖's last twenty and its notice
            # The 幸运奖 went to the board's last page: "back" shows it, a double-click on the
            # page's first place asks, and Tab and Space take "重新抽取".
            before=$(grep "^榜页 " <<< "$(fresh_layout)")
            xdotool key Prior
            turned "$before"
            settled_screen "$work/lucky-back.png"
            read -r _ bx by bw bh _ < <(grep "^外形框1 " <<< "$placed") || fail "no board: $placed"
            for f in lucky-end lucky-back; do
                convert "$work/$f.png" -crop "${bw}x${bh}+${bx}+${by}" +repage "$work/$f-board.png"
            done
            compare -metric AE "$work/lucky-end-board.png" "$work/lucky-back-board.png" null: \
                2>/dev/null && fail "Page Up did not turn the board back to earlier winners"
            placed=$(fresh_layout)
            read -r _ x y w h _ < <(grep "^榜位1 " <<< "$placed") || fail "no first place: $placed"
            xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1
            question=$(window 补抽) || fail "no question for the redraw"
            box_text "$question" | grep -q "幸运奖第" || fail "the redraw asks: $(box_text "$question")"
            xdotool windowfocus --sync "$question" key Tab space
            for i in $(seq 1 40); do
                grep -q $'\t补抽\t' <(iconv -f GBK -t UTF-8 "$journal") && break
                sleep 0.25
            done
            grep -q $'\t补抽\t' <(iconv -f GBK -t UTF-8 "$journal") || fail "no redraw in the journal"
            ready  # the replacement was shown big, and the button takes a press again
            settled_screen "$work/redrawn.png"
            # No window manager runs here: the keys come back to the stage by themselves.
        fi
    done
    grep -q $'\t结束\t' <(iconv -f GBK -t UTF-8 "$journal") || fail "the draw did not end"
    settled_screen "$work/special.png"
    xdotool key Next  # the evening's last words
    gone 中奖框
    settled_screen "$work/end.png"
    first=$(grep "^榜页 " <<< "$(fresh_layout)") || fail "no pages on the board"
    xdotool key Prior
    turned "$first"
    settled_screen "$work/page2.png"
    compare -metric AE "$work/end.png" "$work/page2.png" null: 2>/dev/null &&
        fail "Page Up did not turn the board"
    second=$(grep "^榜页 " <<< "$(fresh_layout)")
    xdotool key Next
    turned "$second"
    [ "$(grep "^榜页 " <<< "$(fresh_layout)")" = "$first" ] || fail "Page Down did not come back"
    kill "$pid"
    wait "$pid" || true
    pid=""
    "$work/run/luckydraw" --verify "$journal" --list "$work/run/date/本次抽奖名单.txt" \
        > "$work/program.txt" || fail "the program's verifier said no: $(cat "$work/program.txt")"
    python3 "$(dirname "$0")/../../scripts/verify-draw.py" "$journal" \
        "$work/run/date/本次抽奖名单.txt" > "$work/script.txt" ||
        fail "verify-draw.py said no: $(cat "$work/script.txt")"
    grep -q "补抽" "$work/program.txt" || fail "the verifier does not list the redraw"
    [ -z "${LUCKYDRAW_E2E_KEEP:-}" ] || cp "$work"/*.png "$LUCKYDRAW_E2E_KEEP/"
    ;;
*)
    fail "no test named $test_name"
    ;;
esac
echo "PASS: $test_name"
