#!/usr/bin/env bash
# `make run` builds the program alone (not the tests and benchmarks) in the
# build folder it was given and starts the program built there, whether BUILD
# is relative to the repository root or absolute. Read from the commands make
# would run (make -n): nothing is built or started.
# Usage: make_run_test.sh <repository root>
set -u
unset MAKEFLAGS MFLAGS MAKELEVEL # a make of its own, whatever runs the suite
root=$1

# A path as the shell reads the word, made absolute from the repository root.
absolute() {
    local word
    word=$(eval "printf '%s' $1")
    case "$word" in
        /*) realpath -m "$word" ;;
        *) realpath -m "$root/$word" ;;
    esac
}

failed=0
passed=0
for build in build out/relative ./dotted /tmp/velmora-absolute-build; do
    case "$build" in
        /*) folder=$(realpath -m "$build") ;;
        *) folder=$(realpath -m "$root/$build") ;;
    esac
    commands=$(make -s -n -C "$root" run BUILD="$build" JOBS=1 2>&1)
    fault=""

    # Every build it runs is of that folder and of the program's target only.
    builds=$(printf '%s\n' "$commands" | grep -E '^cmake --build ')
    if [ -z "$builds" ]; then
        fault="builds nothing"
    fi
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        read -r -a words <<<"$line"
        # The targets named after --target (or -t), up to the next option.
        targets=""
        naming=0
        for word in "${words[@]:3}"; do
            case "$word" in
                --target | -t) naming=1 ;;
                -*) naming=0 ;;
                *) [ $naming -eq 1 ] && targets="$targets $word" ;;
            esac
        done
        if [ "$(absolute "${words[2]}")" != "$folder" ]; then
            fault="builds another folder: '$line'"
        elif [ "$targets" != " velmora" ]; then
            fault="builds more than the program: '$line'"
        fi
    done <<<"$builds"

    # The last command starts the program.
    last=$(printf '%s\n' "$commands" | tail -n 1)
    if [ "$(absolute "$last")" != "$folder/velmora" ]; then
        fault="runs '$last', not $folder/velmora"
    fi

    if [ -n "$fault" ]; then
        echo "FAIL: BUILD=$build $fault"
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
