# Helpers for the scripts that run the real program on a virtual X display (1280 x 800).
# Source it; the script keeps the program's process id in $pid.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Ends the program and waits for it.
stop() {
    kill "$pid"
    wait "$pid" || true
    pid=""
}

# Waits up to 10 s for the program to end by itself (else fails with $1) and keeps its exit
# code in $code.
wait_for_exit() {
    local i
    for i in $(seq 1 40); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.25
    done
    kill -0 "$pid" 2>/dev/null && fail "$1"
    code=0
    wait "$pid" || code=$?
    pid=""
}

# The id of the visible window named exactly $1, waiting up to 20 s for it.
window() {
    # A search fails at once when a window it looks at goes away meanwhile (a dialog
    # closing): search again until the time is up.
    local id deadline=$((SECONDS + 20))
    while [ $SECONDS -lt $deadline ]; do
        id=$(timeout $((deadline - SECONDS)) xdotool search --sync --onlyvisible --name "^$1\$" \
             2>/dev/null | head -1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The window $1 covers the whole screen from its corner.
covers_screen() {
    local geometry
    geometry=$(xdotool getwindowgeometry "$1")
    grep -q "Position: 0,0" <<< "$geometry" || fail "not at the corner: $geometry"
    grep -q "Geometry: 1280x800" <<< "$geometry" || fail "not the screen's size: $geometry"
}

# A screenshot of the screen once the picture has settled: two shots alike in a row.
settled_screen() {
    local out=$1 i
    import -window root "$out.prev.png"
    for i in $(seq 1 40); do
        sleep 0.25
        import -window root "$out"
        if [ "$(compare -metric AE "$out" "$out.prev.png" null: 2>&1 || true)" = "0" ]; then
            return 0
        fi
        mv "$out" "$out.prev.png"
    done
    fail "the screen never settled"
}

# Mean brightness (0..1) of a region WxH+X+Y of a picture.
brightness() {
    convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:
}

# The screenshot $1 shows our red background picture in a corner no element covers by
# default; $2 says what is missing otherwise.
shows_red_picture() {
    local red
    red=$(convert "$1" -crop 200x200+1000+500 +repage -format '%[fx:mean.r-mean.b]' info:)
    awk -v r="$red" 'BEGIN { exit !(r > 0.2) }' || fail "$2 (red minus blue: $red)"
}
