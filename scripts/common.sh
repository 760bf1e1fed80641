# Shared by the demo and test commands: installs the Debian packages the project needs, then
# configures and builds one build tree.
set -euo pipefail

VANTREL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VANTREL_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-dev pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev
  libfreetype-dev libfontconfig-dev fonts-liberation libpng-dev libgif-dev
)

vantrel_jobs() { nproc 2>/dev/null || echo 2; }

# Installs whatever of VANTREL_PACKAGES is missing; as another user than root it names them.
vantrel_install_packages() {
  local missing=() p
  for p in "${VANTREL_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Vantrel needs these Debian packages; install them as root and run this again:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# vantrel_build DIR [cmake options...] [--target NAME...]: configures (once) and builds DIR under
# the repository; the --target arguments and what follows them go to the build.
vantrel_build() {
  local dir=$1 configure=() build=()
  shift
  while [ $# -gt 0 ] && [ "$1" != "--target" ]; do configure+=("$1"); shift; done
  build=("$@")
  cmake -S "$VANTREL_ROOT" -B "$VANTREL_ROOT/$dir" -G Ninja "${configure[@]}" >/dev/null
  cmake --build "$VANTREL_ROOT/$dir" -j "$(vantrel_jobs)" "${build[@]}"
}
