#!/usr/bin/env bash
# Installs the Debian packages a task needs: `run` builds and runs the programs,
# `test` adds the test tools and the virtual desktop, `bench` the benchmark tools,
# `package` what `make package` needs, `fuzz` clang with libFuzzer.
# Idempotent: only packages that are missing are installed.
set -euo pipefail
task="${1:-run}"

packages=(
  cmake g++ make pkg-config help2man
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  libsqlite3-dev sqlite3 libzstd-dev libgettextpo-dev libunistring-dev libexpat1-dev libedlib-dev
  libpq-dev
  fonts-wqy-microhei fonts-symbola
)
case "$task" in
  run) ;;
  test) packages+=(clang-format libgtest-dev libgmock-dev xvfb xauth xdotool openbox libx11-dev desktop-file-utils appstream postgresql) ;;
  bench) packages+=(libbenchmark-dev time gawk mawk python3 postgresql) ;;
  package) packages+=(dpkg-dev file lintian) ;;
  fuzz) packages+=(clang libclang-rt-14-dev) ;;
  *)
    echo "usage: $0 [run|test|bench|package|fuzz]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Another apt or dpkg (an unattended upgrade, say) may hold the package lock: wait
# for it, up to ten minutes, instead of failing at once.
wait_for_lock=(-o DPkg::Lock::Timeout=600)
echo "install-deps: installing ${missing[*]} (waiting up to 10 minutes for the package lock if another apt holds it)"
"${sudo_cmd[@]}" apt-get "${wait_for_lock[@]}" update -qq
"${sudo_cmd[@]}" apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
