# What the Wine tests need from the machine, sourced by them: skip() and
# fail(), the checks that skip a test on a machine that cannot run 32-bit
# Windows programs under Wine (never passing it), and the Windows test host.
#   wine_machine_checks WORK_DIR   skips, or sets display (the command that
#                                  gives Wine a screen)
#   build_test_host WORK_DIR       builds WORK_DIR/host/tobrinel_wine_host.exe
#   windows_path PATH              the path on Wine's drive Z:

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

wine_machine_checks() {
  local work=$1 tool probe_status probe_reason
  command -v i686-w64-mingw32-g++ >/dev/null ||
    skip "the MinGW-w64 i686 toolchain is missing (apt-get install g++-mingw-w64-i686 binutils-mingw-w64-i686)"
  command -v wine >/dev/null || skip "Wine is missing (apt-get install wine wine32:i386)"
  if command -v dpkg >/dev/null; then
    dpkg --print-foreign-architectures | grep -qx i386 ||
      skip "the i386 architecture is not enabled (dpkg --add-architecture i386; apt-get update)"
    dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed" ||
      skip "the 32-bit Wine is missing (apt-get install wine32:i386)"
  fi
  if command -v xvfb-run >/dev/null; then
    display=(xvfb-run -a -s "-screen 0 1024x768x24")
  elif [ -n "${DISPLAY:-}" ]; then
    display=()
  else
    skip "no X display for the dialogs and no xvfb-run (apt-get install xvfb)"
  fi
  for tool in cmake ninja python3; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
  done

  mkdir -p "$work"
  # Some kernels refuse every 32-bit program; Wine cannot run the DLL there,
  # whatever our code does, so that alone is a skip.
  probe_status=0
  probe_reason=$(python3 "$here/probe_i386.py" "$work/i386-probe") || probe_status=$?
  [ "$probe_status" -ne 77 ] || skip "$probe_reason"
  [ "$probe_status" -eq 0 ] || fail "$probe_reason"
}

build_test_host() {
  local work=$1
  echo "Building the Windows test host in $work/host"
  cmake -S "$here/host" -B "$work/host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86 \
    -DCMAKE_CXX_COMPILER=i686-w64-mingw32-g++ >"$work/host-configure.log" 2>&1 ||
    { cat "$work/host-configure.log"; fail "the test host does not configure"; }
  cmake --build "$work/host" -j 2 >"$work/host-build.log" 2>&1 ||
    { cat "$work/host-build.log"; fail "the test host does not build"; }
}

# Wine's drive Z: is the Unix root. (Asking winepath instead would start Wine
# outside the display, and the windows made later would have no screen.)
windows_path() { local path; path=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); echo "Z:${path//\//\\}"; }
