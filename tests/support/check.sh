# Shared by the shell tests (sourced): check DESCRIPTION EXPECTED ACTUAL counts
# a passed or failed check and tells a failure.
# shellcheck shell=bash
passed=0 failed=0
check() {
    if [ "$2" = "$3" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $1: expected '$2', got '$3'"
    fi
}
