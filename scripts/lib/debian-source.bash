# Sourced by the bootstrap scripts that build a dependency from Debian's own source package
# (scripts/bootstrap-windows, scripts/bootstrap-release). Before sourcing, set
#   me     the script's name, for messages
#   work   the folder the sources are unpacked and built in
#   sudo   "sudo" when not root, else ""

# Runs a command with its output kept in the log file $1, shown only when it fails.
quietly() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    echo "$me: failed: $*" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}

# Unpacks the Debian source package $1, with Debian's patches applied, into $work/$1/tree.
fetch_source() {
  if ! apt-cache showsrc "$1" 2>/dev/null | grep -q "^Package: $1"; then
    # The source index of the mirror and release the binary packages come from.
    local mirror codename
    mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    [[ -n "$mirror" ]] || mirror=$(awk '$1 == "deb" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
    [[ -n "$mirror" ]] || mirror=http://deb.debian.org/debian
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    echo "$me: adding the source index of $mirror $codename" >&2
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$mirror" "$codename" | $sudo tee /etc/apt/sources.list.d/offerdesk-deb-src.sources >/dev/null
    $sudo apt-get update -qq
  fi
  rm -rf "${work:?}/$1"
  mkdir -p "$work/$1"
  # apt checks the downloaded files against the signed index; dpkg-source then only unpacks
  # (its own check wants the uploader's key, which a build machine has no reason to hold).
  (cd "$work/$1" && quietly "$work/$1.log" apt-get source -qq --download-only "$1" &&
    quietly "$work/$1.log" dpkg-source -x ./*.dsc tree)
}

# The upstream version of the unpacked source package $1.
source_version() { sed -n 's/^Version: \([^-+]*\).*/\1/p' "$work/$1"/*.dsc | head -n1; }
