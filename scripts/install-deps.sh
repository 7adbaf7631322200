#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail
packages=(qt6-base-dev qt6-qpa-plugins libxml2-dev libgtest-dev libbenchmark-dev ninja-build ccache
          fonts-dejavu-core fonts-liberation2 locales
          libfreetype-dev libfontconfig-dev libharfbuzz-dev libicu-dev fonts-noto-mono
          qt6-svg-dev librsvg2-bin hyperfine
          zlib1g-dev libpng-dev qt6-image-formats-plugins
          xvfb xdotool x11-apps)
"$(dirname "$0")/apt-install.sh" "${packages[@]}"
# The number-format tests run once under a comma-decimal locale.
if [[ $(id -u) -eq 0 ]] && ! locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  if [[ -f /etc/locale.gen ]]; then
    sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    locale-gen >/dev/null 2>&1 || true
  fi
fi
exit 0
