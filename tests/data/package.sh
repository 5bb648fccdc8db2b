#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch
# root as dpkg would install it, and checks the layout and the control data.
# Skipped (77) where the Debian packaging tools are missing.
# Prints "N passed, N failed".
set -u
build=$1 source=$2
for tool in dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool missing (package dpkg-dev)"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0
check() { if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi; }

deb=$("$source/scripts/package" "$build" "$scratch/out" 2> "$scratch/log" | tail -n 1)
check "scripts/package wrote a .deb" "[ -f '$deb' ]"
root=$scratch/root
dpkg-deb -x "$deb" "$root" 2>> "$scratch/log"
dpkg-deb -f "$deb" > "$scratch/control" 2>> "$scratch/log"
check "the package is named talvik" "grep -qx 'Package: talvik' '$scratch/control'"
check "the version is the program's" "grep -qx 'Version: 4.28' '$scratch/control'"
check "it depends on fteqcc" "grep -q '^Depends:.*fteqcc' '$scratch/control'"
check "it recommends an engine" "grep -qx 'Recommends: quakespasm | quake-engine' '$scratch/control'"
check "the library dependencies were computed" "grep -q '^Depends:.*libqt6widgets6' '$scratch/control' && grep -q '^Depends:.*libqscintilla2-qt6' '$scratch/control'"
check "the IDE is in the program folder" "[ -x '$root/usr/lib/talvik/talvik' ]"
check "the driver is beside it" "[ -x '$root/usr/lib/talvik/frikqcc' ]"
check "the default code bases are beside it" "[ -f '$root/usr/lib/talvik/qc/src/progs.src' ] && [ -f '$root/usr/lib/talvik/qc/qwsrc/progs.src' ]"
check "the user guide is beside it" "[ -f '$root/usr/lib/talvik/doc/guide.html' ]"
check "usr/bin/talvik links into the program folder" "[ \"\$(readlink '$root/usr/bin/talvik')\" = ../lib/talvik/talvik ]"
check "the binaries are stripped" "! readelf -S '$root/usr/lib/talvik/talvik' | grep -q '\.symtab' && ! readelf -S '$root/usr/lib/talvik/frikqcc' | grep -q '\.symtab'"
check "the desktop file runs talvik from PATH" "grep -qxF 'Exec=talvik -- %F' '$root/usr/share/applications/talvik.desktop'"
check "the desktop file has keywords" "grep -q '^Keywords=' '$root/usr/share/applications/talvik.desktop'"
check "the desktop file claims no *.src type" "! grep -q 'x-wais-source' '$root/usr/share/applications/talvik.desktop'"
check "the MIME package is there" "[ -f '$root/usr/share/mime/packages/talvik.xml' ]"
check "the icons are there" "[ -f '$root/usr/share/icons/hicolor/scalable/apps/talvik.svg' ] && [ -f '$root/usr/share/icons/hicolor/48x48/apps/talvik.png' ]"
check "the AppStream file is there" "[ -f '$root/usr/share/metainfo/invalid.talvik.talvik.metainfo.xml' ]"
check "the copyright file names the licence" "grep -qx 'License: GPL-3+' '$root/usr/share/doc/talvik/copyright'"
check "no cache was built into the package" "[ ! -e '$root/usr/share/mime/mime.cache' ] && [ ! -e '$root/usr/share/applications/mimeinfo.cache' ] && [ ! -e '$root/usr/share/icons/hicolor/icon-theme.cache' ]"
check "the copyright file is machine-readable" "grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' '$root/usr/share/doc/talvik/copyright'"
check "the changelog is there" "zcat '$root/usr/share/doc/talvik/changelog.gz' | grep -q '^talvik (4.28)'"
check "the manual page comes from --help" "zcat '$root/usr/share/man/man1/talvik.1.gz' | grep -q -- '--version'"
check "talvik-qc is linked and has its manual page" \
    "[ \"\$(readlink '$root/usr/bin/talvik-qc')\" = ../lib/talvik/talvik-qc ] && zcat '$root/usr/share/man/man1/talvik-qc.1.gz' | grep -q 'symbols'"
check "every file has its md5sum" "[ \"\$(dpkg-deb --ctrl-tarfile '$deb' | tar -xO ./md5sums | wc -l)\" -eq \"\$(dpkg-deb -c '$deb' | grep -c '^-')\" ]"
second=$("$source/scripts/package" "$build" "$scratch/again" 2>> "$scratch/log" | tail -n 1)
check "a second packaging gives the same bytes" "cmp -s '$deb' '$second'"
check "files are owned by root" "! dpkg-deb -c '$deb' | awk '{print \$2}' | grep -qv '^root/root$'"

if [ "$failed" -gt 0 ]; then echo "--- log:"; cat "$scratch/log"; echo "--- control:"; cat "$scratch/control"; fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
