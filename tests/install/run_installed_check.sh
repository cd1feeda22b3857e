#!/bin/bash
# Installs the build into a scratch prefix and checks one part of it with the tool made for it:
#   metainfo    the AppStream metadata passes appstreamcli validate --no-net, names the desktop
#               entry (which desktop-file-validate passes) and a screenshot
#   units       systemd-analyze verify passes the telnet units, which run the installed kovra
#               --telnet from the socket with the service's time limit above the program's
#   completion  bash, with bash-completion and the installed completion loaded, completes
#               options, read's options, files and folders
# Exits 77 (skipped) where the tool is missing.
#
# Usage: run_installed_check.sh BUILD_DIR metainfo|units|completion
set -u
BUILD=${1:?usage: run_installed_check.sh BUILD_DIR metainfo|units|completion}
KIND=${2:?usage: run_installed_check.sh BUILD_DIR metainfo|units|completion}
. "$(dirname "$0")/installed_files.sh"

prefix=$WORK/prefix
install_prefix() {
  cmake --install "$BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$WORK/install.log")"
}

check_metainfo() {
  require appstreamcli desktop-file-validate
  install_prefix
  metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
  report=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) ||
    fail "appstreamcli validate: $report"
  # The desktop entry it names is the one installed, and valid.
  id=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
  [ "$id" = kovra.desktop ] || fail "the metadata names the desktop entry \"$id\""
  problems=$(desktop-file-validate "$prefix/share/applications/$id" 2>&1)
  [ -z "$problems" ] || fail "desktop-file-validate: $problems"
  grep -q '<image>https://.*\.png</image>' "$metainfo" || fail "the metadata has no screenshot"
  echo "ok: $(basename "$metainfo") and $id are valid ($(echo "$report" | tail -1))"
}

# value UNIT KEY: the unit's setting.
value() {
  sed -n "s/^$2=//p" "$prefix/lib/systemd/system/$1"
}

check_units() {
  require systemd-analyze
  install_prefix
  units=$prefix/lib/systemd/system
  # Documentation=man:kovra(1) is looked up as man would.
  report=$(cd "$units" && MANPATH="$prefix/share/man" \
    systemd-analyze verify kovra-telnet.socket kovra-telnet@.service 2>&1) ||
    fail "systemd-analyze verify: $report"
  [ -z "$report" ] || fail "systemd-analyze verify: $report"
  socket=kovra-telnet.socket
  service=kovra-telnet@.service
  [ "$(value $socket ListenStream)" = 2323 ] || fail "the socket is not on port 2323"
  [ "$(value $socket Accept)" = yes ] || fail "the socket does not accept each caller"
  [ -n "$(value $socket MaxConnections)" ] || fail "the socket has no MaxConnections="
  exec_start=$(value $service ExecStart)
  case $exec_start in
    "$prefix/bin/kovra --telnet --minutes "*) ;;
    *) fail "the service runs \"$exec_start\"" ;;
  esac
  for setting in StandardInput=socket DynamicUser=yes StateDirectory=kovra ProtectSystem=strict \
    PrivateTmp=yes NoNewPrivileges=yes; do
    [ "$(value $service "${setting%%=*}")" = "${setting#*=}" ] || fail "the service lacks $setting"
  done
  minutes=$(echo "$exec_start" | sed -n 's/.*--minutes \([0-9]*\).*/\1/p')
  limit=$(value $service RuntimeMaxSec)
  [ "${limit%min}" -gt "$minutes" ] ||
    fail "RuntimeMaxSec=$limit would stop a caller before the $minutes minutes are up"
  # The command line is one the program takes.
  # shellcheck disable=SC2086 # the unit's words
  set -- ${exec_start#"$prefix/bin/kovra "}
  out=$("$prefix/bin/kovra" "$@" </dev/null 2>&1)
  case $out in
    *"standard input is not a socket"*) ;;
    *) fail "kovra does not take the service's command line: $out" ;;
  esac
  echo "ok: systemd-analyze verify passes $socket and $service"
}

# complete WORD...: what bash completes for the command line WORD... (the last one being typed),
# one candidate a line.
complete_words() {
  COMPLETION_WORDS="$*" bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion || exit 3
    source "$1"
    read -r -a COMP_WORDS <<<"$COMPLETION_WORDS"
    [[ $COMPLETION_WORDS == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$COMPLETION_WORDS
    COMP_POINT=${#COMP_LINE}
    _kovra "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' complete "$prefix/share/bash-completion/completions/kovra"
}

# expect WANTED UNWANTED WORD...: the completion offers every word of WANTED and none of UNWANTED.
expect() {
  wanted=$1
  unwanted=$2
  shift 2
  got=$(cd "$WORK/files" && complete_words "$@") || fail "bash could not complete \"$*\""
  for word in $wanted; do
    echo "$got" | grep -qx -- "$word" || fail "\"$*\" does not offer $word: $(echo $got)"
  done
  for word in $unwanted; do
    ! echo "$got" | grep -qx -- "$word" || fail "\"$*\" offers $word: $(echo $got)"
  done
}

check_completion() {
  require bash
  [ -f /usr/share/bash-completion/bash_completion ] || {
    echo "skipped: bash-completion is not installed"
    exit 77
  }
  install_prefix
  mkdir -p "$WORK/files/folder"
  touch "$WORK/files/a.APP" "$WORK/files/notes.txt"
  # Loaded as bash-completion loads it, by the command's name, from the prefix's share.
  found=$(XDG_DATA_DIRS="$prefix/share" bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    __load_completion kovra && complete -p kovra')
  [ "$found" = "complete -F _kovra kovra" ] || fail "bash-completion does not find it: $found"
  kovra=$prefix/bin/kovra
  expect "--door --dir" "--terminal" "$kovra" --d
  expect "--telnet --minutes --help" "" "$kovra" --
  expect "folder" "a.APP notes.txt" "$kovra" --dir ""
  expect "folder a.APP notes.txt" "" "$kovra" --door ""
  expect "folder a.APP notes.txt" "" "$kovra" --script ""
  expect "cp437 utf8" "" "$kovra" --charset ""
  expect "read" "" "$kovra" ""
  expect "--json --csv --csv-dir" "--door" "$kovra" read --
  expect "folder a.APP" "notes.txt" "$kovra" read ""
  expect "folder" "a.APP" "$kovra" read --csv-dir ""
  echo "ok: bash completes kovra's options, read's, files and folders"
}

case $KIND in
  metainfo) check_metainfo ;;
  units) check_units ;;
  completion) check_completion ;;
  *) fail "no check \"$KIND\"" ;;
esac
