#!/usr/bin/env bash
# Checks the Linux bundle with the tools a desktop and apt use on it.
#   check_bundle.sh install <build dir> <scratch dir>
#     installs into a scratch DESTDIR and validates the desktop entry, the metainfo and the icons;
#   check_bundle.sh package <build dir> <scratch dir> <version>
#     builds the Debian package with CPack and checks what it holds and what it depends on.
set -euo pipefail

app_id=studio.velmoray.quorlan
desktop_entry=usr/share/applications/$app_id.desktop
# The crash-reporter helper, where the installed executable looks for it.
crash_reporter=usr/libexec/quorlan/quorlan-crash-reporter
metainfo=usr/share/metainfo/$app_id.metainfo.xml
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
  for path in usr/bin/quorlan "$crash_reporter" "$desktop_entry" "$metainfo" \
    $(for size in "${icon_sizes[@]}"; do icon_path "$size"; done); do
    grep -q " \./$path\$" <<<"$contents" || fail "the package lacks /$path: $contents"
  done

  dpkg-deb --extract "$deb" "$scratch/root"
  local sections executable
  for executable in usr/bin/quorlan "$crash_reporter"; do
    sections=$(readelf --section-headers --wide "$scratch/root/$executable")
    ! grep -q '\.debug_\|\.symtab' <<<"$sections" || fail "the packaged /$executable is not stripped"
  done

  # apt resolves the dependencies against this system's packages.
  apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
    fail "apt cannot install the package: $(cat "$scratch/apt.log")"
}

case "${1:-}" in
  install) check_install "$2" "$3" ;;
  package) check_package "$2" "$3" "$4" ;;
  *) fail "usage: $0 install|package <build dir> <scratch dir> [version]" ;;
esac
