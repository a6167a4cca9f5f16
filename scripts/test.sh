#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build/sanitize"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DBALLBOX_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
# intercept_tls_get_addr=0: the leak check at exit would otherwise now and then read
# heap bookkeeping as a thread-local block of a loaded library and crash (see
# tests/CMakeLists.txt); this covers the listing of the test cases as well.
export ASAN_OPTIONS="abort_on_error=0:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
if [ -n "${DISPLAY:-}" ]; then
    ctest --output-on-failure -j "$(nproc)" "$@"
else
    xvfb-run -a -s '-screen 0 1280x1024x24' ctest --output-on-failure -j "$(nproc)" "$@"
fi
