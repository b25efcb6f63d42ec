#!/usr/bin/env bash
# Builds the programs and starts the editor.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
ensure_packages
configure_and_build build
if [ -x build/editor/Velmoran3D ]; then
  exec build/editor/Velmoran3D "$@"
fi
echo "Built:"
find build -maxdepth 3 -type f \( -name '*.a' -o -perm -u+x \) ! -name '*.cmake' ! -path '*/CMakeFiles/*' | sort
