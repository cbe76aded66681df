#!/usr/bin/env bash
# Every test under the address and undefined-behaviour sanitizers (build-asan/), then the
# tests of the parts that run threads under the thread sanitizer (build-tsan/). Findings in
# libraries of others are listed in tests/support/*.supp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=$root/build-asan "$root/scripts/test.sh" -DLAUNCHER_SANITIZE=ON

# The downloads, the web requests and the panel, the tune, the load of the store and the
# reaping of started programs, the item icons' look-ups on a dead mount.
threaded='^(Download[A-Za-z]*|UpdateFlowTest|WebRequests|Panel|PanelStacking|AboutTune|LoadStore|ShellOpenTest|LaunchItem|DeadMount)\.'
BUILD_DIR=$root/build-tsan BUILD_TARGETS="test_launcher test_updater test_platform" \
  "$root/scripts/build.sh" -DLAUNCHER_TSAN=ON
ctest --test-dir "$root/build-tsan" -R "$threaded" -j"${JOBS:-2}" --output-on-failure --timeout 300
