#!/usr/bin/env bash
# Runs a command with a desktop secret service on the current session bus
# (run it inside dbus-run-session): gnome-keyring's, its login keyring created
# and unlocked with a throwaway password, kept in a throwaway folder rather
# than the user's.
set -euo pipefail
keyrings="$(mktemp -d)"
trap 'rm -rf "$keyrings"' EXIT
: "${XDG_RUNTIME_DIR:?XDG_RUNTIME_DIR must be set}"
# The daemon reads the password from standard input, creates the login
# keyring unlocked, and ends with the session bus.
printf 'trellune-test' | XDG_DATA_HOME="$keyrings" gnome-keyring-daemon --unlock --components=secrets >/dev/null
"$@"
