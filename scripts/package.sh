#!/usr/bin/env bash
# Builds the Debian package build-package/brimvolley_VERSION_amd64.deb (or
# into $PACKAGE_DIR): a release build of the game alone, with Debian's
# hardening flags (dpkg-buildflags, every hardening feature on), laid out
# and packed by CPack (cmake/Package.cmake says what goes where). Install
# it with
#   sudo apt-get install ./build-package/brimvolley_*.deb
# $CMAKE_ARGS is handed to cmake as in build.sh (a compiler cache, say).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PACKAGE_DIR:-$root/build-package}
bash "$root/scripts/install-deps.sh"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBRIMVOLLEY_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)" --target brimvolley brimvolley_package_files
rm -f "$build"/brimvolley_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/brimvolley_*.deb
