#!/usr/bin/env bash
# Mounts and unmounts the volumes with coarse file times that the tests of
# several processes on one list file run on (as root), each at ROOT/KIND/mnt:
#   ext4  an image made with mkfs.ext4 -I 128 (128-byte inodes keep file
#         times to the second), loop-mounted
#   fuse  FS_PROGRAM (fat_times_fs.c beside this script) over the folder
#         ROOT/fuse/backing: times rounded down to an even second, as FAT
#         keeps them
#
#   volume.sh mount KIND ROOT [FS_PROGRAM]
#   volume.sh unmount KIND ROOT
#
# mount first takes away what an earlier run left at that place, then checks
# that the volume keeps the times it should and that flock(2) through it
# makes two processes exclude each other. When any step fails it says which,
# leaves nothing mounted and exits 1: a volume that cannot be had fails its
# tests, never passes them over. unmount leaves nothing mounted (it exits 1
# only when something stays mounted) and keeps the files, the image or the
# FUSE volume's backing folder, for a look at what a failed test left.
set -euo pipefail

usage() {
  echo "usage: volume.sh mount ext4|fuse ROOT [FS_PROGRAM] | volume.sh unmount ext4|fuse ROOT" >&2
  exit 2
}
[ $# -ge 3 ] || usage
action=$1 kind=$2 root=$(realpath -m "$3") fs_program=${4:-}
case $kind in ext4|fuse) ;; *) usage ;; esac
dir=$root/$kind
mnt=$dir/mnt

say() { echo "volume $kind: $*" >&2; }

# From the mount table, not by a look at the folder: a FUSE volume whose
# program has gone cannot be looked at, and is mounted all the same.
is_mounted() { awk -v m="$mnt" '$2 == m { found = 1 } END { exit !found }' /proc/self/mounts; }

# Unmounts mnt; a mount that stays busy is detached lazily, so that it is
# gone from the tree at once either way.
take_away() {
  if is_mounted; then
    umount "$mnt" 2>/dev/null || umount -l "$mnt"
  fi
  if is_mounted; then
    say "$mnt is still mounted"
    return 1
  fi
}

fail() {
  say "$*"
  take_away || true
  exit 1
}

mount_ext4() {
  local image=$dir/ext4.img
  truncate -s 64M "$image"
  mkfs.ext4 -q -F -I 128 "$image" >/dev/null 2>&1 || fail "mkfs.ext4 -I 128 failed"
  mount -o loop "$image" "$mnt" || fail "cannot loop-mount the image (no loop device here?)"
}

mount_fuse() {
  [ -x "$fs_program" ] || fail "the FUSE program '$fs_program' is not built"
  [ -e /dev/fuse ] || modprobe fuse 2>/dev/null || true
  [ -e /dev/fuse ] || fail "/dev/fuse is missing"
  mkdir -p "$dir/backing"
  # Every stat reaches the program; it keeps the writeback cache off itself.
  "$fs_program" "$dir/backing" "$mnt" -o attr_timeout=0,entry_timeout=0,negative_timeout=0 ||
    fail "cannot mount the FUSE volume"
}

# A time set to 1000000001.5 s reads back as the volume keeps it.
check_times() {
  local probe=$mnt/.probe expected got
  case $kind in
    ext4) expected=1000000001.000000000 ;;
    fuse) expected=1000000000.000000000 ;;
  esac
  : > "$probe"
  touch -m -d @1000000001.5 "$probe"
  got=$(date -r "$probe" +%s.%N)
  [ "$got" = "$expected" ] || fail "a file time set to 1000000001.5 reads back as $got, not $expected"
  rm -f "$probe"
}

# flock(2) through the volume: while this shell holds the lock, another
# process (flock(1), with its own open of the file) can take neither an
# exclusive nor a shared one; after the release it can.
check_locks() {
  local probe=$mnt/.lock-probe fd
  : > "$probe"
  exec {fd}<>"$probe"
  flock -x "$fd"
  if flock -n -x "$probe" true; then fail "a second process took an exclusive lock held by another"; fi
  if flock -n -s "$probe" true; then fail "a second process took a shared lock beside an exclusive one"; fi
  flock -u "$fd"
  flock -n -x "$probe" true || fail "a released lock could not be taken by another process"
  exec {fd}>&-
  rm -f "$probe"
}

case $action in
  mount)
    take_away || exit 1
    # Nothing is mounted below dir now: removing it touches no other volume.
    rm -rf "$dir"
    mkdir -p "$mnt"
    "mount_$kind"
    check_times
    check_locks
    say "mounted at $mnt"
    ;;
  unmount)
    take_away
    ;;
  *) usage ;;
esac
