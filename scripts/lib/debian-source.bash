# Sourced by the scripts that build a dependency from Debian's own source package
# (scripts/bootstrap-windows, scripts/bootstrap-release) or make a Debian root
# (scripts/test-release). Before sourcing, set
#   me     the script's name, for messages
#   work   the folder the sources are unpacked and built in
#   sudo   "sudo" when not root, else ""
: "${me:?}" "${work:?}" "${sudo?}"

# Runs a command with its output added to the log file $1, shown only when it fails.
quietly() {
  local log=$1
  shift
  if ! "$@" >>"$log" 2>&1; then
    echo "$me: failed: $*" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}

# The mirror the machine's Debian packages come from.
debian_mirror() {
  local mirror
  mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [[ -n "$mirror" ]] || mirror=$(sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\).*/\2/p' /etc/apt/sources.list 2>/dev/null | head -n1)
  echo "${mirror:-http://deb.debian.org/debian}"
}

# Adds a source index for every binary one (the release, its updates and its security
# updates alike), unless apt knows the sources already.
add_source_indexes() {
  local list=/etc/apt/sources.list.d/offerdesk-deb-src.sources
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed 's/^Types:.*$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$list" >/dev/null
  else
    list=/etc/apt/sources.list.d/offerdesk-deb-src.list
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee "$list" >/dev/null
  fi
  echo "$me: added the source indexes of the package sources ($list)" >&2
  $sudo apt-get update -qq
}

# Whether apt knows the source package $1. (grep reads everything: with -q it would stop early,
# and apt-cache's broken pipe would fail the pipeline.)
knows_source() { apt-cache showsrc "$1" 2>/dev/null | grep "^Package: $1\$" >/dev/null; }

# Unpacks the Debian source package $1, with Debian's patches applied, into $work/$1/tree.
fetch_source() {
  knows_source "$1" || add_source_indexes
  rm -rf "${work:?}/$1" "$work/$1.log"
  mkdir -p "$work/$1"
  # apt checks the downloaded files against the signed index; dpkg-source then only unpacks
  # (its own check wants the uploader's key, which a build machine has no reason to hold).
  (cd "$work/$1" && quietly "$work/$1.log" apt-get source -qq --download-only "$1" &&
    quietly "$work/$1.log" dpkg-source -x ./*.dsc tree)
}

# The upstream version of the unpacked source package $1.
source_version() { sed -n 's/^Version: \([^-+]*\).*/\1/p' "$work/$1"/*.dsc | head -n1; }

# The whole Debian version of the source package apt would fetch for $1.
candidate_source_version() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n1; }
