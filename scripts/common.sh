# Shared by the scripts: where things live.
QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QV_CACHE_DIR="${QV_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvale}"
QV_BUILD="${QV_BUILD:-$QV_ROOT/build}"
QV_JOBS="${QV_JOBS:-$(nproc)}"
export QV_CACHE_DIR
# Worktrees of one clone share compiled objects in the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$QV_ROOT}"
# Debug builds would otherwise hash each worktree's own build folder.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# Room in the cache for all five build folders, so a second run compiles
# only what changed.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"
