#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need. Idempotent:
# nothing is downloaded when every package is already installed.
#
# One real (not virtual) package name per word: dpkg-query only reports real
# packages as installed, so a virtual name would make every run install again.
# The sanitizer build needs nothing more: gcc's libasan and libubsan come
# with build-essential. dbus-daemon gives the session-end tests a private
# bus (a minimal system lacks it); libxkbcommon-dev is what Qt's CMake files
# look for on every configure.
set -euo pipefail

packages=(
  build-essential cmake make pkg-config ccache
  qt6-base-dev qt6-base-dev-tools
  libsqlite3-dev libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgl-dev fonts-dejavu-core
  e2fsprogs mount ntfs-3g btrfs-progs xfsprogs
  libglib2.0-bin desktop-file-utils
  dbus-daemon libxkbcommon-dev
)

# One dpkg-query for all: a package it does not know is simply not listed.
installed=" $(dpkg-query -W -f='${Status}\t${Package}\n' "${packages[@]}" 2>/dev/null |
  awk -F'\t' '$1 == "install ok installed" { printf "%s ", $2 }' || true) "
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Whether this user can install at all comes first: without root or sudo,
# say what to run instead and install nothing.
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: this user is not root and has no sudo; as root, run:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
