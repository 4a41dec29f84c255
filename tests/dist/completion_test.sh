#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the bash completion of varnixctl (dist/completion/varnixctl) against the program:
#   completion_test.sh PATH/TO/varnixctl
# It completes a few command lines by calling the completion function as bash would, once with
# the completion alone (its fallback to compgen) and once on top of bash-completion when that is
# installed (its _filedir). Exits 1 when a check fails, 2 when it cannot run.

set -u

varnixctl=${1:-}
if [[ -z $varnixctl || ! -x $varnixctl ]]; then
    echo "usage: $0 PATH/TO/varnixctl" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
completion=$here/../../dist/completion/varnixctl
if [[ ! -r $completion ]]; then
    echo "completion_test: cannot read $completion" >&2
    exit 2
fi

# The commands the program lists: the lines of --help indented by two spaces under "commands:".
help=$("$varnixctl" --help) || {
    echo "completion_test: $varnixctl --help failed" >&2
    exit 2
}
mapfile -t programCommands < <(printf '%s\n' "$help" |
    awk '/^commands:/ { listing = 1; next } listing && /^  [^ ]/ { print $1 }')
if ((${#programCommands[@]} == 0)); then
    echo "completion_test: $varnixctl --help lists no commands" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scenarios/nested"
touch "$work/scenarios/demo.json" "$work/scenarios/notes.txt" \
    "$work/My Macros.Macro.Config" "$work/old.dat" "$work/other.txt"

# Runs the checks in a fresh shell; $1 = 1: on top of bash-completion.
run_checks() {
    local withBashCompletion=$1
    (
        failures=0
        if ((withBashCompletion)); then
            # shellcheck disable=SC1091
            source /usr/share/bash-completion/bash_completion || exit 2
        fi
        # shellcheck disable=SC1090
        source "$completion" || exit 2
        if ! complete -p varnixctl 2>/dev/null | grep -q -- '-F _varnixctl'; then
            echo "FAIL: the script does not register _varnixctl for varnixctl"
            exit 1
        fi
        mode=fallback
        ((withBashCompletion)) && mode=bash-completion

        # Completes the words given (the last one is the word being completed).
        complete_line() {
            COMP_WORDS=("$@")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            COMP_LINE="$*"
            COMP_POINT=${#COMP_LINE}
            COMPREPLY=()
            _varnixctl 2>/dev/null
        }
        fail() {
            echo "FAIL ($mode): $*"
            failures=$((failures + 1))
        }
        offered() { # is $1 among COMPREPLY?
            local word
            for word in "${COMPREPLY[@]}"; do
                [[ $word == "$1" ]] && return 0
            done
            return 1
        }
        expect_exactly() { # the sorted completions equal the words given
            local what=$1
            shift
            local got want
            got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
            want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
            [[ $got == "$want" ]] || fail "$what: expected [$want], got [$got]"
        }

        # The command names after "varnixctl ".
        complete_line varnixctl ""
        completionCommands=("${COMPREPLY[@]}")
        ((${#completionCommands[@]} > 0)) || fail "no command names after 'varnixctl '"
        for command in "${programCommands[@]}"; do
            offered "$command" || fail "command '$command' of --help is not completed"
        done
        for command in "${completionCommands[@]}"; do
            printf '%s\n' "${programCommands[@]}" | grep -qxF -- "$command" ||
                fail "completion offers '$command', which --help does not list"
        done
        # After the global options the commands are still offered.
        complete_line varnixctl --backend sim --sim x.json --res . ""
        for command in "${programCommands[@]}"; do
            offered "$command" || fail "command '$command' not completed after global options"
        done

        # Backends.
        complete_line varnixctl --backend ""
        expect_exactly "after --backend" hidapi sim
        complete_line varnixctl --backend h
        expect_exactly "after --backend h" hidapi

        # Global options.
        complete_line varnixctl --
        for option in --backend --sim --res --help --version; do
            offered "$option" || fail "global option $option not completed"
        done

        # --sim: scenario files and folders, no other files; --res: folders only.
        complete_line varnixctl --sim "$work/scenarios/"
        offered "$work/scenarios/demo.json" || fail "--sim does not offer a .json file"
        offered "$work/scenarios/nested" || offered "$work/scenarios/nested/" ||
            fail "--sim does not offer a folder"
        offered "$work/scenarios/notes.txt" && fail "--sim offers a .txt file"
        complete_line varnixctl --res "$work/"
        offered "$work/scenarios" || offered "$work/scenarios/" || fail "--res does not offer a folder"
        offered "$work/other.txt" && fail "--res offers a file"

        # Device kinds and options of the commands that take them.
        complete_line varnixctl apply ""
        expect_exactly "apply's first word" mouse keyboard pad shared
        complete_line varnixctl image ""
        expect_exactly "image's first word" mouse keyboard pad
        complete_line varnixctl image keyboard --device 5 --
        offered --base || fail "image keyboard does not offer --base"
        offered --device && fail "image offers --device a second time"
        complete_line varnixctl image mouse --
        offered --base && fail "image mouse offers --base, which only keyboards take"
        complete_line varnixctl apply-image --block ""
        expect_exactly "after --block" 8 32
        complete_line varnixctl show ""
        expect_exactly "show's first word" mouse keyboard pad shared
        complete_line varnixctl set mouse --device 0 --
        expect_exactly "set mouse's options" --apply --help --profile
        complete_line varnixctl show shared --
        expect_exactly "show shared's options" --help --json
        complete_line varnixctl set mouse --profile ""
        expect_exactly "after --profile" 1 2 3 4
        complete_line varnixctl reset pad --
        offered --apply || fail "reset does not offer --apply"
        complete_line varnixctl events --
        expect_exactly "events' options" --device --help --json
        touch "$work/saved.Mouse.Config" "$work/saved.KB.Config"
        complete_line varnixctl import mouse --device 0 "$work/"
        offered "$work/saved.Mouse.Config" || fail "import mouse does not offer a mouse file"
        offered "$work/saved.KB.Config" && fail "import mouse offers a keyboard file"
        complete_line varnixctl export keyboard --device 5 --
        offered --force || fail "export does not offer --force"

        # Macro files.
        complete_line varnixctl macro-import "$work/"
        offered "$work/My Macros.Macro.Config" || fail "macro-import does not offer a group file"
        offered "$work/old.dat" || fail "macro-import does not offer a .dat file"
        offered "$work/other.txt" && fail "macro-import offers a .txt file"
        complete_line varnixctl macro-body "$work/"
        offered "$work/My Macros.Macro.Config" || fail "macro-body does not offer a group file"
        offered "$work/old.dat" && fail "macro-body offers a .dat file"

        # Keyboard layouts.
        complete_line varnixctl keyname ""
        offered --layout || fail "keyname does not offer --layout"
        if [[ -r /usr/share/X11/xkb/rules/evdev.lst ]]; then
            complete_line varnixctl keyname --layout ""
            offered us || fail "no layout 'us' after keyname --layout"
            offered de || fail "no layout 'de' after keyname --layout"
            complete_line varnixctl keyfunctions --layout 'de\(nodead'
            offered 'de\(nodeadkeys\)' || fail "no variant de(nodeadkeys) after 'de\\(nodead'"
        else
            echo "note: no /usr/share/X11/xkb/rules/evdev.lst, layout names not checked"
        fi

        ((failures == 0)) || exit 1
        echo "ok ($mode)"
    )
}

status=0
run_checks 0 || status=1
if [[ -r /usr/share/bash-completion/bash_completion ]]; then
    run_checks 1 || status=1
fi
exit $status
