#!/usr/bin/env bash
# Installs what is needed, builds Vornak and starts it. It builds in a
# folder of its own (build/app, without the tests), so it never changes
# the build that scripts/test.sh and the test presets use (build/default).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake --preset app >/dev/null
cmake --build --preset app

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Vornak needs a graphical desktop and none is attached here (DISPLAY is not set);" \
       "on a machine without one, repair files with build/app/cli/vornak-repair instead." >&2
  exit 1
fi
exec build/app/ui/vornak "$@"
