#!/usr/bin/env bash
# One run on a real X display: the desktop program open on a project while an agent writes to
# it over kestrine-mcp and a writer types into a chapter, the window's answers watched all
# along; afterwards the files on disk are checked for every typed sentence and every append
# the server acknowledged, in order.
#
#   bench/display/run.sh DISPLAY_NUMBER PROJECT [OUT_DIR]
#
# PROJECT is a project folder or .kestrine file; it is written to, so give it a copy.
# Environment (defaults in brackets):
#   KESTRINE      the desktop program                      [$KS_BUILD_DIR/Kestrine]
#   KESTRINE_MCP  the server                               [$KS_BUILD_DIR/kestrine-mcp]
#   PINGWATCH     the watch                                [$KS_BUILD_DIR/bench/pingwatch]
#   KS_BUILD_DIR  the build folder                         [build/ beside this script's repo]
#   CHAPTER       the document typed into and appended to  [Scene 1]
#   AGENT_CHAPTER the document the agent appends to, when another    [$CHAPTER]
#   SENTENCES     sentences the writer types, Ctrl+S after each          [6]
#   AGENT_EVERY   seconds between the agent's calls                      [0.5]
#   SETTLE        seconds to wait after the window first shows           [10]
#   OPEN_WAIT     seconds to wait for the window, and for Save As          [300]
#   ENTITY        an entity whose "home" field the agent also sets        [unset]
#   SAVE_AS       a .kestrine path: File > Save As there first, then run in it   [unset]
#   WRITER        "sentences": typed at the end of the chapter, Ctrl+S after each;
#                 "footnotes": for DURATION seconds, now and then a line at the top of
#                 the chapter with a note put after it by Insert > Footnote (its text
#                 typed in the Footnotes panel, every other one saved half-way), then
#                 Ctrl+S; the agent adds a note and a line referring to it at each call,
#                 and the check is every note of both present and referred to by its
#                 line                                                       [sentences]
#   DURATION      seconds the writer and the agent go on with footnotes             [180]
#   WRITER_EVERY  seconds between the writer's notes                                 [8]
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
if (($# < 2)); then
    sed -n '2,/^set /{/^set /!p}' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
fi
number="${1#:}"
project="$(realpath "$2")"
out="${3:-$(mktemp -d "/tmp/kestrine-display-XXXXXX")}"
build="${KS_BUILD_DIR:-$repo/build}"
kestrine="${KESTRINE:-$build/Kestrine}"
server="${KESTRINE_MCP:-$build/kestrine-mcp}"
pingwatch="${PINGWATCH:-$build/bench/pingwatch}"
chapter="${CHAPTER:-Scene 1}"
agentChapter="${AGENT_CHAPTER:-$chapter}"
sentences="${SENTENCES:-6}"
every="${AGENT_EVERY:-0.5}"
settle="${SETTLE:-10}"
openWait="${OPEN_WAIT:-300}"
writer="${WRITER:-sentences}"
duration="${DURATION:-180}"
writerEvery="${WRITER_EVERY:-8}"
[[ "$writer" == sentences || "$writer" == footnotes ]] \
    || { echo "run.sh: WRITER is sentences or footnotes" >&2; exit 2; }

for program in "$kestrine" "$server" "$pingwatch"; do
    [[ -x "$program" ]] || { echo "run.sh: not found: $program" >&2; exit 2; }
done
for tool in Xvfb twm xdotool import; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed" >&2; exit 2; }
done
[[ -e "$project" ]] || { echo "run.sh: no project at $project" >&2; exit 2; }
if [[ -e "/tmp/.X11-unix/X$number" || -e "/tmp/.X$number-lock" ]]; then
    echo "run.sh: display :$number is taken" >&2
    exit 2
fi

mkdir -p "$out/home" "$out/runtime"
chmod 700 "$out/runtime"
# twm grabs the server while it places a window unless told not to, which stalls xdotool and
# import; Xvfb has only the "fixed" font, without which twm does not start.
cat > "$out/home/.twmrc" <<'EOF'
RandomPlacement
NoGrabServer
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
EOF
export HOME="$out/home" XDG_RUNTIME_DIR="$out/runtime" DISPLAY=":$number"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
marks="$out/marks.txt"
: > "$marks"
mark() { printf '%s %s\n' "$(date +%s.%N)" "$*" >> "$marks"; echo "[$(date +%T)] $*"; }

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp > "$out/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X$number" ]] && break; sleep 0.1; done
twm > "$out/twm.log" 2>&1 &
twmPid=$!
pids=("$twmPid" "$xvfb")

mark "start $(basename "$project")"
"$kestrine" --new-instance "$project" > "$out/kestrine.log" 2>&1 &
app=$!
pids=("$app" "${pids[@]}")

# The window's title names the project once it is open.
name="$(basename "$project")"
name="${name%.kestrine}"
window=""
for _ in $(seq $((openWait * 5))); do
    window="$(xdotool search --onlyvisible --name "$name .*Kestrine" 2>/dev/null | head -1)"
    [[ -n "$window" ]] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.2
done
if [[ -z "$window" ]]; then
    echo "run.sh: no window for $name within ${openWait}s" >&2
    import -window root "$out/no-window.png" 2>/dev/null
    exit 1
fi
mark "window shown"
"$pingwatch" --id "$window" > "$out/ping.log" 2>> "$out/pingwatch.err" &
watch=$!
pids=("$watch" "${pids[@]}")
sleep "$settle"

if [[ -n "${SAVE_AS:-}" ]]; then
    # File > Save As to a project file, as a writer makes one; the run goes on in that file.
    target="$(realpath -m "$SAVE_AS")"
    [[ -e "$target" ]] && { echo "run.sh: $target exists already" >&2; exit 2; }
    xdotool mousemove --window "$window" 620 280 click 1
    sleep 0.5
    mark "save as"
    xdotool key ctrl+shift+s
    sleep 2
    xdotool type --delay 20 "$target"
    xdotool key Return
    mark "save as chosen"
    # The file is written under another name and renamed into place once whole.
    for _ in $(seq $((openWait * 5))); do
        [[ -f "$target" ]] && break
        sleep 0.2
    done
    [[ -f "$target" ]] || { echo "run.sh: Save As wrote nothing in ${openWait}s" >&2; exit 1; }
    mark "save as complete"
    import -window root "$out/saved-as.png" 2>/dev/null
    project="$target"
    sleep "$settle"
fi

mark "quick open"
# A click in the editor's area gives the window the keyboard wherever twm placed it.
xdotool mousemove --window "$window" 620 280 click 1
sleep 0.5
xdotool key ctrl+p
sleep 1
xdotool type --delay 30 "$chapter"
sleep 1.5
xdotool key Return
sleep 2
xdotool key ctrl+End
mark "chapter open"
import -window root "$out/chapter.png" 2>/dev/null

tag="$(tr -dc 'a-z' < /dev/urandom | head -c 6)"
agentSeconds=$((sentences * 8 + 10))
agentWork=(--new-documents)
if [[ "$writer" == footnotes ]]; then
    agentSeconds="$duration"
    agentWork=(--footnotes)
fi
mark "agent started"
python3 "$here/agent.py" --server "$server" --project "$project" --chapter "$agentChapter" \
    --every "$every" --duration "$agentSeconds" --tag "$tag" "${agentWork[@]}" \
    ${ENTITY:+--entity "$ENTITY"} \
    --log "$out/agent.log" --acked "$out/acked.txt" --server-log "$out/server.log" &
agent=$!
pids=("$agent" "${pids[@]}")
sleep 3

: > "$out/typed.txt"
if [[ "$writer" == sentences ]]; then
    for i in $(seq "$sentences"); do
        sentence="Writer sentence $i $tag was typed here."
        xdotool key Return
        xdotool type --delay 40 "$sentence"
        echo "$sentence" >> "$out/typed.txt"
        mark "typed $i"
        sleep 1
        xdotool key ctrl+s
        mark "ctrl+s $i"
        sleep 4
    done
else
    # The Format tool bar's overflow (») holds Insert, whose Footnote entry puts a note at the
    # cursor and hands the keyboard to the note's text in the Footnotes panel. Where these
    # stand in a 1280 x 800 window, the Inspector dock closed so that the Footnotes panel
    # shows beside the editor.
    overflow=(930 114); insert=(975 409); footnote=(1156 497); editorBlank=(620 470)
    xdotool mousemove 1258 88 click 1
    sleep 1
    : > "$out/typed-notes.txt"
    i=0
    end=$((SECONDS + duration))
    while ((SECONDS < end)); do
        i=$((i + 1))
        line="Penned line $i $tag."
        note="Writer note $i $tag"
        # A paragraph of its own at the top of the chapter, far from the agent's lines.
        xdotool mousemove "${editorBlank[@]}" click 1
        sleep 0.3
        xdotool key ctrl+Home Return Up
        xdotool type --delay 40 "$line"
        xdotool mousemove "${overflow[@]}" click 1
        sleep 0.6
        xdotool mousemove "${insert[@]}"
        sleep 0.6
        xdotool mousemove "${footnote[0]}" "${insert[1]}"
        sleep 0.2
        xdotool mousemove "${footnote[@]}" click 1
        sleep 0.6
        xdotool type --delay 40 "$note"
        if ((i % 2 == 0)); then
            # Every other note is saved while the writer is still in it, and finished after.
            xdotool key ctrl+s
            mark "ctrl+s in note $i"
            sleep 1.5
            xdotool type --delay 40 ", written on"
            note="$note, written on"
        fi
        printf '%s\t%s\n' "$line" "$note" >> "$out/typed-notes.txt"
        mark "note $i"
        xdotool mousemove "${editorBlank[@]}" click 1
        sleep 0.5
        xdotool key ctrl+s
        mark "ctrl+s $i"
        sleep "$writerEvery"
    done
fi

wait "$agent"
agentCode=$?
mark "agent done"
sleep 2
xdotool key ctrl+s
mark "final ctrl+s"
sleep 5
xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do
    printf '%s %s\n' "$w" "$(xdotool getwindowname "$w" 2>/dev/null)"
done > "$out/visible-windows.txt"
import -window root "$out/end.png" 2>/dev/null

mark "close"
"$pingwatch" --id "$window" --close 2>> "$out/pingwatch.err"
closed=no
for _ in $(seq 600); do
    if ! kill -0 "$app" 2>/dev/null; then closed=yes; break; fi
    sleep 0.2
done
if [[ "$closed" == yes ]]; then
    wait "$app"
    appCode=$?
    mark "closed"
else
    import -window root "$out/not-closed.png" 2>/dev/null
    appCode="did not close in 120 s (see not-closed.png); killed"
    kill "$app"
fi
kill -INT "$watch" 2>/dev/null
wait "$watch" 2>/dev/null
kill "$twmPid" "$xvfb" 2>/dev/null
wait "$twmPid" "$xvfb" 2>/dev/null
pids=()

echo
echo "== $project on :$number, results in $out"
echo "desktop program: exit $appCode; agent: exit $agentCode"
tail -1 "$out/agent.log"
echo "windows shown at the end:"
sed 's/^/  /' "$out/visible-windows.txt"
if [[ "$writer" == footnotes ]]; then
    python3 "$here/ondisk.py" "$project" --document "$chapter" \
        --notes "$out/typed-notes.txt" --notes "$out/acked.txt"
    checked=$?
elif [[ "$agentChapter" == "$chapter" ]]; then
    python3 "$here/ondisk.py" "$project" --document "$chapter" \
        --expect "$out/typed.txt" --expect "$out/acked.txt"
    checked=$?
else
    python3 "$here/ondisk.py" "$project" --document "$chapter" --expect "$out/typed.txt"
    checked=$?
    python3 "$here/ondisk.py" "$project" --document "$agentChapter" --expect "$out/acked.txt"
    checked=$((checked | $?))
fi
python3 "$here/stretches.py" "$out/ping.log" --marks "$marks" --from "chapter open"
python3 "$here/stretches.py" "$out/ping.log" --marks "$marks" --top 5 | sed -n '1,5p' \
    | sed 's/^/(whole run) /'
exit "$checked"
