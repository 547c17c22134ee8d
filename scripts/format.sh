#!/usr/bin/env bash
# clang-format, with the repository's .clang-format, over every C++ source and header.
#   format.sh --check [FILE...]   changes nothing; lists each file whose formatting differs,
#                                 with clang-format's first remarks, and exits 1 if there is one
#   format.sh [--fix] [FILE...]   rewrites the files in place
# Without FILEs: every *.cpp, *.hpp, *.h and *.cc that git tracks (outside git: every such file
# below the root, build folders left out). CLANG_FORMAT names another clang-format binary.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode=fix
case "${1:-}" in
    --check) mode=check; shift ;;
    --fix) shift ;;
    -h | --help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "format.sh: unknown option $1 (--check or --fix)" >&2; exit 2 ;;
esac
clang_format="${CLANG_FORMAT:-clang-format}"
command -v "$clang_format" > /dev/null ||
    { echo "format.sh: $clang_format not found (scripts/setup.sh installs it)" >&2; exit 2; }

files=()
if [ $# -gt 0 ]; then
    files=("$@")
else
    cd "$root"
    if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
        mapfile -t files < <(git ls-files -- '*.cpp' '*.hpp' '*.h' '*.cc')
    else
        mapfile -t files < <(find . \( -path './build*' -o -path './.git' \) -prune -o -type f \
            \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) -print |
            sed 's|^\./||' | sort)
    fi
fi
[ ${#files[@]} -gt 0 ] || { echo "format.sh: no C++ files" >&2; exit 2; }
for f in "${files[@]}"; do
    [ -f "$f" ] || { echo "format.sh: no file $f" >&2; exit 2; }
done

if [ "$mode" = fix ]; then
    "$clang_format" -i --style="file:$root/.clang-format" "${files[@]}"
    echo "format: ${#files[@]} files formatted with $("$clang_format" --version)"
    exit 0
fi

differ=0
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
for f in "${files[@]}"; do
    if ! "$clang_format" --dry-run -Werror --style="file:$root/.clang-format" "$f" > /dev/null 2> "$log"; then
        differ=$((differ + 1))
        echo "needs formatting: $f"
        head -n 6 "$log" | sed 's/^/    /'
    fi
done
echo "format: ${#files[@]} files checked, $differ need formatting ($("$clang_format" --version))"
[ "$differ" -eq 0 ]
