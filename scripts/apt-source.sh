# Shared by the fetch scripts: downloads a Debian source package through a
# private apt configuration under the cache (the machine's own apt setup is
# left alone), taking the mirror from the machine's own apt sources.
#   fetch_debian_source PACKAGE DEST_FOLDER SUITE...
fetch_debian_source() {
    local package="$1" work="$2"; shift 2
    local mirror="" f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        mirror=$(awk '/^URIs:/ {print $2; exit}' "$f")
        [ -n "$mirror" ] && break
    done
    if [ -z "$mirror" ]; then
        mirror=$(grep -hE '^deb +(\[[^]]*\] +)?http' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
                 | head -1 | sed -E 's/^deb +(\[[^]]*\] +)?//' | awk '{print $1}')
    fi
    [ -n "$mirror" ] || { echo "No apt mirror found in /etc/apt." >&2; return 1; }
    mirror="${mirror%/debian-security}"

    local apt_root="$QV_CACHE_DIR/apt"
    mkdir -p "$apt_root/lists/partial" "$apt_root/archives/partial" "$apt_root/etc/preferences.d" "$apt_root/etc/apt.conf.d"
    local suite
    for suite in "$@"; do
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main"
    done > "$apt_root/etc/sources.list"
    local opts=(-o "Dir::State=$apt_root" -o "Dir::State::Lists=$apt_root/lists" -o "Dir::State::status=/var/lib/dpkg/status"
          -o "Dir::Cache=$apt_root" -o "Dir::Cache::Archives=$apt_root/archives"
          -o "Dir::Etc::SourceList=$apt_root/etc/sources.list" -o "Dir::Etc::SourceParts=$apt_root/etc/none"
          -o "Dir::Etc::Preferences=$apt_root/etc/none" -o "Dir::Etc::PreferencesParts=$apt_root/etc/preferences.d"
          -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1" -o "Acquire::Languages=none")
    rm -rf "$work"; mkdir -p "$work"
    apt-get "${opts[@]}" -q update >&2
    (cd "$work" && apt-get "${opts[@]}" -q source --download-only "$package" >&2)
    rm -rf "$apt_root/lists"
}
