#!/usr/bin/env bash
# Installs the build tree into a scratch prefix whose name holds a space, as
# a user would with cmake --install, and checks what landed there: the
# program folder, a stripped binary, the desktop file's Exec line, the
# metadata, and that the caches were refreshed or the missing tool named.
# Prints "N passed, N failed".
set -u
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/my prefix"
passed=0 failed=0
check() { if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi; }

env -u DESTDIR cmake --install "$build" --prefix "$prefix" > "$scratch/log" 2>&1
check "the install succeeded" "[ $? -eq 0 ]"
check "the program folder holds the IDE, the driver and the relay" "[ -x '$prefix/lib/talvik/talvik' ] && [ -x '$prefix/lib/talvik/frikqcc' ] && [ -x '$prefix/lib/talvik/engine-relay' ]"
check "the default code base is in the program folder" "[ -f '$prefix/lib/talvik/qc/src/progs.src' ]"
check "the user guide is in the program folder" "[ -f '$prefix/lib/talvik/doc/guide.html' ]"
check "bin/talvik points into the program folder" "[ \"\$(readlink '$prefix/bin/talvik')\" = ../lib/talvik/talvik ]"
check "bin/talvik-qc points into the program folder and answers without a display" \
    "[ \"\$(readlink '$prefix/bin/talvik-qc')\" = ../lib/talvik/talvik-qc ] && env -u DISPLAY -u WAYLAND_DISPLAY '$prefix/bin/talvik-qc' --version | grep -q '^Talvik '"
check "the installed IDE has no debug sections" "! readelf -S '$prefix/lib/talvik/talvik' | grep -q '\.debug_info'"
check "the installed IDE has no symbol table" "! readelf -S '$prefix/lib/talvik/talvik' | grep -q '\.symtab'"
check "the scalable icon is installed" "grep -q '<svg' '$prefix/share/icons/hicolor/scalable/apps/talvik.svg'"
check "the PNG icons are installed" "[ -f '$prefix/share/icons/hicolor/48x48/apps/talvik.png' ]"
check "the AppStream file is installed" "[ -f '$prefix/share/metainfo/invalid.talvik.talvik.metainfo.xml' ]"
check "the licence is installed" "grep -q 'GNU GENERAL PUBLIC LICENSE' '$prefix/share/doc/talvik/LICENSE'"
desktop="$prefix/share/applications/talvik.desktop"
# A prefix with a space stays one argument: the path is quoted, and files
# come after "--" so one named like an option still opens.
check "Exec quotes the path and passes the files after --" \
    "grep -qxF 'Exec=\"$prefix/bin/talvik\" -- %F' '$desktop'"
check "the desktop file names the icon" "grep -qx 'Icon=talvik' '$desktop'"
check "the manifest names the link and the desktop file" \
    "grep -qxF '$prefix/bin/talvik' '$build/install_manifest.txt' && grep -qxF '$prefix/bin/talvik-qc' '$build/install_manifest.txt' && grep -qxF '$desktop' '$build/install_manifest.txt'"
for tool in update-desktop-database update-mime-database gtk-update-icon-cache; do
    if command -v "$tool" >/dev/null; then
        check "$tool was run and said so" "grep -q 'Running: $tool' '$scratch/log'"
    else
        check "the missing $tool was named" "grep -q 'Not refreshed: $tool is not installed' '$scratch/log'"
    fi
done
if command -v update-mime-database >/dev/null; then
    check "the MIME cache knows .qc files" "grep -q 'text/x-quakec' '$prefix/share/mime/globs2'"
fi

# A staged install leaves the caches to the package manager.
DESTDIR="$scratch/stage" cmake --install "$build" --prefix /usr > "$scratch/staged.log" 2>&1
check "a staged install succeeded" "[ $? -eq 0 ]"
check "a staged install runs no cache tool" "! grep -q 'Running:' '$scratch/staged.log' && grep -q 'DESTDIR is set' '$scratch/staged.log'"
check "a staged install writes no cache" "[ ! -e '$scratch/stage/usr/share/mime/globs2' ]"

if [ "$failed" -gt 0 ]; then echo "--- install log:"; cat "$scratch/log"; echo "--- desktop file:"; cat "$desktop"; fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
