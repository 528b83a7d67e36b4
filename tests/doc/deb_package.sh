# cpack -G DEB makes a Debian package named zeb, of the project's version,
# that installs usr/bin/zeb, its gzipped man pages, the copyright and the
# changelog, whose zeb runs, and on which lintian reports no error and no
# warning.
. "$(dirname "$0")/lib.sh"

BUILD=$1
CPACK=$2
need dpkg-deb dpkg
[ -x "$CPACK" ] || command -v "$CPACK" > /dev/null 2>&1 || skip "no cpack at '$CPACK'"
[ -f "$BUILD/CPackConfig.cmake" ] || fail "no CPackConfig.cmake in $BUILD"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
[ -n "$version" ] || fail "CPackConfig.cmake names no version"
project_version=$(sed -n 's/^project(zeb VERSION \([0-9.]*\).*/\1/p' "$SRC/CMakeLists.txt")
[ "$version" = "$project_version" ] || fail "package version $version, project version $project_version"

# Package into the scratch directory, so that nothing lands in the build
# tree but what cpack's own install step rebuilds.
(cd "$WORK" && "$CPACK" -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg") \
    > "$WORK/cpack.log" 2>&1 || fail "cpack -G DEB: $(tail -5 "$WORK/cpack.log")"
set -- "$WORK"/pkg/zeb_*.deb
[ $# = 1 ] && [ -f "$1" ] || fail "cpack made no zeb_*.deb: $(ls "$WORK/pkg")"
deb=$1

dpkg-deb -c "$deb" > "$WORK/contents"
for path in ./usr/bin/zeb ./usr/libexec/zeb/zeb-pdf.so ./usr/share/man/man1/zeb.1.gz \
        ./usr/share/doc/zeb/copyright \
        ./usr/share/doc/zeb/changelog.gz; do
    awk -v p="$path" '$6 == p { found = 1 } END { exit !found }' "$WORK/contents" ||
        fail "the package does not hold $path: $(awk '{ print $6 }' "$WORK/contents" | tr '\n' ' ')"
done
awk '$6 == "./usr/bin/zeb" && $1 ~ /^-rwx/ { ok = 1 } END { exit !ok }' "$WORK/contents" ||
    fail "usr/bin/zeb in the package is not executable"

[ "$(dpkg-deb -f "$deb" Package)" = zeb ] || fail "the package is not named zeb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package version is not $version"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the package names no maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "the package has no description"
dpkg-deb -f "$deb" Depends | grep -q 'fonts-dejavu-core' || fail "the package does not depend on the font of --pdf"
dpkg-deb -f "$deb" Depends | grep -q 'libcairo2' || fail "the package does not depend on Cairo"
awk '$6 == "./usr/bin/zeb2pdf" { found = 1 } END { exit found }' "$WORK/contents" || fail "the package still holds zeb2pdf"

# The packaged program runs.
dpkg-deb -x "$deb" "$WORK/root"
set +e
(cd "$WORK" && "$WORK/root/usr/bin/zeb" > /dev/null 2> "$WORK/err")
status=$?
set -e
[ "$status" = 1 ] || fail "packaged zeb without arguments: status $status, not 1"
grep -q 'SWITCHES filename' "$WORK/err" || fail "packaged zeb shows no usage screen"

# lintian: no error and no warning (its notes, "I:", are allowed).
command -v lintian > /dev/null 2>&1 ||
    skip "package $(basename "$deb") checked, but 'lintian' is not installed (Debian package: lintian)"
lintian --fail-on error,warning "$deb" > "$WORK/lintian" 2>&1 || {
    grep -v '^running with root' "$WORK/lintian" >&2
    fail "lintian reports errors or warnings on $(basename "$deb")"
}
echo "package $(basename "$deb") checked, lintian clean"
