# Sourced by wine-run.sh and wine-server.sh: the Wine loader and server to
# run, as the arrays `wine` and `wineserver`, with the prefix settings.
# 64-bit Wine by default; with VORNAK_WINE_ARCH=win32 the 32-bit one: from
# the i386 root VORNAK_I386_ROOT (default build/i386-root, made by
# scripts/i386-root.sh) under emulation where there is one, else the
# machine's own.
export WINEPREFIX=${VORNAK_WINEPREFIX:-$here/../../build/windows/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko downloads, and no menu builder, which would write menu
# entries and icons into the user's home for what a test installs.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
if [ "${VORNAK_WINE_ARCH:-win64}" = win32 ]; then
  export WINEARCH=win32
  # The server is named: Debian's wineserver script would pick the
  # host's 64-bit one, which takes a 32-bit prefix for a 64-bit one.
  VORNAK_I386_ROOT=${VORNAK_I386_ROOT:-$here/../../build/i386-root}
  if [ -f "$VORNAK_I386_ROOT/.complete" ]; then
    wine=("$here/i386-run.sh" "$VORNAK_I386_ROOT" "$VORNAK_I386_ROOT/usr/lib/wine/wine")
    wineserver=("$here/i386-run.sh" "$VORNAK_I386_ROOT" "$VORNAK_I386_ROOT/usr/lib/wine/wineserver32")
  else
    wine=(/usr/lib/wine/wine)
    wineserver=(/usr/lib/wine/wineserver32)
  fi
else
  wine=("$(command -v wine64 || echo /usr/lib/wine/wine64)")
  wineserver=("$(command -v wineserver || echo /usr/lib/wine/wineserver)")
fi
