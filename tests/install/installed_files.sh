# Sourced by the install tests: what an installation under a prefix must hold. Needs fail().

# check_installed PREFIX VERSION
check_installed() {
  prefix=$1
  version=$2
  for file in bin/kovra bin/kovra-desktop share/man/man1/kovra.1 \
    share/applications/kovra.desktop share/icons/hicolor/128x128/apps/kovra.png \
    share/doc/kovra/README.md share/doc/kovra/docs/menu.png; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
  done
  said=$("$prefix/bin/kovra" --version) || fail "the installed kovra does not run"
  [ "$said" = "kovra $version" ] || fail "the installed kovra says \"$said\""

  warnings=$(groff -ww -man -Tutf8 -z "$prefix/share/man/man1/kovra.1" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about the man page: $warnings"
  if command -v man >/dev/null 2>&1; then
    warnings=$(MANWIDTH=80 man -l "$prefix/share/man/man1/kovra.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about the page: $warnings"
    MANWIDTH=80 man -l "$prefix/share/man/man1/kovra.1" 2>/dev/null | grep -q "kovra $version" ||
      fail "the man page does not carry the version"
  fi
  # Every option of --help is in the man page.
  for option in $("$prefix/bin/kovra" --help | grep -o -- '--[a-z-]*' | sort -u); do
    grep -q -- "$(echo "$option" | sed 's/-/\\\\-/g')" "$prefix/share/man/man1/kovra.1" ||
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
