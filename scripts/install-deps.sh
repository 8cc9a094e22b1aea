#!/usr/bin/env bash
# Installs every Debian 12 package that building and testing Sheafwell needs.
# Packages that are already present are skipped.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config git lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6opengl6-dev
  libgl-dev
  libpoppler-qt6-dev poppler-utils
  libsqlite3-dev libcurl4-openssl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xdg-utils dbus-daemon xvfb xauth
  qt6-qpa-plugins libqt6svg6
)

# One query for all of them: a process per package costs seconds on a busy machine.
declare -A present=()
while IFS=$'\t' read -r name status; do
  if [[ "$status" == *"install ok installed"* ]]; then present["$name"]=1; fi
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  if [ -z "${present[$p]:-}" ]; then missing+=("$p"); fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "All build and test packages are present."
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
