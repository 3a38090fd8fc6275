#!/bin/sh
# Installs the Debian packages that building and testing tavrin need.
# Run as root on Debian 12 or later; does nothing when all are present.
set -e
PACKAGES="cmake ninja-build g++ gfortran make libgtest-dev libbenchmark-dev python3 faketime plotutils zlib1g-dev libdeflate-dev ghostscript qpdf poppler-utils pngcheck netpbm libtiff-tools python3-scipy python3-skimage python3-matplotlib qhull-bin libplplot-dev plplot-driver-cairo hershey-fonts-data libhersheyfont-dev libx11-dev libmotif-dev xfonts-base xfonts-75dpi xvfb xdotool x11-utils x11-apps fonts-urw-base35 hp2xx libwmf-bin default-jdk-headless libplot-dev libreoffice-impress-nogui clang libclang-rt-14-dev proj-bin strace time"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi
