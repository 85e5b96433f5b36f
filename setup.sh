#!/bin/bash
# Installs what is missing, builds VentraPlus, then runs the program
# ("run") or the whole test suite ("test").
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-run}
case "$mode" in
run | test) ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

mapfile -t packages < <(grep -v '^#' .ci/packages | sed '/^$/d')
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
# The tests are built only when they are to be run.
testing=OFF
[ "$mode" = test ] && testing=ON
# CI sets VP_WERROR=ON so that a warning fails the build. Debug
# information is line tables only: enough for a backtrace, and a third less
# compile time than full debug information. Each library compiles as a few
# large units, which reads the Qt headers once per unit instead of per file.
# A new build tree uses Ninja: it starts a library's units while the
# libraries it uses are still building, and costs less CPU than make. The
# test programs' own code compiles at -O1: a sixth less compile time, with
# the warnings that need the optimiser's analysis kept.
CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja} cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DBUILD_TESTING=$testing -DVP_WERROR="${VP_WERROR:-OFF}" -DVP_UNITY_BUILD=ON -DVP_TEST_COMPILE_OPTIONS=-O1
cmake --build build -j "$jobs"

case "$mode" in
run)
    exec ./build/mainwindow/ventraplus "${@:2}"
    ;;
test)
    cd build
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
    ;;
esac
