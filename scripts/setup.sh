# Shared by scripts/run and scripts/test: installs what is missing, then configures and builds.
# Sourced, not run.

kestrelix_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kestrelix_build="$kestrelix_root/build"

kestrelix_packages=(
    cmake g++ make
    qt6-base-dev qt6-declarative-dev libgl-dev
    libbenchmark-dev
    fonts-liberation
    chromium chromium-driver
)

kestrelix_install() {
    local missing=()
    local package
    for package in "${kestrelix_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

kestrelix_make() {
    cmake -S "$kestrelix_root" -B "$kestrelix_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$kestrelix_build" --parallel "$(nproc)"
}
