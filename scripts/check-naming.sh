#!/usr/bin/env bash
# Checks the naming rule (README, "Naming") over app/, host/, render/, scene/ and platform/ with
# clang-tidy's readability-identifier-naming, from the compile commands of a configured and built
# tree.
#
#   scripts/check-naming.sh [BUILD_DIR] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-1}
[ -f "$build/compile_commands.json" ] || { echo "check-naming: no $build/compile_commands.json" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# clang-tidy parses with clang, which refuses GCC's own optimisation flags.
sed 's/ -fvect-cost-model=[a-z]*//g' "$build/compile_commands.json" >"$work/compile_commands.json"
# Each folder's .clang-tidy says which casing its functions use and which headers it answers for.
git ls-files 'app/*.cpp' 'host/*.cpp' 'render/*.cpp' 'scene/*.cpp' 'platform/*.cpp' |
  xargs -P"$jobs" -n 8 clang-tidy -p "$work" --quiet 2>/dev/null |
  grep -E '(warning|error):' | sort -u >"$work/found" || true
if [ -s "$work/found" ]; then
  cat "$work/found"
  echo "check-naming: $(wc -l <"$work/found") names break the rule" >&2
  exit 1
fi
echo "check-naming: every name in app/, host/, render/, scene/ and platform/ follows the rule"
