#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages tessel needs when they are missing.
#   install-deps.sh        everything: build, tests (GoogleTest, tmux, crashmail as
#                          the reference *.MSG tosser), benchmarks, clang for the
#                          fuzz targets
#   install-deps.sh demo   only what building tessel and tessel-mkbase needs
# As root it installs them with apt-get; otherwise it names them and fails.
set -euo pipefail
packages=(g++ cmake make libncurses-dev)
if [ "${1:-all}" != "demo" ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev tmux crashmail clang)
fi
if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "install-deps: not a Debian-like system; make sure these are installed: ${packages[*]}" >&2
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "tessel needs these packages: ${missing[*]}" >&2
  echo "install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${missing[*]} ..." >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
