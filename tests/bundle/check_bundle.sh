#!/usr/bin/env bash
# Checks the Linux bundle with the tools a desktop and apt use on it.
#   check_bundle.sh install <build dir> <scratch dir>
#     installs into a scratch DESTDIR and validates the desktop entry, the metainfo and the icons;
#   check_bundle.sh package <build dir> <scratch dir> <version>
#     builds the Debian package with CPack and checks what it holds and what it depends on, that
#     lintian finds nothing to warn of, that its executables are hardened, and that the packaged
#     program leaves updates to the package manager (it starts on $DISPLAY).
set -euo pipefail

app_id=studio.velmoray.quorlan
desktop_entry=usr/share/applications/$app_id.desktop
# The crash-reporter helper, where the installed executable looks for it.
crash_reporter=usr/libexec/quorlan/quorlan-crash-reporter
metainfo=usr/share/metainfo/$app_id.metainfo.xml
manual_page=usr/share/man/man1/quorlan.1.gz
package_docs=(usr/share/doc/quorlan/copyright usr/share/doc/quorlan/changelog.gz)
# hicolor size folder of each bundle icon; the PNG must have that size.
icon_sizes=(32x32 128x128 256x256)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

icon_path() {
  echo "usr/share/icons/hicolor/$1/apps/$app_id.png"
}

# The value of key in the desktop entry's main group.
entry_value() {
  sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$1"
}

check_install() {
  local build=$1 root=$2/root
  rm -rf "$root"
  DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

  local report
  # Hints and warnings count: the entry should be clean.
  report=$(desktop-file-validate "$root/$desktop_entry" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  report=$(appstreamcli validate --no-net "$root/$metainfo" 2>&1) || fail "appstreamcli: $report"

  local exec icon
  exec=$(entry_value "$root/$desktop_entry" Exec)
  [ -x "$root/usr/bin/$exec" ] || fail "Exec=$exec is not the installed executable"
  icon=$(entry_value "$root/$desktop_entry" Icon)
  [ "$icon" = "$app_id" ] || fail "Icon=$icon, expected $app_id"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$root/$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"

  [ -x "$root/$crash_reporter" ] || fail "no crash-reporter helper at /$crash_reporter"
  # It waits for the whole run, so it must stay small: no toolkit, no web engine.
  local needed
  needed=$(readelf --dynamic --wide "$root/$crash_reporter" | grep NEEDED)
  ! grep -q 'libgtk\|libgdk\|libwebkit\|libjavascriptcore' <<<"$needed" ||
    fail "the crash-reporter helper links the toolkit or the web engine: $needed"

  local size file kind
  for size in "${icon_sizes[@]}"; do
    file=$root/$(icon_path "$size")
    [ -f "$file" ] || fail "no icon at $(icon_path "$size")"
    kind=$(file -b "$file")
    [[ $kind == "PNG image data, ${size/x/ x },"* ]] || fail "$(icon_path "$size") is $kind"
  done
}

# What hardening-check reads from an executable: position-independent, relocations read-only
# and bound at start, a stack protector and fortified libc calls.
check_hardening() {
  local file=$1 name=$2 header dynamic segments symbols
  header=$(readelf --file-header --wide "$file")
  grep -q 'Type: *DYN' <<<"$header" || fail "/$name is not position-independent: $header"
  segments=$(readelf --program-headers --wide "$file")
  grep -q 'GNU_RELRO' <<<"$segments" || fail "/$name has no read-only relocations"
  dynamic=$(readelf --dynamic --wide "$file")
  grep -q 'BIND_NOW' <<<"$dynamic" || fail "/$name binds its symbols lazily: $dynamic"
  symbols=$(readelf --dyn-syms --wide "$file")
  grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "/$name has no stack protector"
  grep -Eq ' __[a-z0-9_]+_chk@' <<<"$symbols" || fail "/$name calls no fortified libc function"
}

# Starts the packaged program with private folders and its own session bus (a program of the same
# id on the tests' bus would take the start over) and reads what its update check logged.
check_update_check_off() {
  local root=$1 scratch=$2
  [ -n "${DISPLAY:-}" ] || fail "no display to start the packaged program on (run scripts/test.sh)"
  local home=$scratch/home folder
  for folder in data config cache runtime; do mkdir -p -m 0700 "$home/$folder"; done
  local log=$home/data/$app_id/logs/quorlan.log
  XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
    XDG_RUNTIME_DIR=$home/runtime setsid dbus-run-session -- "$root/usr/bin/quorlan" \
    >"$scratch/program.out" 2>&1 &
  local group=$! waited=0
  until grep -q 'Updates are left to the package manager\|Checking for updates' "$log" 2>/dev/null; do
    if ! kill -0 "$group" 2>/dev/null || ((waited++ >= 600)); then
      kill -TERM -- "-$group" 2>/dev/null || true
      fail "the packaged program logged no update decision: $(cat "$scratch/program.out" "$log" 2>/dev/null)"
    fi
    sleep 0.1
  done
  kill -TERM -- "-$group" 2>/dev/null || true
  wait "$group" || true
  ! grep -q 'Checking for updates' "$log" || fail "the packaged program checks for updates: $(cat "$log")"
}

check_package() {
  local build=$1 scratch=$2 version=$3
  rm -rf "$scratch"
  cpack --config "$build/CPackConfig.cmake" -B "$scratch" >/dev/null
  local deb=$scratch/quorlan_${version}_amd64.deb
  [ -f "$deb" ] || fail "no package $deb (built: $(ls "$scratch"))"

  local info contents
  info=$(dpkg-deb --info "$deb")
  grep -qx " Package: quorlan" <<<"$info" || fail "package name: $info"
  grep -qx " Version: $version" <<<"$info" || fail "package version: $info"
  # Generated from the libraries the executable links; a hand list would miss or pin them.
  local dependency
  for dependency in libc6 libgtk-3-0 libwebkit2gtk-4.1-0 libcurl4 libsodium23 libssl3; do
    grep -q "^ Depends:.*\b$dependency\b" <<<"$info" || fail "Depends lacks $dependency: $info"
  done

  contents=$(dpkg-deb --contents "$deb")
  local path
  for path in usr/bin/quorlan "$crash_reporter" "$desktop_entry" "$metainfo" "$manual_page" \
    "${package_docs[@]}" $(for size in "${icon_sizes[@]}"; do icon_path "$size"; done); do
    grep -q " \./$path\$" <<<"$contents" || fail "the package lacks /$path: $contents"
  done

  dpkg-deb --extract "$deb" "$scratch/root"
  local sections executable
  for executable in usr/bin/quorlan "$crash_reporter"; do
    sections=$(readelf --section-headers --wide "$scratch/root/$executable")
    ! grep -q '\.debug_\|\.symtab' <<<"$sections" || fail "the packaged /$executable is not stripped"
    check_hardening "$scratch/root/$executable" "$executable"
  done
  zcat "$scratch/root/$manual_page" | grep -q '^\.TH QUORLAN 1 ' ||
    fail "/$manual_page is no section 1 page of quorlan"

  # Debian's policy checks (the manual page's rendering among them); a warning counts.
  local report
  report=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $report"

  check_update_check_off "$scratch/root" "$scratch"

  # apt resolves the dependencies against this system's packages.
  apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
    fail "apt cannot install the package: $(cat "$scratch/apt.log")"
}

case "${1:-}" in
  install) check_install "$2" "$3" ;;
  package) check_package "$2" "$3" "$4" ;;
  *) fail "usage: $0 install|package <build dir> <scratch dir> [version]" ;;
esac
