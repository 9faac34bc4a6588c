#!/usr/bin/env bash
# Installs every Debian package the build, the app and the tests need.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkgconf ccache mold git python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libssl-dev libicu-dev libcrypt-dev
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-tools-dev qt6-l10n-tools
  qt6-connectivity-dev qt6-charts-dev qt6-positioning-dev qt6-multimedia-dev qt6-svg-dev
  qt6-translations-l10n qcoro-qt6-dev
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-dialogs qml6-module-qtquick-shapes
  qml6-module-qtcharts qml6-module-qtpositioning qml6-module-qtcore qml6-module-qttest
  qml6-module-qt-labs-folderlistmodel qml6-module-qtmultimedia gstreamer1.0-plugins-good
  libserialport-dev nlohmann-json3-dev libqrencode-dev libzbar-dev
  socat xvfb xauth dbus-daemon dbus openssl libgl1-mesa-dri at-spi2-core libxcb1-dev
  clang libfuzzer-14-dev
  fonts-material-design-icons-iconfont fonts-fork-awesome fonts-noto-cjk
  qtkeychain-qt6-dev libsecret-1-0 gnome-keyring
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
