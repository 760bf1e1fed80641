# Shared by the demo and test commands: installs the Debian packages the project needs, then
# configures and builds one build tree.
set -euo pipefail

VANTREL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VANTREL_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-dev pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev
  libfreetype-dev libfontconfig-dev fonts-liberation libpng-dev libgif-dev locales
)
# The locales whose number formats the tests read: a comma-grouped one, a dot-grouped one, one
# that groups with a narrow no-break space and one with Indian grouping (3;2: hi_IN groups by
# three in the C library's data).
VANTREL_LOCALES=(en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8 en_IN.UTF-8)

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

# Generates whatever of VANTREL_LOCALES is missing: enables its line in /etc/locale.gen (adds
# one when the file lacks it) and runs locale-gen for the new ones only. As another user than
# root it uses sudo when that needs no password, else it names the commands and goes on (the
# tests of a missing locale skip).
vantrel_install_locales() {
  local missing=() have l base run=()
  # locale -a lists "en_US.utf8" for "en_US.UTF-8": compare without case and dashes.
  have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | tr -d '-')
  for l in "${VANTREL_LOCALES[@]}"; do
    grep -qxF "$(tr 'A-Z' 'a-z' <<<"$l" | tr -d '-')" <<<"$have" || missing+=("$l")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      run=(sudo)
    else
      echo "The tests that read these locales will be skipped: ${missing[*]}. To run them, enable" >&2
      echo "their lines in /etc/locale.gen and run, as root: locale-gen --keep-existing" >&2
      return 0
    fi
  fi
  echo "Generating locales: ${missing[*]}" >&2
  for l in "${missing[@]}"; do
    base=${l%%.*}
    # Debian writes some entries with the code set ("en_US.UTF-8 UTF-8"), some without
    # ("en_IN UTF-8").
    "${run[@]}" sed -i -E "s/^# *(${base}(\.UTF-8)? UTF-8)\$/\1/" /etc/locale.gen
    grep -qE "^${base}(\.UTF-8)? UTF-8\$" /etc/locale.gen || echo "$l UTF-8" | "${run[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${run[@]}" locale-gen --keep-existing >/dev/null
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
