# Sourced by every build script: compiles through ccache, shared by all build folders (tests, sanitized,
# fuzz, benchmarks, package) and by every clone of the repository on this machine, so a second build of
# unchanged sources (another folder, a fresh clone in CI) takes its objects from the cache.
# Sets `launcher` to the CMake arguments that turn it on.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Paths below the clone are hashed relative to it, and the compile folder not at all, so two clones
    # (or two build folders) of the same sources share their entries.
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
    export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
    export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
fi
