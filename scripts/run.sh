#!/usr/bin/env bash
# Installs what is needed, builds Vornak and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake --preset default -DVORNAK_BUILD_TESTS=OFF >/dev/null
cmake --build --preset default

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Vornak needs a graphical desktop and none is attached here (DISPLAY is not set);" \
       "on a machine without one, repair files with build/default/cli/vornak-repair instead." >&2
  exit 1
fi
exec build/default/ui/vornak "$@"
