#!/usr/bin/env bash
# Runs inside the virtual display for host-smoke.sh: starts the host, watches its
# main window and takes screenshots. Prints one "ok …" or "FAIL …" line per check.
set -u
bin=$1
tmp=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=frame-drawn.sh
. "$here/frame-drawn.sh"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

start=$(now)
# The tests' driver also makes the page say when its frame was drawn (step 2b).
launched=${EPOCHREALTIME/./}
VEL_TEST_DRIVER=1 "$bin" >"$tmp/host.log" 2>&1 &
host=$!
trap 'kill "$host" 2>/dev/null; wait "$host" 2>/dev/null' EXIT

# 1. The splash asks the host to show the window once painted; the fallback would
#    show it 5 s after set-up, which runs just after the (hidden) window is created.
#    `created` is a lower bound of that moment (the start of the last query that
#    did not find the window yet) and `visible` an upper bound of the showing, so
#    visible - created < 5 s proves the page's call showed it.
# Times in microseconds from bash itself: no process per reading, so the polling
# stays quick on a busy machine.
t0=${EPOCHREALTIME/./}
t0=$((10#$t0))
created=$t0
while :; do
  asked=${EPOCHREALTIME/./}
  asked=$((10#$asked))
  [ $((asked - t0)) -lt 20000000 ] || break
  kill -0 "$host" 2>/dev/null || break
  if xdotool search --name '^Vel$' >/dev/null 2>&1; then break; fi
  created=$asked
done
visible=
while :; do
  now=${EPOCHREALTIME/./}
  now=$((10#$now))
  [ $((now - created)) -lt 15000000 ] || break
  kill -0 "$host" 2>/dev/null || break
  if xdotool search --onlyvisible --name '^Vel$' >/dev/null 2>&1; then
    visible=${EPOCHREALTIME/./}
    visible=$((10#$visible))
    break
  fi
done
if [ -n "$visible" ] && [ $((visible - created)) -lt 4900000 ]; then
  echo "ok main window \"Vel\" shown by the page $(((visible - created) / 1000)) ms after it was created (the fallback waits 5 s)"
else
  echo "FAIL main window \"Vel\" not shown by the page before the 5 s fallback (created after $(((created - t0) / 1000)) ms; $([ -n "$visible" ] && echo "visible $(((visible - created) / 1000)) ms later" || echo "never visible"))"
fi

# 2. The page has rendered: the teal background and more than a handful of colours.
#    The start-up splash fades out over the page, and on a loaded machine the fade can
#    outlast a fixed wait, so the screen is read again each second for up to 12 s.
shown=""
for _ in $(seq 12); do
  sleep 1
  import -window root "$tmp/host-smoke.png" 2>/dev/null || continue
  [ -s "$tmp/host-smoke.png" ] || continue
  colours=$(convert "$tmp/host-smoke.png" -format %k info: 2>/dev/null || echo 0)
  teal=$(convert "$tmp/host-smoke.png" -fuzz 2% -fill white -opaque '#70c2b8' -fill black +opaque white \
    -format '%[fx:mean]' info: 2>/dev/null || echo 0)
  if [ "${colours:-0}" -gt 8 ] && awk -v t="$teal" 'BEGIN { exit !(t > 0.05) }'; then
    shown=1
    break
  fi
done
if [ -n "$shown" ]; then
  echo "ok screenshot shows the page ($colours colours, teal share $teal)"
elif [ -s "$tmp/host-smoke.png" ]; then
  echo "FAIL screenshot looks blank ($colours colours, teal share $teal)"
else
  echo "FAIL no screenshot could be taken"
fi

# 2b. Start-up time: from starting the host to the main window's frame (top bar,
#     sidebar, the opening plan projected) drawn, as the page reports it, with where
#     the page's time went. Reported, not judged: it depends on the machine's load.
frame=$(frame_line "$tmp/host.log" 200)
if [ -n "$frame" ]; then
  drawn=$(frame_drawn_at "$frame")
  echo "ok main window's frame drawn $((drawn - launched / 1000)) ms after the host started" \
    "(load $(cut -d' ' -f1 /proc/loadavg); ${frame#*(}"
else
  echo "FAIL the main window's frame was not drawn within 20 s of the host's start"
fi

if kill -0 "$host" 2>/dev/null; then
  echo "ok host still running after start-up"
else
  wait "$host"
  echo "FAIL host exited during start-up with status $?"
fi

# 3. The main window remembers its placement: a resize after the first 800 ms is
#    written to window-geometry.json and restored at the next start.
geometry="$XDG_CONFIG_HOME/local.velmoor.desktop/window-geometry.json"
win=$(xdotool search --onlyvisible --name '^Vel$' 2>/dev/null | head -1)
if [ -n "$win" ]; then
  xdotool windowsize "$win" 640 480 2>/dev/null
  for _ in $(seq 1 50); do grep -q '"width":640.0' "$geometry" 2>/dev/null && break; sleep 0.1; done
  if grep -q '^{"x":-\?[0-9.]*,"y":-\?[0-9.]*,"width":640.0,"height":480.0}$' "$geometry" 2>/dev/null; then
    echo "ok resize saved: $(cat "$geometry")"
  else
    echo "FAIL resize not saved as expected: $(cat "$geometry" 2>/dev/null || echo 'no file')"
  fi
  kill "$host" 2>/dev/null
  wait "$host" 2>/dev/null
  "$bin" >>"$tmp/host.log" 2>&1 &
  host=$!
  size=
  for _ in $(seq 1 100); do
    win=$(xdotool search --onlyvisible --name '^Vel$' 2>/dev/null | head -1)
    [ -n "$win" ] && size=$(xdotool getwindowgeometry "$win" 2>/dev/null | sed -n 's/.*Geometry: //p') && break
    sleep 0.1
  done
  if [ "$size" = "640x480" ]; then
    echo "ok placement restored at the next start ($size)"
  else
    echo "FAIL placement not restored at the next start (window ${size:-not found})"
  fi
else
  echo "FAIL no visible main window to resize"
fi

# 4. The pop-out end to end (a second build of the host serving small test pages):
#    Notes opens, exchanges notes-command / notes-sync with main, is refused a file.
e2e=$(dirname "$bin")/vel_e2e
if [ -x "$e2e" ]; then
  kill "$host" 2>/dev/null
  wait "$host" 2>/dev/null
  "$e2e" >"$tmp/e2e.log" 2>&1 &
  host=$!
  for _ in $(seq 1 200); do
    grep -q 'E2E notes refused file read' "$tmp/e2e.log" && break
    grep -q 'E2E .* failed' "$tmp/e2e.log" && break
    sleep 0.1
  done
  expect() {
    if grep -qF "$2" "$tmp/e2e.log"; then echo "ok $1"; else echo "FAIL $1 (no line: $2)"; fi
  }
  expect "pop-out window opened" "E2E main opened notes"
  # Key order inside the payload is the web view's business, not ours.
  if grep -E 'E2E main got notes-command \{.*"kind":"ping".*\} from notes' "$tmp/e2e.log" | grep -q '"n":7'; then
    echo "ok notes-command reached main"
  else
    echo "FAIL notes-command reached main (no line: E2E main got notes-command {kind: ping, n: 7} from notes)"
  fi
  expect "notes-sync reached the pop-out" 'E2E notes got notes-sync {"answer":7}'
  expect "pop-out refused a file read" \
    "E2E notes refused file read: Command plugin:fs|read_text_file not allowed by ACL"
  expect "main refused a window resize" "E2E main refused set_size: Command plugin:window|set_size not allowed by ACL"
  if xdotool search --onlyvisible --name '^Vel Notes$' >/dev/null 2>&1; then
    echo "ok pop-out window \"Vel Notes\" visible"
  else
    echo "FAIL pop-out window \"Vel Notes\" not visible"
  fi
  import -window root "$tmp/host-e2e.png" 2>/dev/null

  # The host's close request: no page may send it, and the main window's page gets
  # the user's one from the host (empty sender) and is the one that destroys it.
  for _ in $(seq 1 30); do grep -q 'E2E notes .* close request' "$tmp/e2e.log" && break; sleep 0.1; done
  expect "pop-out refused to send the host's close request" \
    "E2E notes refused a close request: Only the host sends vel://close-requested."
  main=$(xdotool search --onlyvisible --name '^Vel$' 2>/dev/null | head -1)
  if [ -n "$main" ] && python3 "$here/close-request.py" "$main"; then
    for _ in $(seq 1 50); do grep -q 'E2E main got close-requested' "$tmp/e2e.log" && break; sleep 0.1; done
    expect "close request reached the main window's page from the host" "E2E main got close-requested from []"
    if grep -q 'E2E main got close-requested from \[[^]]' "$tmp/e2e.log"; then
      echo "FAIL a close request from a page reached the main window"
    fi
    gone=
    for _ in $(seq 1 50); do
      xdotool search --name '^Vel$' >/dev/null 2>&1 || { gone=1; break; }
      sleep 0.1
    done
    if [ -n "$gone" ]; then echo "ok the main window's page destroyed its window"; else
      echo "FAIL the main window is still there after its page destroyed it"
    fi
  else
    echo "FAIL no main window to send a close request to"
  fi
else
  echo "FAIL $e2e is missing (build the vel_e2e target)"
fi

# 5. Closing the main window with a plan (the real interface, as a user drives it):
#    a changed untitled plan is not closed without a file; Save As from the question
#    writes it and closes; after a kill the next start reopens the saved plan as it
#    was; a changed plan is saved on "Save and quit"; an unchanged one closes at once.
kill "$host" 2>/dev/null
wait "$host" 2>/dev/null
app="$tmp/app"
mkdir -p "$app/home" "$app/config" "$app/data" "$app/cache" "$app/run" "$app/plans"
chmod 700 "$app/run"
export HOME="$app/home" XDG_CONFIG_HOME="$app/config" XDG_DATA_HOME="$app/data" XDG_CACHE_HOME="$app/cache"
export XDG_RUNTIME_DIR="$app/run"
plan="$app/plans/harbor.velplan.json"

main_window() { xdotool search --onlyvisible --name '^Vel$' 2>/dev/null | head -1; }
# The visible window with this exact title, waited for up to 15 s (nothing when none).
await_window() {
  local id=
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
start_app() {
  "$bin" >>"$tmp/host.log" 2>&1 &
  host=$!
  win=
  for _ in $(seq 1 150); do
    win=$(main_window)
    [ -n "$win" ] && break
    sleep 0.1
  done
  # The frame is drawn once the splash has gone: its top bar is white where the
  # splash is teal. Then a moment for the page's listeners.
  for _ in $(seq 1 300); do
    [ -n "$win" ] || break
    px=$(import -window root -crop 1x1+400+30 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}')
    [ "$px" = "#FFFFFF" ] && break
    sleep 0.1
  done
  sleep 1
}
# The page's test driver, answering in the host's output.
export VEL_TEST_DRIVER=1
driver_log="$tmp/host.log"
# shellcheck source=test-driver.sh
. "$here/test-driver.sh"
# Manage plans, then a new plan name typed into its field.
rename_plan() {
  drive "go /manage-plans"
  drive "focus Plan name"
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Tab
  sleep 0.8
}
ask_close() { python3 "$here/close-request.py" "$win"; }
# Waits up to $1 tenths of a second for the host to end; true when it did.
ended_within() {
  for _ in $(seq 1 "$1"); do
    kill -0 "$host" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}
name_in_plan() { grep -o '"planName": *"[^"]*"' "$plan" 2>/dev/null | head -1 | sed 's/.*: *"//; s/"$//'; }

start_app
if [ -z "$win" ]; then
  echo "FAIL the interface's main window did not appear"
else
  rename_plan "Harbor Test"
  ask_close
  sleep 2
  import -window root "$tmp/exit-untitled.png" 2>/dev/null
  if ! ended_within 1 && [ -n "$(main_window)" ]; then
    echo "ok closing a changed plan with no file keeps the window and asks for one"
  else
    echo "FAIL closing a changed plan with no file ended the program"
  fi
  # "Save As…" holds the focus: the plan files open; their own "Save As…" is the
  # sixth stop after the help button.
  xdotool key Return
  sleep 1
  for _ in 1 2 3 4 5 6; do xdotool key Tab; done
  xdotool key Return
  # The desktop's save dialog has its name field focused; with no window manager it
  # is given the keyboard here.
  dialog=
  for _ in $(seq 1 50); do
    dialog=$(xdotool search --onlyvisible --class vel 2>/dev/null | grep -v "^$win\$" | tail -1)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  sleep 0.5
  xdotool windowfocus "${dialog:-$win}" 2>/dev/null
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 10 "$plan"
  xdotool key Return
  for _ in $(seq 1 50); do [ -s "$plan" ] && break; sleep 0.1; done
  if [ "$(name_in_plan)" = "Harbor Test" ]; then
    echo "ok Save As from the closing question wrote the plan file"
  else
    echo "FAIL Save As from the closing question wrote no plan file (save dialog ${dialog:-not found})"
  fi
  # Leaving the plan files now runs the exit save, and the window goes.
  xdotool windowfocus "$win" 2>/dev/null
  xdotool mousemove --window "$win" 400 300
  xdotool key Escape
  if ended_within 80; then
    echo "ok the exit save after Save As closed the program"
  else
    echo "FAIL the program is still running after the exit save"
    import -window root "$tmp/exit-after-save.png" 2>/dev/null
  fi
  if [ -e "$plan.lock" ]; then echo "FAIL the plan's lock is left behind after closing"; fi
  saved=$(md5sum <"$plan" 2>/dev/null)
fi
if [ ! -s "$plan" ]; then
  echo "FAIL no plan file to reopen: the restart and save checks did not run"
else

  # Killed while the saved plan is open: the next start opens it as it was, so
  # closing needs no question, and the file is not touched.
  start_app
  sleep 1
  kill -9 "$host" 2>/dev/null
  wait "$host" 2>/dev/null
  start_app
  import -window root "$tmp/reopened.png" 2>/dev/null
  # The reopened plan holds its file's lock (a plan set aside at start would not).
  locked=
  for _ in $(seq 1 30); do [ -e "$plan.lock" ] && locked=1 && break; sleep 0.1; done
  ask_close
  if [ -n "$locked" ] && ended_within 80 && [ -n "$saved" ] && [ "$(md5sum <"$plan")" = "$saved" ]; then
    echo "ok after a kill the next start reopened the saved plan unchanged"
  else
    echo "FAIL after a kill the saved plan did not reopen unchanged"
    import -window root "$tmp/reopen-close.png" 2>/dev/null
  fi

  # A changed plan with a file: "Save this plan before quitting?" with "Save and quit" focused.
  start_app
  # The saved plan is reopened after the frame is drawn: an edit made before it
  # arrives would be replaced by it, leaving nothing to ask about. Its lock shows
  # it has been opened; then a moment for it to reach the screens.
  for _ in $(seq 1 100); do [ -e "$plan.lock" ] && break; sleep 0.1; done
  sleep 1
  rename_plan "Harbor Two"
  ask_close
  sleep 1.5
  import -window root "$tmp/exit-changed.png" 2>/dev/null
  if ended_within 1; then
    echo "FAIL closing a changed plan ended the program without asking"
  else
    xdotool key Return
    if ended_within 80 && [ "$(name_in_plan)" = "Harbor Two" ]; then
      echo "ok \"Save and quit\" saved the changed plan into its file and closed"
    else
      echo "FAIL \"Save and quit\" did not save and close (plan name now: $(name_in_plan))"
    fi
  fi
fi
# 6. Printing the projection's sheets: with VEL_PRINT_TO_PDF the host sends the page's
#    print to that file without the dialog; the first page must carry the sheet.
kill "$host" 2>/dev/null
wait "$host" 2>/dev/null
pdf="$tmp/projection.pdf"
export VEL_PRINT_TO_PDF="$pdf"
start_app
unset VEL_PRINT_TO_PDF
if [ -z "$win" ]; then
  echo "FAIL no main window to print from"
else
  # The saved plan reopens after the frame is drawn and lands on its first screen: the
  # projection is asked for once that has happened (its lock is there).
  for _ in $(seq 1 100); do [ -e "$plan.lock" ] && break; sleep 0.1; done
  sleep 1
  drive "go /projection?tab=retirement"
  sleep 2
  drive "print"
  for _ in $(seq 1 150); do grep -q '^\[vel\] print \(finished\|failed\)' "$tmp/host.log" && break; sleep 0.1; done
  for _ in $(seq 1 30); do grep -q 'vel-test: \(ok\|failed\) print' "$tmp/host.log" && break; sleep 0.1; done
  grep -q 'vel-test: ok print' "$tmp/host.log" || echo "FAIL the page's print call was not answered: $(grep 'vel-test:' "$tmp/host.log" | tail -1)"
  if [ -s "$pdf" ] && pdftoppm -f 1 -l 1 -r 60 -png "$pdf" "$tmp/projection-page" 2>/dev/null; then
    page=$(ls "$tmp"/projection-page*.png 2>/dev/null | head -1)
    inked=$(convert "$page" -fuzz 4% -fill white -opaque white -fill black +opaque white -format '%[fx:1-mean]' info: \
      2>/dev/null || echo 0)
    pages=$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
    if awk -v t="$inked" 'BEGIN { exit !(t > 0.01) }'; then
      echo "ok printing the projection wrote a PDF whose first page is not blank ($pages pages, ink share $inked)"
    else
      echo "FAIL the printed projection's first page is blank (ink share $inked)"
    fi
    text=$(pdftotext -f 1 -l 1 "$pdf" - 2>/dev/null)
    if grep -q 'Retirement Projection' <<<"$text" && grep -q 'Withdrawal' <<<"$text" && ! grep -q 'Download CSV' <<<"$text"; then
      echo "ok the printed page carries the projection heading and first sheet, not the screen controls"
    else
      echo "FAIL the printed page lacks the projection's heading or sheet: $(head -c 200 <<<"$text")"
    fi
  else
    echo "FAIL printing the projection wrote no readable PDF ($(grep '^\[vel\] print' "$tmp/host.log" | tail -1))"
  fi
  ask_close
  ended_within 80 || true
fi
# 7. The Training Guide: a lesson started in the main window opens the guide as a
#    window of its own, painted with the lesson's first step; closing it as a user
#    does, by its frame, closes only the guide and ends the lesson in the main window
#    (the step's highlight there goes).
kill "$host" 2>/dev/null
wait "$host" 2>/dev/null
start_app
if [ -z "$win" ]; then
  echo "FAIL no main window to start a lesson from"
else
  guide_window() { xdotool search --onlyvisible --name '^Training Guide$' 2>/dev/null | head -1; }
  drive "go /what-if?startLesson=what-if-levers-basics"
  guide=$(await_window 'Training Guide')
  if [ -z "$guide" ]; then
    echo "FAIL starting a lesson opened no \"Training Guide\" window ($(grep -i 'training' "$tmp/host.log" | tail -1))"
  else
    geometry=$(xdotool getwindowgeometry "$guide" 2>/dev/null | sed -n 's/.*Geometry: //p')
    # The page needs a moment to load the lesson and draw its step.
    colours=0
    for _ in $(seq 1 15); do
      sleep 1
      import -window "$guide" "$tmp/training-guide.png" 2>/dev/null || continue
      colours=$(convert "$tmp/training-guide.png" -format %k info: 2>/dev/null || echo 0)
      [ "${colours:-0}" -gt 8 ] && break
    done
    if [ "${colours:-0}" -gt 8 ]; then
      echo "ok starting a lesson opened the \"Training Guide\" window ($geometry) and it shows the page ($colours colours)"
    else
      echo "FAIL the \"Training Guide\" window looks blank ($colours colours)"
    fi
    import -window root "$tmp/training-guide-desktop.png" 2>/dev/null
    # The guide's own measure of its first step: from asking the main window to show it
    # to the answer that it is on show (reported, not judged: it depends on the load).
    xdotool windowfocus --sync "$guide" 2>/dev/null
    drive "measures vel:training:step-ready"
    step_ready=$(grep -a -o 'vel-test: ok measures vel:training:step-ready: .*' "$tmp/host.log" | tail -1 | sed 's/.*: //')
    echo "ok the guide's first step: show-step to step-ready ${step_ready:-not measured} ms (load $(cut -d' ' -f1 /proc/loadavg))"
    # The lesson's first step marks its target in the main window. The driver's keys go
    # to the window given the focus.
    highlights() {
      xdotool windowfocus --sync "$win" 2>/dev/null
      drive "count .training-highlight"
      grep -F "vel-test: ok count .training-highlight: " "$tmp/host.log" | tail -1 | sed 's/.*: //'
    }
    lit=0
    for _ in $(seq 1 10); do
      lit=$(highlights)
      [ "${lit:-0}" -ge 1 ] && break
      sleep 1
    done
    python3 "$here/close-request.py" "$guide"
    # Under load the window can take several seconds to go.
    for _ in $(seq 1 150); do [ -z "$(guide_window)" ] && break; sleep 0.1; done
    # The main window is looked up by its title among the visible windows; while the
    # focus passes back to it the search can briefly miss it, so look a few times.
    main_stays=""
    for _ in $(seq 1 30); do
      if [ -z "$(guide_window)" ] && [ -n "$(main_window)" ] && kill -0 "$host" 2>/dev/null; then
        main_stays=yes
        break
      fi
      sleep 0.1
    done
    if [ -n "$main_stays" ]; then
      echo "ok closing the guide closed only the guide; the main window stays"
    else
      echo "FAIL closing the guide: guide $([ -n "$(guide_window)" ] && echo still open || echo gone), main $([ -n "$(main_window)" ] && echo open || echo gone), host $(kill -0 "$host" 2>/dev/null && echo running || echo gone)"
    fi
    # The guide reports "exit" as it goes; the runner then clears the step's mark.
    left=$lit
    for _ in $(seq 1 10); do
      left=$(highlights)
      [ "${left:-1}" = 0 ] && break
      sleep 1
    done
    if [ "${lit:-0}" -ge 1 ] && [ "$left" = 0 ]; then
      echo "ok closing the guide by its frame ended the lesson: the main window's step highlight went"
    else
      echo "FAIL the lesson in the main window: ${lit:-no} highlight(s) while the guide was open, ${left:-unknown} after it closed"
    fi
  fi
  ask_close
  ended_within 80 || true
fi
# 7b. The Handrail in its own window: opened from the main window, it shows the open
#     plan's household (the main window sends it), its tool button brings the
#     main window to that tool's screen, and its "Walk me through it" starts the post's
#     course: the main window opens the Training Guide beside it.
kill "$host" 2>/dev/null
wait "$host" 2>/dev/null
start_app
if [ -z "$win" ]; then
  echo "FAIL no main window to open the Handrail from"
else
  drive "go /?openHandrail=1"
  rail=$(await_window Handrail)
  if [ -z "$rail" ]; then
    echo "FAIL the Handrail opened no window of its own ($(grep -i 'handrail' "$tmp/host.log" | tail -1))"
  else
    # No window manager here: the driver's keys go to the window given the focus.
    xdotool windowfocus --sync "$rail" 2>/dev/null
    # Without the main window's household the Handrail shows its default one (a
    # couple of 63); the open plan is one person of 50.
    summary=
    for _ in $(seq 1 15); do
      drive "text handrail-summary"
      summary=$(grep -o 'vel-test: ok text handrail-summary: .*' "$tmp/host.log" | tail -1 | sed 's/.*handrail-summary: //')
      [[ "$summary" == *"· age 50 · solo"* ]] && break
      sleep 1
    done
    import -window "$rail" "$tmp/handrail.png" 2>/dev/null
    if [[ "$summary" == *"stops apply to you · age 50 · solo"* ]]; then
      echo "ok the Handrail window shows the open plan's household: $summary"
    else
      echo "FAIL the Handrail window did not take the open plan's household (summary: ${summary:-none})"
    fi
    drive "text handrail-tool"
    tool=$(grep -o 'vel-test: ok text handrail-tool: .*' "$tmp/host.log" | tail -1 | sed 's/.*handrail-tool: //')
    where=
    if [ -n "$tool" ] && drive_ok "click $tool" 3; then
      xdotool windowfocus --sync "$win" 2>/dev/null
      for _ in $(seq 1 10); do
        drive "where"
        where=$(grep -o 'vel-test: ok where .*' "$tmp/host.log" | tail -1 | sed 's/.*ok where //')
        [ "${where%%\?*}" = /assets ] && break
        sleep 0.5
      done
    fi
    if [ "${where%%\?*}" = /assets ]; then
      echo "ok the Handrail's \"$tool\" brought the main window to $where"
    else
      echo "FAIL the Handrail's tool button (${tool:-none found}) left the main window at ${where:-an unknown address}"
    fi
    # The stop shown first has no course: take the first stop on the timeline that has
    # one and a tool (whose column offers the walk-through), by its marker's name.
    # Under load the focus can come back to the main window before the driver's keys
    # arrive, so the whole step (focus, stop, button) is tried up to three times.
    walk=
    for _ in 1 2 3; do
      for _ in 1 2 3; do
        xdotool windowfocus --sync "$rail" 2>/dev/null
        drive "where"
        [[ "$(grep -a -o 'vel-test: ok where .*' "$tmp/host.log" | tail -1)" == *window=handrail* ]] && break
        sleep 1
      done
      for stop in "Catch-up contributions" "When to claim Social Security" "Working past 65" \
        "When Social Security is most of the income" "Roth or pre-tax" "Your health savings account"; do
        drive_ok "press [data-testid=\"handrail-marker\"][aria-label*=\"· $stop — \"][aria-label*=\"opens\"]" 1 && break
      done
      drive_ok "click Walk me through it" 5 && walk=1 && break
      sleep 1
    done
    if [ -n "$walk" ]; then
      course_guide=$(await_window 'Training Guide')
      if [ -n "$course_guide" ]; then
        import -window "$course_guide" "$tmp/handrail-course-guide.png" 2>/dev/null
        echo "ok the Handrail's \"Walk me through it\" started its course: the \"Training Guide\" window opened"
        python3 "$here/close-request.py" "$course_guide"
      else
        echo "FAIL the Handrail's \"Walk me through it\" opened no \"Training Guide\" ($(grep -i 'lesson\|training' "$tmp/host.log" | tail -1))"
      fi
    else
      echo "FAIL the Handrail's post has no \"Walk me through it\" ($(grep -F 'Walk me through it' "$tmp/host.log" | tail -1))"
    fi
  fi
  ask_close
  ended_within 80 || true
fi
# 7c. The Course Editor in its own window: a new course is saved into the course folder
#     and previewed in the Training Guide on the practice plan. With unsaved changes,
#     closing the editor by its frame asks first and "Cancel" keeps it; closing the main
#     window waits for the editor's answer, so "Cancel" there keeps both windows, and
#     "Discard & Close" lets both go.
# The Handrail's host may still be running (its close can be held by a question): end
# it, or its window would stay on the display beside every later section's.
kill "$host" 2>/dev/null
wait "$host" 2>/dev/null
start_app
if [ -z "$win" ]; then
  echo "FAIL no main window to open the Course Editor from"
else
  editor_window() { xdotool search --onlyvisible --name '^Course Editor$' 2>/dev/null | head -1; }
  # The count of elements the focused window's page finds for a selector.
  counted() {
    drive "count $1"
    grep -a -F "vel-test: ok count $1: " "$tmp/host.log" | tail -1 | sed 's/.*: //'
  }
  drive "go /?openCourseEditor=1"
  editor=$(await_window 'Course Editor')
  if [ -z "$editor" ]; then
    echo "FAIL ?openCourseEditor=1 opened no \"Course Editor\" window ($(grep -i 'editor' "$tmp/host.log" | tail -1))"
  else
    xdotool windowfocus --sync "$editor" 2>/dev/null
    drive_ok "click Got it" 20
    drive_ok "click + New course" 5
    drive_ok "focus Course title" 5
    xdotool type --delay 20 "Desktop check"
    drive_ok "click Create" 5
    drive_ok "click Save" 5
    saved=
    for _ in $(seq 1 20); do
      saved=$(grep -l -s '^# Desktop check' "$XDG_CONFIG_HOME"/local.velmoor.desktop/training-courses/*.md | head -1)
      [ -n "$saved" ] && break
      sleep 0.25
    done
    if [ -n "$saved" ]; then
      echo "ok the Course Editor saved the new course as training-courses/$(basename "$saved")"
    else
      echo "FAIL the Course Editor's Save wrote no course file ($(grep -a 'vel-test: .*Save' "$tmp/host.log" | tail -1))"
    fi
    drive_ok "click 🎓 Preview" 5
    preview_guide=$(await_window 'Training Guide')
    mode=
    if [ -n "$preview_guide" ]; then
      for _ in $(seq 1 10); do
        xdotool windowfocus --sync "$win" 2>/dev/null
        drive "text training-session-mode"
        mode=$(grep -a -F "vel-test: ok text training-session-mode: " "$tmp/host.log" | tail -1 | sed 's/.*mode: //')
        [ -n "$mode" ] && break
        sleep 0.5
      done
    fi
    if [ -n "$preview_guide" ] && [ "$mode" = "Practice plan data — your real plan is safely set aside." ]; then
      echo "ok Preview runs the course in the \"Training Guide\" window on the practice plan (\"$mode\")"
    else
      echo "FAIL Preview: guide window ${preview_guide:-none}, main window says \"${mode:-nothing}\""
    fi
    if [ -n "$preview_guide" ]; then
      python3 "$here/close-request.py" "$preview_guide"
      for _ in $(seq 1 100); do
        [ -z "$(xdotool search --onlyvisible --name '^Training Guide$' 2>/dev/null)" ] && break
        sleep 0.1
      done
    fi
    # A change after the save leaves the course with unsaved changes.
    xdotool windowfocus --sync "$editor" 2>/dev/null
    drive_ok "focus Step 1 instruction" 5
    xdotool type --delay 20 "Where the income lives."
    sleep 0.5
    # The new course is on screen (its first step's route field), not yet saved.
    created=$(counted "[data-testid=step-0-route]")
    asks="[role=dialog][aria-label='Discard unsaved changes?']"
    python3 "$here/close-request.py" "$editor"
    asked=0
    for _ in $(seq 1 10); do
      sleep 0.5
      asked=$(counted "$asks")
      [ "${asked:-0}" = 1 ] && break
    done
    if [ "${asked:-0}" = 1 ] && [ -n "$(editor_window)" ] && [ "${created:-0}" = 1 ]; then
      echo "ok closing the Course Editor by its frame with an unsaved course asks \"Discard unsaved changes?\" and the window stays"
    else
      echo "FAIL closing the Course Editor by its frame: new course shown ${created:-unknown}, question shown ${asked:-unknown} time(s), window $([ -n "$(editor_window)" ] && echo stays || echo gone)"
    fi
    drive_ok "click Cancel" 3
    # The main window's close: the editor is asked and answers; Cancel keeps everything.
    ask_close
    asked=0
    for _ in $(seq 1 20); do
      sleep 0.5
      xdotool windowfocus --sync "$editor" 2>/dev/null
      asked=$(counted "$asks")
      [ "${asked:-0}" = 1 ] && break
    done
    drive_ok "click Cancel" 3
    # Past the main window's own wait for an answer that never came (8 s).
    sleep 9
    if [ "${asked:-0}" = 1 ] && [ -n "$(main_window)" ] && [ -n "$(editor_window)" ] && kill -0 "$host" 2>/dev/null; then
      echo "ok closing the main window asks the Course Editor first, and its \"Cancel\" keeps both windows open"
    else
      echo "FAIL closing the main window with the editor open: question shown ${asked:-unknown} time(s), main $([ -n "$(main_window)" ] && echo open || echo gone), editor $([ -n "$(editor_window)" ] && echo open || echo gone)"
    fi
    ask_close
    for _ in $(seq 1 20); do
      sleep 0.5
      xdotool windowfocus --sync "$editor" 2>/dev/null
      [ "$(counted "$asks")" = 1 ] && break
    done
    drive_ok "click Discard & Close" 3
    if ended_within 150; then
      echo "ok the Course Editor's \"Discard & Close\" answers the main window, and both windows close"
    else
      echo "FAIL after \"Discard & Close\" in the Course Editor the program is still running (main $([ -n "$(main_window)" ] && echo open || echo gone), editor $([ -n "$(editor_window)" ] && echo open || echo gone))"
    fi
  fi
  ask_close
  ended_within 80 || true
fi
# The practice CRM screen against a stand-in server on 127.0.0.1: "Test and connect"
# reaches it through the host's relay and stores the token owner-only; the token can be
# forgotten; a closed port gives the relay's sentence and stores nothing.
kill "$host" 2>/dev/null
wait "$host" 2>/dev/null
start_app
if [ -z "$win" ]; then
  echo "FAIL no main window for the practice CRM screen"
else
  python3 "$here/crm-standin.py" "$tmp/crm-port" "$tmp/crm-requests.log" &
  crm=$!
  for _ in $(seq 1 50); do [ -s "$tmp/crm-port" ] && break; sleep 0.1; done
  port=$(cat "$tmp/crm-port" 2>/dev/null)
  cred="$XDG_CONFIG_HOME/local.velmoor.desktop/crm-credentials/velcrm.json"
  connect_crm() {
    drive "go /agency-practice-crm"
    sleep 1
    drive "focus CRM address"
    xdotool key ctrl+a
    xdotool type --delay 10 "$1"
    drive "focus Practice sync token"
    xdotool type --delay 10 "sync-e2e-token"
    drive "click Test and connect"
  }
  connect_crm "http://127.0.0.1:$port"
  for _ in $(seq 1 50); do [ -s "$cred" ] && break; sleep 0.1; done
  mode=$(stat -c %a "$cred" 2>/dev/null)
  if [ "$mode" = "600" ] && grep -q '"verifiedAs": "Harbor Practice"' "$cred" &&
    grep -q '^GET /v1/vel/connection Bearer sync-e2e-token$' "$tmp/crm-requests.log" 2>/dev/null; then
    echo "ok the practice CRM screen connected through the relay and stored the token owner-only"
  else
    echo "FAIL the practice CRM connection: credential mode ${mode:-none}, requests: $(tr '\n' ';' <"$tmp/crm-requests.log" 2>/dev/null)"
  fi
  import -window root "$tmp/practice-crm.png" 2>/dev/null
  drive "click Forget this token"
  for _ in $(seq 1 30); do [ -e "$cred" ] || break; sleep 0.1; done
  [ -e "$cred" ] && echo "FAIL \"Forget this token\" left the credential file" ||
    echo "ok \"Forget this token\" removed the credential file"
  kill "$crm" 2>/dev/null
  wait "$crm" 2>/dev/null
  connect_crm "http://127.0.0.1:$port"
  sleep 1
  drive "text crm-failure"
  line=$(grep 'vel-test: ok text crm-failure' "$tmp/host.log" | tail -1)
  if [[ "$line" == *"Could not reach the CRM at http://127.0.0.1:$port"* ]] && [ ! -e "$cred" ]; then
    echo "ok a closed port shows the relay's sentence and stores nothing"
  else
    echo "FAIL a closed port: ${line:-no failure line} $([ -e "$cred" ] && echo '(a credential was stored)')"
  fi
  ask_close
  ended_within 80 || true
fi
# 8. Start over (Firm & Practice): the window closes at once, the autosaved working copy
#    is gone, and the next start does not bring back the plan that was open.
kill "$host" 2>/dev/null
wait "$host" 2>/dev/null
fresh="$tmp/startover"
mkdir -p "$fresh/home" "$fresh/config" "$fresh/data" "$fresh/cache" "$fresh/run"
chmod 700 "$fresh/run"
export HOME="$fresh/home" XDG_CONFIG_HOME="$fresh/config" XDG_DATA_HOME="$fresh/data" XDG_CACHE_HOME="$fresh/cache"
export XDG_RUNTIME_DIR="$fresh/run"
working_copy() { find "$fresh/config" "$fresh/data" -name working.velplan.json 2>/dev/null | head -1; }
start_app
if [ -z "$win" ]; then
  echo "FAIL no main window to start over from"
else
  rename_plan "Start Over Test"
  copy=
  for _ in $(seq 1 100); do
    copy=$(working_copy)
    [ -n "$copy" ] && grep -q 'Start Over Test' "$copy" && break
    sleep 0.1
  done
  drive "go /agency-setup"
  sleep 1
  drive "click Start this install over"
  # The question's first button (Cancel) holds the focus; its "Yes, start over" is next.
  xdotool key Tab
  xdotool key Return
  if ended_within 100 || [ -z "$(main_window)" ]; then
    if [ -n "$copy" ] && [ ! -e "$copy" ]; then
      echo "ok start over closed the window and deleted the autosaved working copy"
    else
      echo "FAIL start over closed the window but the working copy is ${copy:-never written}"
    fi
  else
    echo "FAIL start over left the window open: $(grep 'vel-test:' "$tmp/host.log" | tail -2 | tr '\n' ' ')"
    import -window root "$tmp/start-over.png" 2>/dev/null
  fi
  kill "$host" 2>/dev/null
  wait "$host" 2>/dev/null
  start_app
  # The page writes its working copy two seconds after it has a plan.
  sleep 3
  copy=$(working_copy)
  if [ -n "$win" ] && { [ -z "$copy" ] || ! grep -q 'Start Over Test' "$copy"; }; then
    echo "ok the start after start over did not restore the plan that was open"
  else
    echo "FAIL the start after start over restored the plan that was open (or showed no window)"
  fi
  import -window root "$tmp/after-start-over.png" 2>/dev/null
  # The install forgot its practice folder, so the first-start question is back: "Create
  # this folder" makes Vel_Clients in the home folder (the host makes it, since the page
  # may not reach the home folder) and the demo practice is written into it.
  started=$(now)
  drive "click Create this folder"
  for _ in $(seq 1 150); do [ -d "$HOME/Vel_Clients/_Vel/training" ] && break; sleep 0.1; done
  import -window root "$tmp/created-folder.png" 2>/dev/null
  if [ -d "$HOME/Vel_Clients/_Vel/training" ] && [ ! -L "$HOME/Vel_Clients" ]; then
    echo "ok Create this folder made Vel_Clients in the home folder and wrote the demo practice ($(elapsed "$started") s)"
  else
    echo "FAIL Create this folder made no practice folder: $(grep 'vel-test: .*Create this folder' "$tmp/host.log" | tail -1)"
  fi
  ask_close
  ended_within 80 || true
fi
# 9. The practice folder, as an adviser meets it on a first start whose home already
#    holds a practice folder (written by practice-fixture.mjs: the Lee household, and a
#    client folder that is a link out of it). The first-start question is answered by
#    choosing that folder; the Client Catalog opens Lee's plan; then, on that plan, the
#    claim-age check, the Roth room's intake filed into client.json, Firm & Practice, a
#    brochure captured, saved and printed, and the client illustration printed.
kill "$host" 2>/dev/null
wait "$host" 2>/dev/null
prac="$tmp/practice"
mkdir -p "$prac/home" "$prac/config" "$prac/data" "$prac/cache" "$prac/run"
chmod 700 "$prac/run"
export HOME="$prac/home" XDG_CONFIG_HOME="$prac/config" XDG_DATA_HOME="$prac/data" XDG_CACHE_HOME="$prac/cache"
export XDG_RUNTIME_DIR="$prac/run"
clients="$prac/home/Vel_Clients"
lee="$clients/Lee"
# Each check's own time goes at the end of its line.
took() { echo "$(elapsed "$1") s"; }
# The last answer of the page's driver to a command (the text after "vel-test: ").
answer_of() { grep -F "vel-test: " "$tmp/host.log" | grep -F "$1" | tail -1 | sed 's/.*vel-test: //'; }
# The text of the element with that test id, as the page answers it; empty when none.
text_of() {
  drive "text $1"
  grep -F "vel-test: ok text $1: " "$tmp/host.log" | tail -1 | sed "s/.*vel-test: ok text $1: //"
}
# The count of elements matching a selector, as the page answers it.
count_of() {
  drive "count $1"
  grep -F "vel-test: ok count $1: " "$tmp/host.log" | tail -1 | sed 's/.*: //'
}
prints_done() { grep -c '^\[vel\] print finished' "$tmp/host.log"; }
# ink_share PDF PAGE-IMAGE-STEM: the share of not-white pixels on the first page.
ink_share() {
  rm -f "$2.png"
  pdftoppm -f 1 -l 1 -r 60 -png -singlefile "$1" "$2" 2>/dev/null || { echo 0; return; }
  convert "$2.png" -fuzz 4% -fill white -opaque white -fill black +opaque white \
    -format '%[fx:1-mean]' info: 2>/dev/null || echo 0
}
inked() { awk -v t="$1" 'BEGIN { exit !(t > 0.01) }'; }
# A colourful window: the screenshot has more than $2 colours.
colourful() { [ "$(convert "$1" -format %k info: 2>/dev/null || echo 0)" -gt "$2" ]; }

if ! node "$here/practice-fixture.mjs" "$clients" "$prac/outside" >"$tmp/practice-fixture.log" 2>&1; then
  echo "FAIL the practice folder's fixture could not be written: $(tail -1 "$tmp/practice-fixture.log")"
fi
outside_record=$(cat "$prac/outside/client.json" 2>/dev/null)
# The first-start question dims the whole window, so start_app's white top bar never
# comes: the page's own word that its frame is drawn is waited for instead.
frames=$(grep -c 'vel-test: frame drawn at' "$tmp/host.log")
started=$(now)
VEL_PRINT_TO_PDF="$prac/print.pdf" "$bin" >>"$tmp/host.log" 2>&1 &
host=$!
win=
for _ in $(seq 1 150); do
  win=$(main_window)
  [ -n "$win" ] && break
  sleep 0.1
done
for _ in $(seq 1 200); do
  [ -n "$win" ] || break
  [ "$(grep -c 'vel-test: frame drawn at' "$tmp/host.log")" -gt "$frames" ] && break
  sleep 0.1
done
sleep 1
opened=
if [ -z "$win" ]; then
  echo "FAIL no main window for the practice folder's checks"
else
  import -window root "$tmp/practice-gate.png" 2>/dev/null
  # The question is over every screen until answered: the folder in the home is chosen
  # in the desktop's folder dialog (its name typed, as step 5 types a file's), checked,
  # made the practice folder, and the demo practice is written into it.
  if drive_ok "click Choose a folder…" 20; then
    # On a loaded machine the desktop's folder dialog can take several seconds to map;
    # typing before it has would type the folder's name into the main window.
    dialog=
    for _ in $(seq 1 300); do
      dialog=$(xdotool search --onlyvisible --class vel 2>/dev/null | grep -v "^$win\$" | tail -1)
      [ -n "$dialog" ] && break
      sleep 0.1
    done
    [ -n "$dialog" ] || echo "note: no folder dialog appeared within 30 s"
    sleep 1
    dialog_open() { [ -n "$dialog" ] && xdotool search --onlyvisible --class vel 2>/dev/null | grep -qx "$dialog"; }
    # Waits up to $1 tenths of a second for the dialog to close; true when it has.
    dialog_closed_within() {
      for _ in $(seq 1 "$1"); do
        dialog_open || return 0
        sleep 0.1
      done
      return 1
    }
    # The folder's name goes into the location field. The field completes names as
    # they are typed, and on a loaded machine a late completion can turn Return into
    # "go into this folder" rather than "choose it": then Return again chooses the
    # folder now shown, and failing that the name is typed once more.
    for try in 1 2 3; do
      xdotool windowfocus --sync "${dialog:-$win}" 2>/dev/null
      sleep 0.3
      xdotool key ctrl+l
      sleep 0.2
      xdotool key ctrl+a
      xdotool type --delay 10 "$clients"
      sleep 0.8
      xdotool key Delete
      xdotool key Return
      dialog_closed_within 100 && break
      import -window root "$tmp/folder-dialog-$try.png" 2>/dev/null
      dialog_open && xdotool key Return
      dialog_closed_within 30 && break
      echo "note: the folder dialog was still open after try $try"
    done
    sleep 1
    xdotool windowfocus "$win" 2>/dev/null
    drive_ok "click Use this folder" 20
    for _ in $(seq 1 300); do
      px=$(import -window root -crop 1x1+400+30 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}')
      [ "$px" = "#FFFFFF" ] && break
      sleep 0.1
    done
  fi
  demo=$(find "$clients/_Vel" -name client.json 2>/dev/null | wc -l)
  if [ "$px" = "#FFFFFF" ] && [ "$demo" -gt 0 ]; then
    echo "ok the first-start question took the folder chosen in the desktop's dialog: in use, $demo example clients written ($(took "$started"))"
  else
    echo "FAIL the first-start question was not answered (example clients: $demo; $(answer_of 'this folder'))"
  fi
  started=$(now)
  drive "go /agency-catalog"
  # The catalog reads the folder first; the Lee household's row is its only client with
  # a plan, offered as "Prepare meeting" (or "Open" in a build without the meeting room).
  drive_ok "click Prepare meeting" 30 || { drive_ok "click Open" 3 && drive_ok "click Open this client" 5; }
  for _ in $(seq 1 100); do [ -e "$lee/Lee.velplan.json.lock" ] && opened=1 && break; sleep 0.1; done
  sleep 1
  import -window root "$tmp/practice-catalog.png" 2>/dev/null
  if [ -n "$opened" ]; then
    echo "ok the Client Catalog opened the Lee household's plan from the practice folder ($(took "$started"))"
  else
    echo "FAIL the Client Catalog did not open the Lee household's plan ($(answer_of 'Open'))"
  fi
fi

if [ -n "$opened" ]; then
  # The claim-age check: every one of the 9,409 pairs projected on the check's pool of
  # workers in the page, through to its recommendation.
  drive "go /ss-claim-search"
  started=$(now)
  drive_ok "click Check all 9,409 pairs" 10
  found=
  for _ in $(seq 1 90); do
    sleep 2
    shown=$(text_of claim-check-recommendation)
    [ -n "$shown" ] && found=1 && break
  done
  status=$(text_of claim-check-status)
  import -window root "$tmp/claim-check.png" 2>/dev/null
  if [ -n "$found" ] && [[ "$status" == 9,409* ]]; then
    echo "ok the claim-age check ran all 9,409 pairs in the window ($(took "$started")): ${shown:0:160}"
  else
    echo "FAIL the claim-age check did not finish in the window (status: ${status:-none}; $(grep 'vel-test: failed' "$tmp/host.log" | tail -1))"
  fi

  # The Roth room's "Client priorities": three answers chosen, one set back to "Not asked
  # yet", filed into Lee's client.json beside the keys it already held.
  started=$(now)
  drive "go /roth-conversion"
  drive_ok "click Edit" 20
  chosen=0
  for pick in "What are they trying to do with conversions? = Lower lifetime tax" \
    "A bigger tax bill in a conversion year — = No" \
    "Where would the tax on a conversion be paid from? = Cash on hand" \
    "Where would the tax on a conversion be paid from? = Not asked yet"; do
    drive_ok "choose $pick" 3 && chosen=$((chosen + 1))
  done
  before=$(md5sum <"$lee/client.json")
  drive_ok "click File with the client" 3
  for _ in $(seq 1 50); do [ "$(md5sum <"$lee/client.json")" != "$before" ] && break; sleep 0.1; done
  sleep 0.5
  filed=$(text_of intake-filed-at)
  import -window root "$tmp/practice-intake.png" 2>/dev/null
  record=$(python3 - "$lee/client.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
print("ok" if r.get("rothAnswers") == {"aim": "lower-lifetime-tax", "bracketComfort": "no", "payTaxFrom": None}
      and r.get("assetLocationAnswers") == {"willingToReposition": "no"}
      and (r.get("id"), r.get("displayName")) == ("velc_lee", "Lee household") else json.dumps(r)[:300])
PY
)
  if [ "$chosen" -eq 4 ] && [ "$record" = "ok" ] && [[ "$filed" == Filed\ at* ]]; then
    echo "ok the Roth room's client priorities were filed into the client's client.json, its other keys kept ($(took "$started"))"
  else
    echo "FAIL filing the client priorities: $chosen of 4 answers chosen, screen \"${filed:-no filed line}\", client.json: $record ($(answer_of choose))"
  fi

  # Firm & Practice: the screen and its cards drawn in the window, and a house-view
  # choice saved into the practice folder's firm.json.
  started=$(now)
  firm="$clients/_Vel/firm/firm.json"
  drive "go /agency-setup"
  cards=0
  for card in "Where your client plans live" "Tools offered on a client page" "Long-term care rate cards" \
    "What clients see" "Your house view" "What monitoring watches, and what it will watch later"; do
    drive_ok "focus $card" 10 && cards=$((cards + 1))
  done
  drive_ok "click Long-term care rate cards"
  sleep 0.5
  import -window root "$tmp/firm-practice-cards.png" 2>/dev/null
  drive_ok "click Your house view"
  drive_ok "choose Detail level = Simple" 5
  for _ in $(seq 1 50); do grep -q '"detailLevel": *"simple"' "$firm" 2>/dev/null && break; sleep 0.1; done
  sleep 0.5
  import -window root "$tmp/firm-practice.png" 2>/dev/null
  if [ "$cards" -eq 6 ] && colourful "$tmp/firm-practice.png" 8 && grep -q '"detailLevel": *"simple"' "$firm" 2>/dev/null; then
    echo "ok Firm & Practice drew its six cards in the window and saved the house view into firm.json ($(took "$started"))"
  else
    echo "FAIL Firm & Practice: $cards of 6 cards reached, firm.json: $(head -c 200 "$firm" 2>/dev/null || echo none)"
  fi

  # The brochure of Lee's plan: generated into the viewer, which files it in the client's
  # snapshot; saved through the desktop's save dialog; printed through print_webview.
  started=$(now)
  drive "go /print?mode=brochure"
  drive_ok "click 🖨 Generate Report" 20
  pages=
  for _ in $(seq 1 120); do
    pages=$(text_of page-count)
    [ -n "$pages" ] && break
    sleep 0.5
  done
  manifest=
  for _ in $(seq 1 100); do
    manifest=$(find "$lee/snapshots" -name manifest.json 2>/dev/null | head -1)
    [ -n "$manifest" ] && grep -q '"sha256"' "$manifest" && break
    sleep 0.1
  done
  sleep 1
  import -window root "$tmp/brochure-viewer.png" 2>/dev/null
  captured=$(python3 - "$manifest" <<'PY'
import hashlib, json, os, sys
try:
    m = json.load(open(sys.argv[1]))
    docs = m["documents"]
    folder = os.path.dirname(sys.argv[1])
    same = [d for d in docs if hashlib.sha256(open(os.path.join(folder, d["fileName"]), "rb").read()).hexdigest() == d["sha256"]]
    plan = hashlib.sha256(open(os.path.join(folder, "plan.velplan.json"), "rb").read()).hexdigest() == m["planSha256"]
    print(f"ok {docs[0]['fileName']}" if docs and len(same) == len(docs) and plan else f"mismatch {json.dumps(m)[:200]}")
except Exception as e:
    print(f"unreadable: {e}")
PY
)
  if [ -n "$pages" ] && [[ "$captured" == ok* ]]; then
    echo "ok the brochure opened in the viewer ($pages) and ${captured#ok } landed in the client's snapshot with a matching SHA-256 ($(took "$started"))"
  else
    echo "FAIL the brochure in the viewer: ${pages:-no pages shown}; snapshot: ${captured:-none} ($(answer_of 'Generate Report'))"
  fi
  doc="$(dirname "$manifest")/${captured#ok }"

  started=$(now)
  saved="$prac/home/Lee-brochure.pdf"
  drive_ok "click 💾 Save Report" 3
  dialog=
  for _ in $(seq 1 50); do
    dialog=$(xdotool search --onlyvisible --class vel 2>/dev/null | grep -v "^$win\$" | tail -1)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  sleep 0.5
  xdotool windowfocus "${dialog:-$win}" 2>/dev/null
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 10 "$saved"
  sleep 0.3
  xdotool key Delete
  xdotool key Return
  for _ in $(seq 1 50); do [ -s "$saved" ] && break; sleep 0.1; done
  xdotool windowfocus "$win" 2>/dev/null
  if [ -s "$saved" ] && [ "$(md5sum <"$saved")" = "$(md5sum <"$doc" 2>/dev/null)" ] &&
    [ "$(pdfinfo "$saved" 2>/dev/null | sed -n 's/^Pages: *//p') pages" = "$pages" ]; then
    echo "ok \"Save Report\" wrote the brochure through the save dialog, the same bytes as the snapshot's copy ($(took "$started"))"
  else
    echo "FAIL \"Save Report\" wrote no brochure matching the viewer's (dialog ${dialog:-not found}; $(ls -l "$saved" 2>&1))"
  fi

  started=$(now)
  before=$(prints_done)
  drive_ok "click 🖨 Print" 3
  for _ in $(seq 1 300); do [ "$(prints_done)" -gt "$before" ] && break; sleep 0.1; done
  sleep 1
  printed=$(pdfinfo "$prac/print.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  ink=$(ink_share "$prac/print.pdf" "$tmp/brochure-print")
  left=$(count_of ".vel-print-sheets, style[data-pdf-print]")
  if [ "$(prints_done)" -gt "$before" ] && [ "$printed pages" = "$pages" ] && inked "$ink" && [ "$left" = 0 ]; then
    echo "ok the viewer printed the brochure through print_webview: $printed pages, first page inked ($ink), no print sheets left ($(took "$started"))"
  else
    echo "FAIL printing the brochure: ${printed:-no} pages printed of ${pages:-?}, ink $ink, print sheets left: ${left:-?} ($(grep '^\[vel\] print' "$tmp/host.log" | tail -1))"
  fi

  # The client illustration, printed through print_webview: its first page carries the sheet.
  started=$(now)
  drive "go /agency/illustration"
  before=$(prints_done)
  drive_ok "click Print or save PDF" 20
  for _ in $(seq 1 300); do [ "$(prints_done)" -gt "$before" ] && break; sleep 0.1; done
  sleep 1
  import -window root "$tmp/illustration.png" 2>/dev/null
  ink=$(ink_share "$prac/print.pdf" "$tmp/illustration-print")
  text=$(pdftotext -f 1 -l 1 "$prac/print.pdf" - 2>/dev/null)
  if [ "$(prints_done)" -gt "$before" ] && inked "$ink" && grep -q 'Lee' <<<"$text" && ! grep -q 'Print or save PDF' <<<"$text"; then
    echo "ok the client illustration printed through print_webview, first page inked ($ink) with the household's sheet ($(took "$started"))"
  else
    echo "FAIL printing the client illustration: ink $ink, first page: $(head -c 160 <<<"$text" | tr '\n' ' ') ($(answer_of 'Print or save PDF'))"
  fi

  # The viewer's page count as the page answers it now: an earlier viewer's answer in the
  # log is not taken for this one's.
  page_count_now() {
    local n
    n=$(grep -cF 'vel-test: ' "$tmp/host.log")
    drive "text page-count"
    for _ in $(seq 1 10); do
      [ "$(grep -cF 'vel-test: ' "$tmp/host.log")" -gt "$n" ] && break
      sleep 0.2
    done
    grep -F 'vel-test: ' "$tmp/host.log" | tail -n +"$((n + 1))" | grep -F 'text page-count' | tail -1 |
      sed -n 's/.*vel-test: ok text page-count: //p'
  }

  # The meeting packet of Lee's household: prepared on the client record (the plan's
  # Monte Carlo run first), opened in the report viewer, filed in the client's snapshot
  # with a matching SHA-256, and printed through print_webview with the household's name.
  started=$(now)
  drive "go /agency-client?dir=$lee"
  drive_ok "click Prepare meeting packet" 30
  packet_pages=
  # The packet waits for the plan's Monte Carlo run, then the viewer counts its pages.
  for _ in $(seq 1 120); do
    packet_pages=$(page_count_now)
    [ -n "$packet_pages" ] && break
    sleep 1
  done
  packet=
  for _ in $(seq 1 100); do
    packet=$(find "$lee/snapshots" -name manifest.json -exec grep -l 'meeting-packet' {} + 2>/dev/null | head -1)
    [ -n "$packet" ] && break
    sleep 0.1
  done
  sleep 1
  import -window root "$tmp/meeting-packet-viewer.png" 2>/dev/null
  filed=$(python3 - "$packet" <<'PY'
import hashlib, json, os, sys
try:
    m = json.load(open(sys.argv[1]))
    folder = os.path.dirname(sys.argv[1])
    docs = [d for d in m["documents"] if "meeting-packet" in d["fileName"]]
    same = [d for d in docs if hashlib.sha256(open(os.path.join(folder, d["fileName"]), "rb").read()).hexdigest() == d["sha256"]]
    print(f"ok {docs[0]['fileName']}" if docs and len(same) == len(docs) else f"mismatch {json.dumps(m)[:200]}")
except Exception as e:
    print(f"unreadable: {e}")
PY
)
  before=$(prints_done)
  [ -n "$packet_pages" ] && drive_ok "click 🖨 Print" 3
  for _ in $(seq 1 300); do [ "$(prints_done)" -gt "$before" ] && break; sleep 0.1; done
  sleep 1
  printed=$(pdfinfo "$prac/print.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  ink=$(ink_share "$prac/print.pdf" "$tmp/meeting-packet-print")
  # The viewer prints its pages as pictures, so the words are read from the filed copy.
  text=$(pdftotext -f 1 -l 1 "$(dirname "$packet")/${filed#ok }" - 2>/dev/null)
  if [ -n "$packet_pages" ] && [[ "$filed" == ok* ]] && [ "$(prints_done)" -gt "$before" ] &&
    [ "$printed" = "${packet_pages%% *}" ] && inked "$ink" && grep -q 'Meeting Packet' <<<"$text" &&
    grep -q 'Lee' <<<"$text"; then
    echo "ok the meeting packet opened in the desktop's report viewer ($packet_pages), ${filed#ok } with the household's name landed in the client's snapshot, and it printed inked ($ink) ($(took "$started"))"
  else
    echo "FAIL the meeting packet in the desktop viewer: ${packet_pages:-no pages shown}; snapshot: ${filed:-none}; printed ${printed:-no} pages, ink $ink; filed text: $(head -c 120 <<<"$text" | tr '\n' ' ') ($(answer_of 'Prepare meeting packet'))"
  fi

  # The spending policy's PDF: the living-standard rescale of Lee's Discretionary lines,
  # previewed as a PDF in the report viewer and printed through print_webview.
  started=$(now)
  drive "go /living-standard"
  figure=
  for _ in $(seq 1 120); do
    figure=$(text_of living-standard-figure)
    [ -n "$figure" ] && break
    sleep 0.5
  done
  monthly=$(grep -o '^\$[0-9,]*/mo' <<<"$figure")
  drive_ok "click Budget alignment" 10
  rescale_pages=
  if [ -n "$monthly" ] && drive_ok "click Rescale Discretionary lines to $monthly…" 10 && drive_ok "click Preview as PDF" 10; then
    for _ in $(seq 1 120); do
      rescale_pages=$(page_count_now)
      [ -n "$rescale_pages" ] && break
      sleep 0.5
    done
  fi
  sleep 1
  import -window root "$tmp/rescale-viewer.png" 2>/dev/null
  before=$(prints_done)
  [ -n "$rescale_pages" ] && drive_ok "click 🖨 Print" 3
  for _ in $(seq 1 300); do [ "$(prints_done)" -gt "$before" ] && break; sleep 0.1; done
  sleep 1
  printed=$(pdfinfo "$prac/print.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  ink=$(ink_share "$prac/print.pdf" "$tmp/rescale-print")
  # The viewer files it with today's snapshot too; its words are read from that copy.
  preview=$(find "$lee/snapshots" -name 'budget-rescale-preview*.pdf' 2>/dev/null | head -1)
  text=$(pdftotext -f 1 -l 1 "$preview" - 2>/dev/null)
  if [ -n "$rescale_pages" ] && [ "$(prints_done)" -gt "$before" ] && [ "$printed" = "${rescale_pages%% *}" ] &&
    inked "$ink" && grep -q 'Budget Rescale Preview' <<<"$text" && grep -q 'Lines that change' <<<"$text"; then
    echo "ok the budget rescale preview opened as a PDF in the desktop's report viewer ($rescale_pages) with its table of changed lines, and printed inked ($ink) ($(took "$started"))"
  else
    echo "FAIL the budget rescale PDF in the desktop app: figure \"${figure:-none}\", ${rescale_pages:-no pages shown}, printed ${printed:-no} pages, ink $ink, filed copy ${preview:-none}: $(head -c 120 <<<"$text" | tr '\n' ' ') ($(answer_of 'Rescale Discretionary'))"
  fi

  # The same plan opened through the client folder that is a link out of the practice
  # folder (from the plan files' "Open…"): the Roth room reads it, and files nothing.
  started=$(now)
  drive "go /manage-plans"
  drive_ok "click Open…" 10
  dialog=
  for _ in $(seq 1 50); do
    dialog=$(xdotool search --onlyvisible --class vel 2>/dev/null | grep -v "^$win\$" | tail -1)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  sleep 0.5
  xdotool windowfocus "${dialog:-$win}" 2>/dev/null
  sleep 0.3
  xdotool key ctrl+l
  xdotool type --delay 10 "$clients/Linked/Lee.velplan.json"
  sleep 0.5
  xdotool key Delete
  xdotool key Return
  linked=
  for _ in $(seq 1 100); do [ -e "$prac/outside/Lee.velplan.json.lock" ] && linked=1 && break; sleep 0.1; done
  xdotool windowfocus "$win" 2>/dev/null
  sleep 1
  drive "go /roth-conversion"
  drive_ok "click Edit" 20
  answers=$(grep -c 'vel-test: .*File with the client' "$tmp/host.log")
  drive "click File with the client"
  for _ in $(seq 1 20); do
    [ "$(grep -c 'vel-test: .*File with the client' "$tmp/host.log")" -gt "$answers" ] && break
    sleep 0.1
  done
  refused=$(answer_of "File with the client")
  import -window root "$tmp/practice-linked.png" 2>/dev/null
  if [ -n "$linked" ] && [ "$refused" = 'failed click: "File with the client" is disabled' ]; then
    echo "ok a plan opened through a client folder linked out of the practice folder files nothing ($(took "$started"))"
  else
    echo "FAIL a plan opened through a linked client folder: $([ -n "$linked" ] && echo opened || echo 'not opened'), filing: ${refused:-no answer}"
  fi
fi
if [ -n "$win" ]; then
  # The linked client folder was neither listed nor written.
  if [ "$(cat "$prac/outside/client.json" 2>/dev/null)" = "$outside_record" ] && [ ! -e "$prac/outside/snapshots" ]; then
    echo "ok the client folder linked out of the practice folder was left untouched"
  else
    echo "FAIL the client folder linked out of the practice folder was written to"
  fi
  ask_close
  ended_within 80 || true
fi
# The host has usually ended by now.
kill "$host" 2>/dev/null || true
