#!/usr/bin/env bash
# The installed program: builds the .deb, checks it with lintian and the desktop's own
# validators, installs it with dpkg, starts /usr/bin/luckydraw on a virtual X display with a
# throwaway home, and removes the package again, whatever happens.
#   package.sh <build folder>
# Installing needs root; as another user the test checks the package and then skips.
set -euo pipefail

build=$(realpath "$1")
if [ -z "${LUCKYDRAW_E2E_DISPLAY:-}" ]; then
    exec env LUCKYDRAW_E2E_DISPLAY=1 xvfb-run -a -s "-noreset -screen 0 1280x800x24" "$0" "$build"
fi
unset QT_QPA_PLATFORM  # the real X platform, whatever the unit tests use
export SDL_AUDIODRIVER=dummy

work=$(mktemp -d)
pid=""
installed_here=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" || true; fi
    if [ -n "$installed_here" ]; then dpkg --purge luckydraw > /dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../support/x11.sh"

skip() {
    echo "SKIP: $*"
    exit 77
}

for tool in lintian dpkg-shlibdeps desktop-file-validate appstreamcli xdotool import; do
    command -v "$tool" > /dev/null || fail "$tool is missing: run scripts/install-deps.sh --tests"
done

# The package, as a user makes it.
rm -f "$build"/luckydraw_*.deb
cmake --build "$build" --target package > "$work/package.log" 2>&1 ||
    { cat "$work/package.log"; fail "no package built"; }
debs=("$build"/luckydraw_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}

# Dependencies found by dpkg-shlibdeps, not written by hand; the libraries the program opens
# at run time (sound, workbooks) are named with their versions in Package.cmake.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libsdl2-mixer libzip libxlsxwriter; do
    grep -q "$library[^,]* (>= " <<< "$depends" || fail "no versioned $library in: $depends"
done
# Those are opened when first needed, never loaded before the first frame.
needed=$(objdump -p "$build/bin/luckydraw" | awk '$1 == "NEEDED" { print $2 }')
if grep -E 'libzip|libxlsxwriter|libcrypto|SDL' <<< "$needed"; then
    fail "linked, not opened when needed"
fi

# Every tag down to the informational ones is shown; only errors fail.
status=0
lintian --fail-on error --display-level ">=info" "$deb" > "$work/lintian.txt" 2>&1 || status=$?
echo "lintian: $(grep -vc 'root privileges' "$work/lintian.txt" || true) tags"
grep -v 'root privileges' "$work/lintian.txt" || true
[ "$status" -eq 0 ] || fail "lintian finds errors (exit status $status)"

dpkg-deb -x "$deb" "$work/unpacked"
for entry in "$work"/unpacked/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "bad desktop entry $entry"
    grep -q '^Name=翠鸮抽奖系统$' "$entry" || fail "desktop entry without the program's name"
    grep -q '^Terminal=false$' "$entry" || fail "desktop entry asks for a terminal"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    for size in 16x16 32x32 48x48 256x256; do
        [ -f "$work/unpacked/usr/share/icons/hicolor/$size/apps/$icon.png" ] ||
            fail "no $size icon named $icon"
    done
    [ -f "$work/unpacked/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no SVG icon"
done
appstreamcli validate --no-net "$work"/unpacked/usr/share/metainfo/*.metainfo.xml ||
    fail "bad AppStream metadata"

[ "$(id -u)" -eq 0 ] || skip "installing the package with dpkg needs root; it was built and lintian passed"
if dpkg-query -W -f='${Status}' luckydraw 2>/dev/null | grep -q "install ok installed"; then
    skip "luckydraw is already installed on this machine; the test leaves that installation alone"
fi

installed_here=yes
dpkg -i "$deb" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
program=$(command -v luckydraw) || fail "no luckydraw on the PATH after installing"
[ "$program" = /usr/bin/luckydraw ] || fail "the program is at $program"
share=/usr/share/luckydraw

# start <home> [XDG_DATA_HOME]: the installed program as a user of that home would start it.
start() {
    local home=$1 data=${2:-}
    mkdir -p "$home"
    (
        cd /
        unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
        export HOME=$home
        if [ -n "$data" ]; then export XDG_DATA_HOME=$data; fi
        exec luckydraw > "$work/stdout" 2> "$work/stderr"
    ) &
    pid=$!
}

# same_as_installed <user folder> <file>...: each file was copied from the installation.
same_as_installed() {
    local folder=$1 file
    shift
    for file in "$@"; do
        cmp -s "$share/$file" "$folder/$file" || fail "$folder/$file is not the installed $file"
    done
}
defaults=(date/pos.ini date/系统配置.ini background.jpg Sound/背景音乐2.wav Sound/开始抽奖.wav
          Sound/抽奖过程.wav Sound/结束抽奖.wav Sound/颁奖声音.wav)

touch "$work/stamp"
# First start with a fresh home: the per-user folder is made and filled, the window covers the
# screen and shows the picture that the default settings name relative to the run directory.
start "$work/home"
main=$(window "翠鸮抽奖系统") || { cat "$work/stderr"; fail "no main window"; }
covers_screen "$main"
user="$work/home/.local/share/luckydraw"
same_as_installed "$user" "${defaults[@]}"
settled_screen "$work/screen.png"
shows_red_picture "$work/screen.png" "no red background picture"

# A setting the program writes lands in the per-user folder: drag a drum label with the right
# button and its new place is stored there; the installation stays as it was.
pos() { iconv -f GBK -t UTF-8 "$user/date/pos.ini"; }
grep -q $'^透明标签3x=695\r$' <(pos) || fail "unexpected default place: $(pos)"
xdotool mousemove 725 410 mousedown 3
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((725 + step * 20)) $((410 + step * 10))
    sleep 0.15
done
sleep 0.4
xdotool mouseup 3
for i in $(seq 1 40); do
    grep -q $'^透明标签3x=695\r$' <(pos) || break
    sleep 0.25
done
grep -q $'^透明标签3x=695\r$' <(pos) && fail "the dragged place was not stored: $(pos)"
grep -q $'^透明标签3x=[0-9]*\r$' <(pos) || fail "no place stored: $(pos)"
verify=$(dpkg --verify luckydraw 2>&1 || true)
[ -z "$verify" ] || fail "installed files changed: $verify"
written=$(find /usr/bin -maxdepth 1 -newer "$work/stamp"; find "$share" -newer "$work/stamp")
[ -z "$written" ] || fail "written into the installation: $written"
stop

# A path into the installation keeps working, and the user's own picture is not replaced at
# the next start: theirs is blue now, and the settings name the installed red one.
convert -size 64x64 xc:blue "$user/background.jpg"
cp "$user/background.jpg" "$work/blue.jpg"
pos | sed "s|^背景图=.*|背景图=$share/background.jpg"$'\r'"|" | iconv -f UTF-8 -t GBK > "$work/pos.ini"
mv "$work/pos.ini" "$user/date/pos.ini"
grep -q "^背景图=$share/background.jpg"$'\r$' <(pos) || fail "pos.ini not rewritten: $(pos)"
start "$work/home"
window "翠鸮抽奖系统" > /dev/null || { cat "$work/stderr"; fail "no main window"; }
settled_screen "$work/screen2.png"
shows_red_picture "$work/screen2.png" "the installed picture is not shown"
cmp -s "$work/blue.jpg" "$user/background.jpg" || fail "the user's own picture was replaced"
stop

# XDG_DATA_HOME wins over the home; a file the user already has is never replaced, the
# missing ones are filled in.
data="$work/data"
mkdir -p "$data/luckydraw/date"
printf '[System configuration]\r\nCompany name=%s\r\n' "用户自己的公司" | iconv -f UTF-8 -t GBK \
    > "$data/luckydraw/date/系统配置.ini"
cp "$data/luckydraw/date/系统配置.ini" "$work/own.ini"
start "$work/home2" "$data"
window "翠鸮抽奖系统" > /dev/null || { cat "$work/stderr"; fail "no main window"; }
cmp -s "$work/own.ini" "$data/luckydraw/date/系统配置.ini" || fail "the user's own settings were replaced"
same_as_installed "$data/luckydraw" date/pos.ini background.jpg Sound/背景音乐2.wav
[ ! -e "$work/home2/.local/share/luckydraw" ] || fail "the home was used despite XDG_DATA_HOME"
stop

dpkg --purge luckydraw > /dev/null || fail "dpkg --purge failed"
installed_here=""
[ ! -e /usr/bin/luckydraw ] || fail "/usr/bin/luckydraw is still there after removing"
[ ! -e "$share" ] || fail "$share is still there after removing"
echo "PASS: package"
