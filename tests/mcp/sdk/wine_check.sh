#!/usr/bin/env bash
# The Windows program under Wine, worked by the official MCP SDK client on
# this machine: over HTTP to its loopback server, and through its "-mcp"
# stdio bridge, which runs under Wine too. Needs an X display and the
# project's Wine prefix (scripts/test windows gives both).
#   wine_check.sh PATH/TO/quorvale.exe
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/../../.."
program="$1"
sdk="$("$root/scripts/fetch-mcp-sdk")"
data="$(mktemp -d /tmp/qv_wine_bridge.XXXXXX)"
port=$(( 30000 + RANDOM % 20000 ))
token=0123456789abcdef0123456789abcdef0123456789abcdef
mkdir -p "$data/Settings"
printf 'mcp_access=2\nmcp_port=%s\nmcp_token=%s\n' "$port" "$token" > "$data/Settings/settings.ini"
export QV_DATA_DIR="$(WINEDEBUG=-all winepath -w "$data" 2>/dev/null)"

"$root/scripts/wine-run" "$program" -demo >/dev/null 2>&1 </dev/null &
pid=$!
finish() {
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$data"
}
trap finish EXIT

ping='{"jsonrpc":"2.0","id":0,"method":"ping"}'
for _ in $(seq 1 300); do
    answer=$(curl -s -X POST -H "Authorization: Bearer $token" -H 'Content-Type: application/json' -d "$ping" \
        "http://127.0.0.1:$port/mcp" || true)
    [ "$answer" = '{"jsonrpc":"2.0","id":0,"result":{}}' ] && break
    sleep 0.2
done
[ "$answer" = '{"jsonrpc":"2.0","id":0,"result":{}}' ] || { echo "The program never listened on $port."; exit 1; }

# The class, a refusal, a report page, and a pupil chosen by the name the
# client knows ("Pupil 8" is the demonstration class's Nat Hartley).
plan='[{"name":"info_class"},{"name":"file_save","unlisted":true},
  {"name":"view_report","arguments":{"pupil":3,"width":640}},
  {"name":"pupil_select","arguments":{"name":"Pupil 8"}},{"name":"info_class"}]'
judge() {
    python3 -c '
import base64, json, struct, sys
r = json.loads(sys.stdin.read())
assert r["ok"], r
assert r["server"] == {"name": "quorvale", "title": "Quorvale", "version": "0.1.0"}, r["server"]
assert r["instructions"].startswith("This is Quorvale, a program teachers use"), r["instructions"]
assert r["unknownTool"]["code"] == -32602, r["unknownTool"]
for t in r["tools"]:
    assert t["inputSchema"]["type"] == "object" and isinstance(t["annotations"]["readOnlyHint"], bool), t
names = [t["name"] for t in r["tools"]]
calls = r["calls"]
if "info_class" in names:
    assert not calls[0]["isError"] and "Selected: pupil" in calls[0]["text"], calls[0]
    assert calls[1]["isError"] and "needs AI access set to Files" in calls[1]["text"], calls[1]
    # Pupils are named by number only while the teacher keeps names hidden.
    assert "Pupil 24" in calls[0]["text"] and "Yardley" not in calls[0]["text"], calls[0]
    assert not calls[3]["isError"] and "Selected: pupil 8," in calls[4]["text"], calls[3:]
# The page: a PNG 640 pixels wide in the proportions of A4, described without a name.
page = calls[2]
assert not page["isError"] and len(page["images"]) == 1, page["text"]
assert page["text"].startswith("Page 1 of "), page["text"]
assert page["text"].endswith(" of Pupil 3\x27s report (pupil 3), 640 by 905 pixels, as it prints."), page["text"]
png = base64.b64decode(page["images"][0]["data"])
assert page["images"][0]["mimeType"] == "image/png" and png[:8] == b"\x89PNG\r\n\x1a\n" and png[12:16] == b"IHDR", png[:16]
assert struct.unpack(">II", png[16:24]) == (640, 905), struct.unpack(">II", png[16:24])
print(sys.argv[1] + ": " + str(len(names)) + " tools, all checks passed")
' "$1"
}
node "$here/check.mjs" "$sdk" "$plan" http "http://127.0.0.1:$port/mcp" "$token" | judge http
node "$here/check.mjs" "$sdk" "$plan" stdio "$root/scripts/wine-run" "$program" -mcp | judge stdio
