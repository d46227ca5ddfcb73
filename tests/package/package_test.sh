#!/usr/bin/env bash
# package_test.sh BUILD_DIR SOURCE_DIR: packs the built game with CPack
# (cmake/Package.cmake), unpacks the .deb with dpkg-deb -x into a scratch
# folder and checks what it holds: every file in its place and nothing
# else, the assets as in the tree, the font's link, the icons, a valid
# desktop entry, the dependencies found from the binaries, and a manual
# page that says what --help says. Then installs this build to other
# prefixes with `cmake --install` (the command, the font's link, the desktop
# entry and the manual page follow the prefix), and runs lintian on the .deb
# that scripts/package.sh builds (the release build with Debian's flags): no
# error and no warning. Exits 77 (skipped) without dpkg-deb.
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
grep -qx 'Exec=/usr/games/brimvolley --menu' "$desktop" || fail "the desktop entry does not start /usr/games/brimvolley --menu"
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

# Other prefixes: one outside /usr (absolute font link) and /usr/local
# staged through DESTDIR (relative link), each a working command.
for case in "$scratch/prefix:" "/usr/local:$scratch/staged"; do
  prefix=${case%%:*}
  destdir=${case#*:}
  DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "cmake --install --prefix $prefix"; continue; }
  top=$destdir$prefix
  command=$top/games/brimvolley
  grep -q "cd \"$prefix/share/games/brimvolley/shader\"" "$command" || fail "$prefix: the command starts elsewhere"
  grep -q "exec \"$prefix/lib/games/brimvolley/brimvolley\"" "$command" || fail "$prefix: the command runs another game"
  if [ -z "$destdir" ]; then
    out=$(env -u DISPLAY "$command" --version) || fail "$prefix: the installed command exits with $?"
    [ "$out" = "brimvolley $version" ] || fail "$prefix: the installed command printed '$out'"
  fi
  font=$top/share/games/brimvolley/texture/fonts/DejaVuSans-Bold.ttf
  link=$(readlink "$font" || true)
  # Resolved where it is installed to, without DESTDIR.
  target=$link
  [[ "$link" == /* ]] || target=$prefix/share/games/brimvolley/texture/fonts/$link
  [ "$(realpath -m "$target")" = \
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf ] || fail "$prefix: the font link points to '$link'"
  if [ -n "$destdir" ]; then
    [[ "$link" != /* ]] || fail "$prefix: the font link is absolute within /usr: $link"
  fi
  grep -qx "Exec=$prefix/games/brimvolley --menu" "$top/share/applications/brimvolley.desktop" ||
    fail "$prefix: the desktop entry runs $(grep ^Exec "$top/share/applications/brimvolley.desktop")"
  zcat "$top/share/man/man6/brimvolley.6.gz" | grep -q "$prefix/share/games/brimvolley/shader/" ||
    fail "$prefix: the manual page names other files"
done

# lintian on the package as scripts/package.sh builds it (with this build's
# compiler launcher, so a compiler cache serves it).
launcher=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$build/CMakeCache.txt")
release=$build/package-release
if CMAKE_ARGS=${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher} PACKAGE_DIR=$release \
    bash "$source/scripts/package.sh" >"$scratch/package.log" 2>&1; then
  if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$release/brimvolley_${version}_amd64.deb" >"$scratch/lintian.log" 2>&1 ||
      { cat "$scratch/lintian.log"; fail "lintian reports errors or warnings"; }
    ! grep -E '^[EW]: ' "$scratch/lintian.log" || fail "lintian's report holds errors or warnings"
  else
    fail "lintian is missing after scripts/package.sh (scripts/install-deps.sh installs it)"
  fi
else
  tail -n 30 "$scratch/package.log"
  fail "scripts/package.sh"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "package $(basename "$deb"): $(cd "$root" && find . ! -type d | wc -l) files, all checked"
