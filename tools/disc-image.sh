#!/usr/bin/env bash
# Writes the disc's image from a staged disc folder: an ISO 9660 + Joliet image, labelled ZELKO97.
# The one recipe of the image, used by the build's disc-image target (cmake/Disc.cmake), by the
# signed release (tools/sign-release.sh) and by the 32-bit stage's second disc.
#
#   tools/disc-image.sh FOLDER IMAGE SOURCE_DATE_EPOCH
#
# -iso-level 1: 8.3 names in capitals; -J: the Joliet tree with the names as they stand;
# --norock: no Rock Ridge, which Windows does not read. Every date of the image is
# SOURCE_DATE_EPOCH (seconds since 1970, UTC), not the time of the run: the volume's creation and
# modification dates (its expiry and effective dates stay unset), and every file's and folder's
# dates. The file order is the names' order: the same folder gives the same image.
set -euo pipefail
if [ $# -ne 3 ] || [ ! -d "$1" ] || [[ ! $3 =~ ^[0-9]+$ ]]; then
  echo "usage: tools/disc-image.sh FOLDER IMAGE SOURCE_DATE_EPOCH (a folder that exists, seconds since 1970)" >&2
  exit 2
fi
folder=$1 image=$2 epoch=$3
digits=$(date -u -d "@$epoch" +%Y%m%d%H%M%S)
exec xorriso -as mkisofs -quiet -iso-level 1 -J --norock -V ZELKO97 -publisher "Zelko & Kolm" \
  --modification-date="${digits}00" --set_all_file_dates "=$epoch" -o "$image" "$folder"
