#!/usr/bin/env bash
# Installs what Pelmora needs to build, run and test on Debian 12, when it is
# missing (the tests deliver mail to aiosmtpd, a standard SMTP server, and the
# test command checks the sources' format with clang-format).
set -euo pipefail
need=(cmake g++ make qt6-base-dev qt6-qpa-plugins libqt6printsupport6 libgl-dev fonts-liberation
      libgtest-dev poppler-utils python3-aiosmtpd clang-format)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
