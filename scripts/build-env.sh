# Sourced by the build scripts from the repository root. ccache keys on paths relative to
# the checkout (and not on the build directory), so a second clone - CI's, a worktree -
# reuses what the first compiled.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
