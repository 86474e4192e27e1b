#!/usr/bin/env bash
# The scripting reference, commands.json and the examples' check as the
# Windows program writes them under Wine, beside the native program's own,
# both written here and now: they must be the same to the byte, but for the
# sentence that says whether this computer compiles scripts to machine code.
# Needs an X display and the project's Wine prefix (scripts/test windows gives both).
#   reference_under_wine.sh PATH/TO/quorvale.exe PATH/TO/native/quorvale
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/../.."
windows="$1"
native="$2"
[ -x "$native" ] || { echo "No native program at $native: build native first."; exit 1; }
work="$(mktemp -d /tmp/qv_wine_reference.XXXXXX)"
pids=()
finish() {
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

# Today's start-up checks count as done, so that neither program fetches anything.
today="$(date +%Y-%m-%d)"
for side in windows native; do
    mkdir -p "$work/$side/data/Settings" "$work/$side/out" "$work/$side/home"
    for check in banks icons dictionary layouts ai_models updates; do
        echo "${check}_checked=$today"
    done > "$work/$side/data/Settings/settings.ini"
done

# Both at once: each writes its files as scripting starts.
QV_DATA_DIR="$(WINEDEBUG=-all winepath -w "$work/windows/data" 2>/dev/null)" \
QV_SCRIPT_REFERENCE="$(WINEDEBUG=-all winepath -w "$work/windows/out" 2>/dev/null)" QV_CHECK_EXAMPLES=1 \
    "$root/scripts/wine-run" "$windows" -demo >"$work/windows.txt" 2>&1 </dev/null &
pids+=($!)
HOME="$work/native/home" XDG_CONFIG_HOME="$work/native/home/.config" XDG_DATA_HOME="$work/native/home/.local/share" \
XDG_CACHE_HOME="$work/native/home/.cache" DBUS_SESSION_BUS_ADDRESS=disabled: LIBGL_ALWAYS_SOFTWARE=1 \
QV_DATA_DIR="$work/native/data" QV_SCRIPT_REFERENCE="$work/native/out" QV_CHECK_EXAMPLES=1 \
    "$native" -demo >"$work/native.txt" 2>&1 </dev/null &
pids+=($!)

# The check is written last, after the reference.
for side in windows native; do
    for _ in $(seq 1 600); do
        [ -s "$work/$side/data/Settings/scripts-check.txt" ] && break
        sleep 0.2
    done
    [ -s "$work/$side/data/Settings/scripts-check.txt" ] || {
        echo "The $side program wrote no examples' check:"; cat "$work/$side.txt"; exit 1; }
done

# The one sentence that may differ: whether the processor can run native code.
machine() { sed -E 's/where Luau supports it \((it does here|not here)\)/where Luau supports it (...)/' "$1"; }
status=0
for file in out/scripting-reference.md out/commands.json data/Settings/scripts-check.txt; do
    for side in windows native; do
        [ -s "$work/$side/$file" ] || { echo "The $side program wrote no $file."; status=1; }
    done
    if ! cmp -s <(machine "$work/windows/$file") <(machine "$work/native/$file"); then
        echo "$file differs between the Windows and the native program:"
        diff <(machine "$work/native/$file") <(machine "$work/windows/$file") | head -40 || true
        status=1
    fi
done
grep -q 'where Luau supports it (' "$work/native/out/scripting-reference.md" || {
    echo "The reference no longer says whether scripts compile to machine code here."; status=1; }
[ "$(cat "$work/windows/data/Settings/scripts-check.txt")" = "All examples check clean." ] || {
    echo "The Windows program's examples don't check clean."; status=1; }
[ $status -eq 0 ] && echo "The Windows program's reference, commands.json and examples' check equal the native ones."
exit $status
