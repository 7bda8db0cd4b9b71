#!/usr/bin/env bash
# check-plugin-exports.sh DLL: the plug-in exports exactly its two entry points and
# imports only from the host's modules and system DLLs.
set -u
dll=$1
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
dump=$("$objdump" -p "$dll") || { echo "cannot read $dll"; exit 1; }
fail=0

exports=$(printf '%s\n' "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort)
expected=$(printf '%s\n' RegisterLuaClass '_QV_OSShell_RegisterToEnv@4' | sort)
if [ "$exports" != "$expected" ]; then
  echo "FAIL exports: expected"; echo "$expected"; echo "got"; echo "$exports"; fail=1
else
  echo "ok   exports: $(echo $exports)"
fi

system='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|oleaut32|comdlg32|comctl32|winmm|psapi|wininet|version|msvcrt|api-ms-win-.*)\.dll$'
imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u)
for d in $imports; do
  lower=$(printf '%s' "$d" | tr 'A-Z' 'a-z')
  case "$d" in
    QVLuaRuntime.dll|QVUE.dll) continue ;;
  esac
  if ! printf '%s\n' "$lower" | grep -Eq "$system"; then
    echo "FAIL import from $d"; fail=1
  fi
done
if printf '%s\n' "$imports" | grep -qx QVLuaRuntime.dll; then
  echo "ok   imports: $(echo $imports)"
else
  echo "FAIL no import from QVLuaRuntime.dll"; fail=1
fi
# The host's services are imported by their decorated names.
for name in '_QVLRT_RegisterGlobalObj@28' '_QVLRT_RegisterClass@20'; do
  if ! printf '%s\n' "$dump" | grep -q "[[:space:]]$name\$"; then
    echo "FAIL import $name"; fail=1
  fi
done
if [ $fail = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
