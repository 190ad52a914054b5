# Sourced by the scripts that run Windows programs: a scratch Wine prefix, quiet, no desktop.
KQCSS_WINE=${KQCSS_WINE:-/usr/lib/wine/wine64}
KQCSS_WINESERVER=${KQCSS_WINESERVER:-/usr/lib/wine/wineserver}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(mktemp -d /tmp/kqcss-wine.XXXXXX)
  export WINEPREFIX
  KQCSS_WINEPREFIX_SCRATCH=1
fi
kqcss_wine_done() {
  "$KQCSS_WINESERVER" -w 2>/dev/null || true
  if [ -n "${KQCSS_WINEPREFIX_SCRATCH:-}" ]; then rm -rf "$WINEPREFIX"; fi
}
