#!/usr/bin/env bash
# Builds both programs optimised in ./build-package and makes one Debian package of them there
# (chronodesk-scriptel_<version>_<arch>.deb), installable with `apt-get install ./<file>.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
. scripts/compiler-cache.sh
# Only what the package holds is built: the tests are not, so installing must not ask for everything.
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build build-package -j"$(nproc)" --target zvcron scriptel manual_pages
(cd build-package && cpack -G DEB)
ls build-package/*.deb
