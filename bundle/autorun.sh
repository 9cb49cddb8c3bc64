#!/bin/sh
# SPDX-License-Identifier: MIT
# Starts the disc's front end, carried in .discfront/, in the disc's root. A desktop offers to run
# this file when the disc is inserted, as `sh autorun.sh` where the medium shows no execute bits.
#
# The disc's path never passes through a variable, an option parser or a command's output here
# (a command substitution drops a trailing newline, an option parser takes a leading dash): the
# script moves into its own folder with cd alone and names everything relative to it. The
# program finds its folder through DISCFRONT_FOLDER, relative to the folder it starts in.

# Says why the front end cannot start: on stderr, and on screen where the desktop has a way.
fail() {
    echo "autorun.sh: $1" >&2
    if command -v notify-send >/dev/null 2>&1; then
        notify-send --app-name=discfront -- "The disc cannot start" "$1"
    elif command -v zenity >/dev/null 2>&1; then
        zenity --error --title="The disc cannot start" --text="$1"
    elif command -v kdialog >/dev/null 2>&1; then
        kdialog --title "The disc cannot start" --error "$1"
    elif command -v xmessage >/dev/null 2>&1; then
        xmessage -center "The disc cannot start: $1"
    fi >/dev/null 2>&1
    exit "${2:-1}"
}

# A path starting with / or ./ is never looked up in CDPATH.
case $0 in
/*) cd -P -- "${0%/*}/" ;;
*/*) cd -P -- "./${0%/*}/" ;;
*) true ;;
esac || fail "cannot enter the disc's folder"

program=.discfront/discfront
[ -f "$program" ] || fail "the disc's program $program is missing"
DISCFRONT_FOLDER=.discfront
export DISCFRONT_FOLDER

# True when $1, a path relative to the disc's root, is a regular file reached through no link and
# no `..` or `.`: then it lies on the disc. The maker writes no links in the program's folder.
on_disc() {
    case /$1/ in */../* | */./* | *//*) return 1 ;; esac
    walked=${1%%/*} rest=$1/
    while [ ! -L "$walked" ]; do
        rest=${rest#*/}
        [ -n "$rest" ] || { [ -f "$walked" ]; return; }
        walked=$walked/${rest%%/*}
    done
    return 1
}

# What the file $1 is as a program: "CLASS.DATA.MACHINE" for an ELF file, with the loader its
# header names (in its first 4 KiB) after a blank; else nothing.
program_kind() {
    od -An -v -tu1 -N 4096 -- "$1" 2>/dev/null | awk '
        function num(at, len,   v, i) {
            for (i = 0; i < len; i++) v = v * 256 + b[b[5] == 2 ? at + i : at + len - 1 - i]
            return v
        }
        { for (i = 1; i <= NF; i++) b[n++] = $i + 0 }
        END {
            if (n < 64 || b[0] != 127 || b[1] != 69 || b[2] != 76 || b[3] != 70) exit
            w = b[4] == 2
            kind = b[4] "." b[5] "." num(18, 2)
            at = num(w ? 32 : 28, w ? 8 : 4)
            size = num(w ? 54 : 42, 2)
            for (count = num(w ? 56 : 44, 2); count > 0 && at + size <= n; count--) {
                if (num(at, 4) == 3) {
                    from = num(at + (w ? 8 : 4), w ? 8 : 4)
                    end = from + num(at + (w ? 32 : 16), w ? 8 : 4) - 1
                    for (i = from; i < end && i < n && b[i] > 32 && b[i] < 127; i++)
                        path = path sprintf("%c", b[i])
                    if (i == end && i < n && b[i] == 0) kind = kind " " path
                    break
                }
                at += size
            }
            print kind
        }' 2>/dev/null
}

# Says why the program ($2, what program_kind told of it) cannot run here, when it is not one
# for this computer (as the shell running this is) naming the loader $1.
refuse_program() {
    command -v od >/dev/null 2>&1 && command -v awk >/dev/null 2>&1 || return 0 # cannot tell
    host=$(program_kind /bin/sh)
    case $2 in
    '') fail "the disc's program $program is not a program: the disc may be damaged" 126 ;;
    "${host%% *}" | "${host%% *} "*)
        [ "${2#* }" = "$1" ] ||
            fail "the disc's program $program does not name the loader $1: the disc may be damaged" 126
        ;;
    *) fail "the disc's program $program is made for another kind of computer" 126 ;;
    esac
}

# An optical disc, or its image, reads fast only in order: there the files a start reads, listed
# by the maker in the order it laid them out, are read whole first, so the program finds them in
# memory instead of seeking for each piece. The list is the disc's, like everything else here:
# only files on the disc, each once, and in all at most the program's folder (its real size, in
# KiB: a sparse file counts what it holds, a file linked under two names once).
case $(findmnt -n -o FSTYPE -T . 2>/dev/null) in
iso9660 | udf | fuse.*iso* | fuse.*udf*)
    list=.discfront/start-files
    if on_disc "$list" && room=$(du -sk .discfront); then
        head -c 65536 -- "$list" | awk '!seen[$0]++' | while IFS= read -r name; do
            case $name in .discfront/*) on_disc "$name" || continue ;; *) continue ;; esac
            cat -- "$name" || break
        done | head -c "$((${room%%[!0-9]*} * 1024))"
    fi >/dev/null 2>&1
    ;;
esac

# The program must name the dynamic loader it was made for (written here when the disc is made):
# anything else would fail in exec (126), run as a script, or crash in what its header names as
# loader (139), with nothing on screen. It is refused here, before anything runs; a program of
# another computer is found where the loader cannot map it.
kind=$(program_kind "$program")
case $kind in *" @LOADER@") ;; *) refuse_program '@LOADER@' "$kind" ;; esac

# The dynamic loader the program's header names, written here when the disc is made. It maps
# the program only where the medium lets programs run, which is the question here; then the
# program runs in place, through the loader when the medium shows no execute bits.
loader='@LOADER@'

# For systems older than the one the disc was made on, .discfront/runtime carries the C library
# with its loader (c), of this version, and the C++ runtime (c++), whose newest interface this
# is. The program runs on them only where the system's own are older: a system's newer ones may
# be needed by its graphics drivers, which the program loads. The libraries the program leaves to
# the system (listed in runtime/system-libraries) are looked for in these folders; where one is
# missing, a stand-in from runtime/fallback is used where the disc carries one.
c_version='@C_VERSION@'
cxx_interface='@CXX_INTERFACE@'
library_folders='/lib/@ARCH@ /usr/lib/@ARCH@ /lib64 /usr/lib64 /lib /usr/lib'
library_status=69 # the disc cannot start on this system's libraries

# True when the version $1 (2.31, or 2.31 and more) is older than the carried C library's.
older_than_carried() {
    major=${1%%.*} minor=${1#*.}
    minor=${minor%%[!0-9]*}
    [ "$major" -lt "${c_version%%.*}" ] ||
        { [ "$major" -eq "${c_version%%.*}" ] && [ "$minor" -lt "${c_version#*.}" ]; }
}

# True when the system's C library is older than the carried one, or missing. Before 2.34 its
# files bear its version (libc-2.31.so); else its loader tells it, as a loader before 2.33 could
# not. Starting a program costs milliseconds on a busy machine: file names are looked at first.
older_c_library() {
    for place in $library_folders; do
        [ -e "$place/libc.so.6" ] || continue
        for file in "$place"/libc-[0-9]*.so; do
            [ -f "$file" ] || break
            file=${file##*/libc-}
            older_than_carried "${file%.so}"
            return
        done
        break
    done
    said=$("$loader" --version 2>/dev/null) || return 0
    said=${said%%"
"*}
    case $said in *'version '[0-9]*.[0-9]*) ;; *) return 0 ;; esac
    older_than_carried "${said##*version }"
}

# True when the system's C++ runtime lacks the carried one's newest interface, or is missing.
# Its file bears the number of its newest interface (libstdc++.so.6.0.30 has GLIBCXX_3.4.30).
older_cxx_runtime() {
    for place in $library_folders; do
        [ -e "$place/libstdc++.so.6" ] || continue
        newest=''
        for file in "$place"/libstdc++.so.6.0.[0-9]*; do
            file=${file##*/libstdc++.so.6.0.}
            case $file in *[!0-9]*) ;; *) [ "${newest:-0}" -ge "$file" ] || newest=$file ;; esac
        done
        [ -n "$newest" ] || ! grep -q -F -e "$cxx_interface" "$place/libstdc++.so.6" || return 1
        [ -z "$newest" ] || [ "$newest" -lt "${cxx_interface##*.}" ]
        return
    done
    return 0
}

# Chooses how the program in folder $1 starts: sets ld, the loader; libraries, the folders it
# looks in first (none: the system's own libraries, as the program was built); and missing, the
# libraries that neither the system nor the disc has.
choose() {
    ld=$loader libraries='' missing=''
    runtime=$1/runtime
    [ -f "$runtime/system-libraries" ] || return 0
    if older_c_library; then
        ld=$runtime/c/@LOADER_NAME@ libraries=$runtime/c
    fi
    older_cxx_runtime && libraries=${libraries:+$libraries:}$runtime/c++
    while IFS= read -r name; do
        case $name in '' | */* | .*) continue ;; esac
        for place in $library_folders; do
            [ -e "$place/$name" ] && continue 2
        done
        if [ -f "$runtime/fallback/$name/$name" ]; then
            libraries=${libraries:+$libraries:}$runtime/fallback/$name
        else
            missing="$missing $name"
        fi
    done <"$runtime/system-libraries"
}

# Runs the program in folder $1 (./.discfront, or a copy) as choose chose, through a loader
# where it needs libraries of the disc's. First the loader lists what it would map: a library
# that nothing provides, or one it refuses, is told to the viewer in place of a black screen.
# The choice is passed on (DISCFRONT_LOADER, DISCFRONT_LIBRARY_PATH), so that the disc's player
# starts the same way. Returns only where the carried loader is needed but cannot run, as on a
# medium that shows no execute bits.
run_from() {
    folder=$1
    shift
    choose "$folder"
    if [ -z "$libraries$missing" ]; then
        [ -x "$folder/discfront" ] && exec "$folder/discfront" "$@"
        exec "$loader" "$folder/discfront" "$@"
    fi
    [ "$ld" = "$loader" ] || [ -x "$ld" ] || return 0
    said=$("$ld" --library-path "$libraries" --list "$folder/discfront" 2>&1)
    status=$?
    line=''
    while IFS= read -r each; do
        case $each in *'not found'* | *'error while loading'* | *FATAL*)
            line=$each
            break
            ;;
        esac
    done <<LISTED
$said
LISTED
    [ -n "$line" ] || [ "$status" -eq 0 ] || line=${said%%"
"*}
    if [ -n "$missing" ]; then
        fail "this system lacks libraries that the disc's program needs:$missing. The loader said: ${line:-nothing}" "$library_status"
    elif [ -n "$line" ]; then
        fail "the disc's program cannot start with this system's libraries. The loader said: $line" "$library_status"
    fi
    DISCFRONT_LOADER=$ld DISCFRONT_LIBRARY_PATH=$libraries
    export DISCFRONT_LOADER DISCFRONT_LIBRARY_PATH
    exec "$ld" --library-path "$libraries" "$folder/discfront" "$@"
}

if "$loader" --verify "./$program" >/dev/null 2>&1; then
    run_from ./.discfront "$@"
fi

# The loader could not map the program: it may be another computer's.
refuse_program '@LOADER@' "$kind"

# The medium forbids running programs (or shows no execute bits where the carried loader is
# needed). The program's files (those the disc's manifest lists with their checksums) are copied
# once into a folder of the user's own where programs may run, named by the manifest's checksum;
# its pieces (font, artwork) are still read from the disc.
manifest=.discfront/manifest.sha256
keep=3 # copies kept, the most recently used; older ones not in use are removed
for tool in flock sha256sum head du df; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail "the disc's medium forbids running programs, and $tool, needed to copy it, is missing" 126
done
# The manifest is read once: that one reading names the copy and lists what it holds.
on_disc "$manifest" && list=$(head -c 65537 -- "$manifest") &&
    [ "$(printf '%s\n' "$list" | wc -c)" -le 65536 ] ||
    fail "the disc's list of its program's files ($manifest) is missing or damaged"
key=$(printf '%s\n' "$list" | sha256sum) || fail "cannot read $manifest"
key=${key%% *}
# A copy holds at most the program's folder as it lies on the disc (its real size, in KiB).
room=$(du -sk .discfront) && room=${room%%[!0-9]*} && [ -n "$room" ] ||
    fail "cannot read the disc's program folder .discfront"
why="the disc's medium forbids running programs, and no folder of your own where programs may run could take a copy"

# True when the copy in folder $1 holds every file of the manifest, unchanged.
intact() {
    (cd -P -- "$1" && sha256sum --quiet --strict --check manifest.sha256) >/dev/null 2>&1
}

# Copies the listed files into the new folder $1: regular files on the disc reached through no
# link, together no larger than the program's folder, each as it is read; then checks them.
copy_into() {
    mkdir -m 700 -- "$1" || return 1
    left=$((room * 1024))
    while IFS= read -r line; do
        sum=${line%% *} name=${line#* }
        case $sum in *[!0-9a-f]* | '') return 1 ;; esac
        case $name in ' '?* | '*'?*) name=${name#?} ;; *) return 1 ;; esac
        [ ${#sum} -eq 64 ] && on_disc ".discfront/$name" || return 1
        case $name in */*) mkdir -p -- "$1/${name%/*}" || return 1 ;; esac
        head -c $((left + 1)) -- ".discfront/$name" >"$1/$name" &&
            left=$((left - $(wc -c <"$1/$name"))) && [ "$left" -ge 0 ] || return 1
    done <<EOF
$list
EOF
    printf '%s\n' "$list" >"$1/manifest.sha256" && chmod 700 -- "$1/discfront" && intact "$1" &&
        { [ ! -f "$1/runtime/c/@LOADER_NAME@" ] || chmod 700 -- "$1/runtime/c/@LOADER_NAME@"; }
}

# Makes or checks the copy in the base folder $1 and runs it with the rest of the arguments;
# returns when that cannot be. Starts take their turns through store/lock, so concurrent starts
# make one copy, and a running copy holds a shared lock on its KEY.lock (descriptor 9, inherited
# by the program), so no start removes it while in use.
run_copy() {
    case $1 in /*) ;; *) return ;; esac
    store=$1/discfront
    shift
    (umask 077 && mkdir -p -- "$store") 2>/dev/null || return
    [ -d "$store" ] && [ ! -L "$store" ] && [ -O "$store" ] || return
    exec 8>>"$store/lock" && flock 8 || return
    # Only a start holding the lock copies: what is half made now was left by a killed one.
    rm -rf -- "$store"/.partial.*
    # A place where programs cannot run is no use.
    printf '#!/bin/sh\n' >"$store/.probe" && chmod 700 -- "$store/.probe" &&
        "$store/.probe" 2>/dev/null || {
        exec 8>&-
        return
    }
    copy=$store/$key
    : >>"$copy.lock" || return
    if [ -d "$copy" ] && ! intact "$copy"; then
        flock -n -x "$copy.lock" true || {
            exec 8>&-
            return
        }
        rm -rf -- "$copy"
    fi
    if [ ! -d "$copy" ]; then
        # The folder's room is checked first, so a copy never fills the user's disk.
        free=$(df -Pk -- "$store" | awk 'NR == 2 { print $4 }')
        if [ "${free:-0}" -lt "$room" ]; then
            why="the disc's medium forbids running programs, and your folders lack the room for a copy of its program ($((room / 1024 + 1)) MB)"
        elif ! copy_into "$store/.partial.$$" || ! mv -- "$store/.partial.$$" "$copy"; then
            why="the disc's program cannot be copied as its list ($manifest) says: the disc may be damaged"
        fi
        if [ ! -d "$copy" ]; then
            rm -rf -- "$store/.partial.$$" "$copy.lock"
            exec 8>&-
            return
        fi
    fi
    exec 9<"$copy.lock" && flock -s 9 && touch -- "$copy.lock" || return
    for old in $(cd -P -- "$store" && ls -t -- *.lock 2>/dev/null | tail -n +$((keep + 1))); do
        case $old in *[!0-9a-f.lock]*) continue ;; esac
        # shellcheck disable=SC2115 # $store is set and checked above
        flock -n -x "$store/$old" true && rm -rf -- "$store/${old%.lock}" "$store/$old"
    done
    exec 8>&-
    run_from "$copy" "$@"
}

run_copy "${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}" "$@"
exec 9<&- 8>&-
run_copy "${XDG_RUNTIME_DIR-}" "$@"
fail "$why" 126
