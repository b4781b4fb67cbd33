#!/usr/bin/env bash
# Every test after `make build`, run by `make test` (and so by CI).
#
# The sanitizer build compiles the whole core a third time and clang-tidy parses it a
# fourth: both keep every core busy for many minutes. The browser and desktop checks
# mostly wait on Chromium and the window, so those two CPU-bound stages run beside
# them at the lowest priority, where they take only the time the checks leave idle.
# Their output is kept and printed, whole, once the checks in front have finished.
#
# Every stage runs even when one before it failed; the run fails if any did.
set -uo pipefail
cd "$(dirname "$0")/.."
MAKE=${MAKE:-make}
LOGS=build/test-logs
rm -rf "$LOGS" && mkdir -p "$LOGS"

# In the background, lowest priority: the sanitizer build and tests, then lint.
# Each stage's wall time, in seconds, goes to $LOGS/<stage>.seconds for the summary.
(
  start=$SECONDS
  nice -n 19 "$MAKE" --no-print-directory test-sanitize >"$LOGS/sanitize.log" 2>&1
  echo $? >"$LOGS/sanitize.rc"
  echo $((SECONDS - start)) >"$LOGS/sanitize.seconds"
  start=$SECONDS
  nice -n 19 "$MAKE" --no-print-directory lint >"$LOGS/lint.log" 2>&1
  echo $? >"$LOGS/lint.rc"
  echo $((SECONDS - start)) >"$LOGS/lint.seconds"
) &
behind=$!

failed=()
for stage in test-native test-ui test-browser test-host; do
  echo "== make $stage"
  start=$SECONDS
  "$MAKE" --no-print-directory "$stage" 2>&1 | tee "$LOGS/$stage.log"
  [ "${PIPESTATUS[0]}" = 0 ] || failed+=("$stage")
  echo $((SECONDS - start)) >"$LOGS/$stage.seconds"
done
front=$SECONDS

echo "== waiting for the sanitizer tests and lint, which ran alongside"
wait "$behind"
for stage in sanitize lint; do
  echo "== $stage (ran alongside; its output follows)"
  cat "$LOGS/$stage.log"
  [ "$(cat "$LOGS/$stage.rc" 2>/dev/null)" = 0 ] || failed+=("$stage")
done

# How long each stage took, for a CI log that shows where the time goes. The sanitizer
# tests and lint ran beside the stages in front; "after" is how long they ran on alone.
echo "== stage times (wall, minutes:seconds)"
for stage in test-native test-ui test-browser test-host sanitize lint; do
  s=$(cat "$LOGS/$stage.seconds" 2>/dev/null || echo 0)
  printf '  %-13s %3d:%02d\n' "$stage" $((s / 60)) $((s % 60))
done
s=$((SECONDS - front))
printf '  %-13s %3d:%02d\n' "after" $((s / 60)) $((s % 60))

if ((${#failed[@]})); then
  # The failing lines again, last, where a shortened log still shows them.
  echo "== what failed"
  for stage in "${failed[@]}"; do
    log="$LOGS/$stage.log"
    [ -f "$log" ] || log="$LOGS/${stage#test-}.log"
    echo "-- $stage"
    grep -E '^(FAIL|not ok)|\(Failed\)|[0-9]+ tests? failed|✗|error:|Error:' "$log" | tail -40
  done
  echo "make test: failed: ${failed[*]}"
  exit 1
fi
echo "make test: every stage passed"
