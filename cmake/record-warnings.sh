#!/bin/sh
# Compiler launcher: runs one compile command unchanged and keeps the warnings it
# printed in <object>.warnings beside the object file (removed again when the
# object next compiles cleanly). scripts/lint.sh fails while any such file exists,
# so a warning cannot scroll past unseen, even after an incremental build.
out=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
[ -n "$out" ] || exec "$@"
"$@" 2>"$out.stderr"
status=$?
cat "$out.stderr" >&2
if [ "$status" -eq 0 ] && grep -q "warning:" "$out.stderr"; then
  mv "$out.stderr" "$out.warnings"
else
  rm -f "$out.stderr" "$out.warnings"
fi
exit "$status"
