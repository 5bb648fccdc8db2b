# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the smoke tests: a scratch folder removed at exit, a user with
# nothing of their own in it, and the X server xvfb-run gives, never the
# caller's display.
command -v xvfb-run >/dev/null || { echo "xvfb-run missing (package xvfb)"; echo "0 passed, 1 failed"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
       XDG_STATE_HOME=$scratch/state XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
