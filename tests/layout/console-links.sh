#!/usr/bin/env bash
# Fails when a console program links the widget library (directly or through the printer
# support), or cannot start without a display.
# Usage: console-links.sh PROGRAM...
set -euo pipefail

for program in "$@"; do
    libs=$(ldd "$program")
    if grep -E 'libQt6(Widgets|PrintSupport)' <<<"$libs"; then
        echo "$program links the widget library"
        exit 1
    fi
    # No display at all: neither X nor Wayland, nor a platform chosen for it.
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version
    echo "$program: $(wc -l <<<"$libs") libraries, none with widgets"
done
