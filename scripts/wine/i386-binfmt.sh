#!/bin/sh
# Inside a new user and mount namespace: mounts a binfmt_misc of the
# namespace's own (Linux 6.7 and later) and registers QEMU for i386 ELF
# programs in it, then runs the command. The host's binfmt_misc is never
# touched.
#   i386-binfmt.sh QEMU COMMAND [ARG]...
# The i386 ELF header, under the name and with the flags Debian's
# qemu-user-binfmt gives it (mmdebstrap looks for them). F: QEMU is
# opened here, so it runs whatever root a program later sees.
set -e
qemu=$1
shift
mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
printf '%s' ":qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:$qemu:F" \
  >/proc/sys/fs/binfmt_misc/register
exec "$@"
