#!/usr/bin/env bash
# The shot scripts at every screen shape the game is made for, in both looks: after each
# picture the game checks that every text and button it shows lies inside the screen less a
# margin of 2 % of its short side (`margins`), and that the field's pictures reach every edge
# row and column (`filled`: no bare camera colour, no bar). The frames between pictures are not
# drawn, and the runs go side by side, so the whole takes about a minute.
# Usage: screen_shapes.sh RIMSHOT_BINARY SHOTS_FOLDER OUT_FOLDER [JOBS]
set -uo pipefail
bin=$1 shots=$2 out=$3 jobs=${4:-8}
mkdir -p "$out"
sizes=${RIMSHOT_SHAPES:-"720x1560 1080x1920 1080x2400 1536x2048 2048x2732"}
scripts=${RIMSHOT_SHAPE_SHOTS:-"ui_screens score_moments skins_screen levels_screen records_screen world_board level_run"}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

one() {
    local bin=$1 shots=$2 out=$3 name=$4 size=$5 look=$6
    local script="$out/${name}_${look}_${size}.txt"
    sed -e "s|OUT|$out/${name}_${look}_${size}|g" \
        -e "s|^# LOOK$|set theme int $([ "$look" = dark ] && echo 1 || echo -1)|" \
        -e "s|^screenshot .*|&\nmargins 0.02\nfilled|" "$shots/$name.txt" >"$script"
    if ! "$bin" --headless --no-draw --store :memory: --screen "$size" --script "$script" >/dev/null 2>"$script.err"; then
        echo "FAIL $name $look $size: $(grep -v '^$' "$script.err" | tail -2)"
        return 1
    fi
    echo "ok   $name $look $size"
}
export -f one

for name in $scripts; do
    for size in $sizes; do
        for look in dark light; do echo "$name $size $look"; done
    done
done | xargs -P "$jobs" -n 3 bash -c 'one "$0" "$1" "$2" "$3" "$4" "$5"' "$bin" "$shots" "$out" >"$out/results.txt"
cat "$out/results.txt"
! grep -q '^FAIL' "$out/results.txt"
