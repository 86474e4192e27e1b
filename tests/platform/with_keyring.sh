#!/bin/sh
# Runs a program under a private session bus with an unlocked keyring of its
# own (home and data folders in a temporary folder), so the credential store
# talks to a real Secret Service.
set -e
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/share" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
exec dbus-run-session -- sh -c 'printf qv-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 && QV_EXPECT_SECRET_SERVICE=1 "$@"' keyring "$@"
