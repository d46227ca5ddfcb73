#!/usr/bin/env bash
# package_test.sh BUILD_DIR SOURCE_DIR: packs the built game with CPack
# (cmake/Package.cmake), unpacks the .deb with dpkg-deb -x into a scratch
# folder and checks what it holds: every file in its place and nothing
# else, the assets as in the tree, the font's link, the icons, a valid
# desktop entry, the dependencies found from the binaries, and a manual
# page that says what --help says. Exits 77 (skipped) without dpkg-deb.
set -euo pipefail
build=$1
source=$2

for tool in dpkg-deb desktop-file-validate man identify readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (bash scripts/install-deps.sh installs it)"
    exit 77
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

version=$(env -u DISPLAY "$build/brimvolley" --version | sed -n 's/^brimvolley //p')
[ -n "$version" ] || { echo "FAIL: brimvolley --version printed no version"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" -G DEB >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb="$scratch/out/brimvolley_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$scratch/out"; echo "FAIL: no $deb"; exit 1; }
root="$scratch/root"
dpkg-deb -x "$deb" "$root"

# The file list: exactly these, assets taken from the tree.
assets=usr/share/games/brimvolley
expected=(
  usr/games/brimvolley
  usr/lib/games/brimvolley/brimvolley
  "$assets/texture/fonts/DejaVuSans-Bold.ttf"
  usr/share/applications/brimvolley.desktop
  usr/share/icons/hicolor/48x48/apps/brimvolley.png
  usr/share/icons/hicolor/64x64/apps/brimvolley.png
  usr/share/icons/hicolor/128x128/apps/brimvolley.png
  usr/share/man/man6/brimvolley.6.gz
  usr/share/doc/brimvolley/copyright
  usr/share/doc/brimvolley/changelog.gz
)
while IFS= read -r file; do
  expected+=("$assets/$file")
  cmp -s "$source/$file" "$root/$assets/$file" || fail "$assets/$file differs from $file or is missing"
done < <(cd "$source" && find shader sound texture -type f ! -path 'texture/fonts/*' | sort)
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . ! -type d | sed 's|^\./||' | sort) ||
  fail "the package's files differ from the list above (< expected only, > packaged only)"

[ -x "$root/usr/games/brimvolley" ] || fail "usr/games/brimvolley is not executable"
game="$root/usr/lib/games/brimvolley/brimvolley"
readelf -h "$game" >/dev/null 2>&1 || fail "the game is no ELF file"
! readelf -S "$game" 2>/dev/null | grep -q '\.symtab' || fail "the game is not stripped"
grep -q "cd \"/$assets/shader\"" "$root/usr/games/brimvolley" || fail "the command does not start in $assets/shader"

# The font is the font package's own file.
link=$(readlink "$root/$assets/texture/fonts/DejaVuSans-Bold.ttf" || true)
[ "$(realpath -m "/$assets/texture/fonts/$link")" = /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf ] ||
  fail "the font link points to '$link'"

for size in 48 64 128; do
  shape=$(identify -format '%m %wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/brimvolley.png" 2>&1)
  [ "$shape" = "PNG ${size}x${size}" ] || fail "icon ${size}x${size}: $shape"
done

desktop="$root/usr/share/applications/brimvolley.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=brimvolley window' "$desktop" || fail "the desktop entry does not start brimvolley"
grep -qx 'Icon=brimvolley' "$desktop" || fail "the desktop entry names another icon"
grep -q '^Categories=.*Game;' "$desktop" || fail "the desktop entry is not in category Game"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libglfw3 libopenal1 libassimp5 fonts-dejavu-core; do
  [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"

# The manual page says what --help says: each entry's term and text, each note.
manual=$(LC_ALL=C MANWIDTH=1000 man --warnings -l "$root/usr/share/man/man6/brimvolley.6.gz" 2>"$scratch/man.err" |
  tr -s ' \n' ' ')
[ ! -s "$scratch/man.err" ] && [ -n "$manual" ] || { cat "$scratch/man.err"; fail "man reports on the page"; }
help=$(env -u DISPLAY "$build/brimvolley" --help) || fail "--help exits with $?"
checked=0
while IFS= read -r line; do
  [ -z "$line" ] && continue
  if [[ "$line" =~ ^\ \ (([^\ ]|\ [^\ ])+)\ \ +(.+)$ ]]; then
    parts=("${BASH_REMATCH[1]}" "${BASH_REMATCH[3]}")
  else
    parts=("${line%:}")
    [[ "$line" == Usage:* ]] && parts=("${line#Usage: }")
  fi
  for part in "${parts[@]}"; do
    checked=$((checked + 1))
    [[ "${manual,,}" == *"${part,,}"* ]] || fail "the manual page lacks: $part"
  done
done <<<"$help"
[ "$checked" -gt 40 ] || fail "only $checked parts of --help were compared"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "package $(basename "$deb"): $(cd "$root" && find . ! -type d | wc -l) files, all checked"
