#!/usr/bin/env bash
# Builds Pelmora and runs the whole test suite twice: a plain build and one
# under AddressSanitizer and UndefinedBehaviorSanitizer. Both always run; the
# script fails at the end, naming each build that failed.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/setup.sh" || exit 1
export QT_QPA_PLATFORM=offscreen
# The tests never see the user's own folders (each test program also makes a
# fresh set of its own).
scratch="$(mktemp -d "${TMPDIR:-/tmp}/pelmora-test-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache"
export XDG_DATA_HOME="$scratch/home/.local/share" XDG_STATE_HOME="$scratch/home/.local/state"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
jobs="$(nproc)"
failed=()
# One style throughout: every C++ source as the repo's .clang-format has it.
echo "== format =="
unformatted=()
while IFS= read -r -d '' f; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || unformatted+=("${f#"$here"/}")
done < <(find "$here" -path "$here/build" -prune -o -path "$here/.git" -prune -o \
              -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "Not formatted by .clang-format (run clang-format -i on them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  failed+=("format")
fi
for kind in plain sanitize; do
  dir="$here/build/test-$kind"
  san=OFF; [ "$kind" = sanitize ] && san=ON
  echo "== $kind build =="
  if ! cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=$san >/dev/null ||
     ! cmake --build "$dir" -j"$jobs"; then
    failed+=("$kind (build)")
    continue
  fi
  # The per-test time limit is the one the test tree sets.
  if ! ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
       ctest --test-dir "$dir" --output-on-failure -j"$jobs"; then
    failed+=("$kind (tests)")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "All tests passed in both builds."
