#!/usr/bin/env bash
# Installs what is missing, builds, and starts the scheduler.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target zvcron scriptel
exec build/scheduler/zvcron "$@"
