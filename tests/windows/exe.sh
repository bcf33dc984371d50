#!/bin/bash
# coilrun.exe itself: what it imports, its subsystem and resources, and where
# the Windows C runtime puts the first food.
source "$(dirname "$0")/harness.sh"
needs_build "$exe" "$build/windows_probe_points.exe"
needs_tools x86_64-w64-mingw32-objdump wrestool
wine_session

imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -f |
    tr '\n' ' ')
system="ADVAPI32.dll GDI32.dll IMM32.dll KERNEL32.dll msvcrt.dll ole32.dll OLEAUT32.dll OPENGL32.dll"
system+=" SHELL32.dll USER32.dll VERSION.dll WINMM.dll "
if [ "$imports" = "$system" ]; then
    pass "coilrun.exe imports only Windows system DLLs: $imports"
else
    fail "coilrun.exe imports $imports"
fi
if x86_64-w64-mingw32-objdump -p "$exe" | grep -q '^Subsystem[[:space:]].*(Windows GUI)'; then
    pass "coilrun.exe is a GUI program: no console window from Explorer"
else
    fail "coilrun.exe is not a GUI-subsystem program"
fi

# Its resources: the icon GLFW gives the window (GLFW_ICON), the version
# Explorer shows, and the manifest that makes it per-monitor DPI aware.
resources=$(wrestool -l "$exe")
manifest=$(wrestool -x --raw -t 24 -n 1 "$exe")
productVersion=$(wrestool -x --raw -t 16 "$exe" | tr -d '\0' | grep -ao 'ProductVersion[0-9.]*' | head -n1)
if grep -q "name='GLFW_ICON'.*type=group_icon" <<<"$resources" &&
    [ "$productVersion" = "ProductVersion$version" ] &&
    grep -q '<dpiAwareness[^>]*>PerMonitorV2, PerMonitor</dpiAwareness>' <<<"$manifest"; then
    pass "coilrun.exe has its icon, version $version and a manifest (per-monitor DPI aware)"
else
    fail "coilrun.exe's resources: icon, version ($productVersion) or manifest missing" "$resources"
fi

# Where the first food lands under the Windows C runtime, as the game's own
# rules built for Windows place it: the other subjects' plays expect it there.
probe_first_food
if [ "$status" -eq 0 ] && [ -n "$food" ]; then
    pass "the Windows C runtime puts the first food at column ${food% *}, row ${food#* }"
else
    fail "windows_probe_points.exe: status $status, no food" "$probe"
fi

summary
