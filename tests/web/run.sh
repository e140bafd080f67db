#!/usr/bin/env bash
# The browser build's pass of ./build.sh test (skipped with ZORVAN_WEB_TESTS=0): builds
# the page (web/build.sh), runs the rules' tests built with emscripten under Node, checks
# the web build's rand against GNU libc's, and plays the page in headless chromium
# (tests/web/test_*.py: keys, screens, touch and gamepads, the keyboard alone, a hidden
# page, the audio context suspended or closed, installing and offline, the first load and
# its figures). ZORVAN_WEB_CASES="test_touch test_pause" runs some only.
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 6 ] || jobs=6

bash web/build.sh
export NODE_PATH=/usr/share/nodejs

echo "== the rules' tests under Node"
logic_dir=${ZORVAN_WEB_LOGIC_DIR:-build-web-logic}
emcmake cmake -S . -B "$logic_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVAN_TESTS=OFF \
    -DZORVAN_WEB_LOGIC_TESTS=ON >/dev/null
cmake --build "$logic_dir" -j"$jobs" --target logic_tests
/usr/bin/node "$logic_dir/tests/logic/logic_tests.js" --gtest_brief=1

echo "== the web build's rand against the C library's"
g++ -std=c++17 -O2 -Wall -Wextra -Werror -Dsrand=web_srand -Drand=web_rand -c \
    src/platform/web/glibc_rand.cpp -o "$logic_dir/glibc_rand.o"
g++ -std=c++17 -O2 -Wall -Wextra -Werror tests/web/logic/rand_matches_glibc.cpp \
    "$logic_dir/glibc_rand.o" -o "$logic_dir/rand_matches_glibc"
"$logic_dir/rand_matches_glibc"

echo "== the page in headless chromium"
# tests/ on the path for the shared helpers (tests/support), as ctest's Python tests have,
# and tests/web for the page's own.
read -r -a cases <<<"${ZORVAN_WEB_CASES:-$(cd tests/web && ls test_*.py | sed 's/\.py$//' | tr '\n' ' ')}"
ZORVAN_WEB_DIR=$(realpath "${ZORVAN_WEB_DIR:-build-web}") PYTHONPATH=$PWD/tests:$PWD/tests/web \
    PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m unittest -v "${cases[@]}"
echo "web tests: $((SECONDS - start)) s"
