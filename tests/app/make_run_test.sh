#!/usr/bin/env bash
# `make run` starts the program of the build folder it was given, whether
# BUILD is relative to the repository root or absolute. Read from the
# commands make would run (make -n): nothing is built or started.
# Usage: make_run_test.sh <repository root>
set -u
unset MAKEFLAGS MFLAGS MAKELEVEL # a make of its own, whatever runs the suite
root=$1

failed=0
for build in build out/relative ./dotted /tmp/velmora-absolute-build; do
    # The last command of the run target starts the program.
    line=$(make -s -n -C "$root" run BUILD="$build" JOBS=1 2>&1 | tail -n 1)
    started=$(eval "printf '%s' $line") # as the shell reads the word
    case "$build" in
        /*) expected="$build/velmora" ;;
        *) expected="$root/$build/velmora" ;;
    esac
    case "$started" in
        /*) got="$started" ;;
        *) got="$root/$started" ;;
    esac
    if [ "$(realpath -m "$got")" != "$(realpath -m "$expected")" ]; then
        echo "FAIL: BUILD=$build runs '$line', not $expected"
        failed=$((failed + 1))
    fi
done
[ $failed -eq 0 ] || exit 1
echo "4 passed, 0 failed"
