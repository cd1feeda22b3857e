# Sourced by the install tests: a scratch folder WORK removed at the end, fail(), what an
# installation under a prefix must hold, and how the .deb is built.

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kovra-install-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# The files every installation holds, under its prefix.
installed_files="bin/kovra bin/kovra-desktop share/man/man1/kovra.1.gz
  share/man/man1/kovra-desktop.1.gz share/applications/kovra.desktop
  share/metainfo/invalid.kovra.generator.metainfo.xml share/icons/hicolor/128x128/apps/kovra.png
  share/bash-completion/completions/kovra lib/systemd/system/kovra-telnet.socket
  lib/systemd/system/kovra-telnet@.service share/doc/kovra/README.md share/doc/kovra/copyright
  share/doc/kovra/changelog.Debian.gz share/doc/kovra/docs/menu.png"

# check_installed PREFIX VERSION
check_installed() {
  prefix=$1
  version=$2
  for file in $installed_files; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
  done
  said=$("$prefix/bin/kovra" --version) || fail "the installed kovra does not run"
  [ "$said" = "kovra $version" ] || fail "the installed kovra says \"$said\""

  for page in kovra kovra-desktop; do
    gzip -t "$prefix/share/man/man1/$page.1.gz" || fail "$page.1.gz is no gzip file"
    warnings=$(gzip -dc "$prefix/share/man/man1/$page.1.gz" | groff -ww -man -Tutf8 -z 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $page.1: $warnings"
  done
  page="$prefix/share/man/man1/kovra.1.gz"
  if command -v man >/dev/null 2>&1; then
    warnings=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about the page: $warnings"
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "kovra $version" ||
      fail "the man page does not carry the version"
  fi
  # Every option of --help is in the man page.
  for option in $("$prefix/bin/kovra" --help | grep -o -- '--[a-z-]*' | sort -u); do
    gzip -dc "$page" | grep -q -- "$(echo "$option" | sed 's/-/\\\\-/g')" ||
      fail "the man page does not describe $option"
  done

  if command -v desktop-file-validate >/dev/null 2>&1; then
    problems=$(desktop-file-validate "$prefix/share/applications/kovra.desktop" 2>&1)
    [ -z "$problems" ] || fail "the desktop entry: $problems"
  fi
  # PNG signature, then the IHDR chunk's width and height.
  header=$(od -A n -t x1 -N 24 "$prefix/share/icons/hicolor/128x128/apps/kovra.png" | tr -d ' \n')
  [ "$header" = "89504e470d0a1a0a0000000d4948445200000080""00000080" ] ||
    fail "the icon is not a 128 x 128 PNG: $header"
}

# make_deb BUILD_DIR OUT_DIR: builds the .deb into OUT_DIR; deb is its path.
make_deb() {
  (cd "$1" && cpack -G DEB -B "$2" >"$2.log" 2>&1) || fail "cpack failed: $(cat "$2.log")"
  deb=$(ls "$2"/kovra_*.deb 2>/dev/null) || fail "cpack made no .deb: $(ls "$2")"
}

# require TOOL...: exits 77 (skipped) naming the first that is not installed.
require() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
}

# require_release_build BUILD_DIR: exits 77 (skipped) for a build with the sanitizers, whose
# program is no one's package.
require_release_build() {
  if grep -Eq '^KOVRA_(SANITIZE|FUZZ):BOOL=ON$' "$1/CMakeCache.txt"; then
    echo "skipped: a sanitized build is not packaged"
    exit 77
  fi
}
