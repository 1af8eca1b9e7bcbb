#!/usr/bin/env bash
# Builds the Debian package from a build tree into a folder of its own.
#   package_build.sh CPACK BUILD_DIR PACKAGE_DIR
set -euo pipefail
cpack=$1
build=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
"$cpack" -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}
rm -rf "$out/_CPack_Packages"
shopt -s nullglob
packages=("$out"/*.deb)
if [ ${#packages[@]} -ne 1 ]; then
  echo "expected one package in $out, found ${#packages[@]}"
  exit 1
fi
echo "built ${packages[0]}"
