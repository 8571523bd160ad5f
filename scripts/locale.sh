#!/usr/bin/env bash
# Makes the de_DE.UTF-8 locale (decimal comma) that the number-formatting
# tests switch to; tests skip with a message where it cannot be made.
set -u
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && exit 0
[ "$(id -u)" -eq 0 ] || { echo "de_DE.UTF-8 locale missing (needs root to make)" >&2; exit 1; }
localedef -i de_DE -f UTF-8 de_DE.UTF-8
