#!/usr/bin/env bash
# Builds Pelmora and runs the whole test suite twice: a plain build and one
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/setup.sh"
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"
for kind in plain sanitize; do
  dir="$here/build/test-$kind"
  san=OFF; [ "$kind" = sanitize ] && san=ON
  echo "== $kind build =="
  cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=$san >/dev/null
  cmake --build "$dir" -j"$jobs"
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600
done
