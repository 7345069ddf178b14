# The project's Wine prefixes, shared by run.sh, the demo and the tests in a real window. Source
# it, then call the functions; nothing runs on sourcing.
#
#   vorela_wine_prefix DIR MODE [FONTS]
#                                creates the prefix DIR once and configures it; MODE "window"
#                                gives each window of the program its own X window (for a desktop
#                                with a window manager), "desktop" puts all of them into one Wine
#                                virtual desktop of 800 x 600 (for Xvfb, which has no window
#                                manager). FONTS "reference" (the default) installs the fonts of
#                                the tests' reference pixels, "wine" leaves Wine's own, as a
#                                player's prefix has them. Exports WINEPREFIX and the other Wine
#                                variables.
#   vorela_wine_prefix_copy SRC DST
#                                makes DST a copy of the prefix SRC, made and left by Wine (no
#                                wineserver running on it), unless DST is already a copy of one
#                                made the same way: a second prefix of the same configuration for
#                                tests that run beside those of SRC, in seconds where making it
#                                takes Wine a minute.
#   vorela_display_usable        whether $DISPLAY names an X server that takes clients.
#
# The reference fonts are only for the tests, whose pixel checks expect the window exactly as
# Windows draws it at 96 DPI: the bitmap face "MS Sans Serif" (sserife.fon) of Wine's own fonts,
# which the window template asks for (with the face Wine substitutes otherwise the dialog units
# come out 6 x 12 pixels instead of 6 x 13, and the window and the board a little smaller), Tahoma
# for the message boxes and menus, Marlett for the caption buttons of the virtual desktop. The game
# itself needs none of them: its board follows whatever dialog units the font gives.

vorela_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Bump when the configuration below changes: existing prefixes are then configured again.
vorela_prefix_version=1

vorela_wine_fonts_dir() {
    local f
    f="$(dpkg -L fonts-wine 2>/dev/null | grep '/sserife\.fon$' | head -n 1)"
    [ -n "$f" ] || f="$(find /usr/share/wine /usr/lib/wine -name sserife.fon 2>/dev/null | head -n 1)"
    [ -n "$f" ] || { echo "wine-env: Wine's fonts (sserife.fon) not found" >&2; return 1; }
    dirname "$f"
}

vorela_wine_prefix() {
    local dir="$1" mode="$2" fonts="${3:-reference}"
    case "$mode" in window | desktop) ;; *) echo "wine-env: unknown mode '$mode'" >&2; return 2 ;; esac
    case "$fonts" in reference | wine) ;; *) echo "wine-env: unknown fonts '$fonts'" >&2; return 2 ;; esac
    mkdir -p "$(dirname "$dir")"
    export WINEPREFIX="$(cd "$(dirname "$dir")" && pwd)/$(basename "$dir")"
    export WINEARCH=win64
    export WINEDEBUG="${WINEDEBUG:--all}"
    # No .NET or HTML engine: the program needs neither, and Wine would offer to download them.
    export WINEDLLOVERRIDES="mscoree,mshtml="

    local stamp="$WINEPREFIX/.vorela-prefix" want="$vorela_prefix_version $mode $fonts"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
        return 0
    fi

    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine-env: creating the Wine prefix $WINEPREFIX (once; takes a minute)"
        # No display: nothing needs to be shown while the prefix is made.
        if ! env -u DISPLAY wineboot -i >/dev/null 2>&1 </dev/null; then
            # What it left is no prefix: the next call makes it again.
            rm -f "$WINEPREFIX/system.reg"
            echo "wine-env: wineboot could not make the prefix $WINEPREFIX" >&2
            return 1
        fi
        wineserver -w
    fi

    # The settings, four words each as regedit takes them: the hive, the key, the value's name,
    # the value ("-" deletes it).
    local settings=()
    if [ "$fonts" = reference ]; then
        local fontdir
        fontdir="$(vorela_wine_fonts_dir)" || return 1
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
        cp -f "$fontdir/sserife.fon" "$fontdir/tahoma.ttf" "$fontdir/tahomabd.ttf" \
            "$fontdir/marlett.ttf" "$WINEPREFIX/drive_c/windows/Fonts/" || return 1
        settings+=(HKEY_LOCAL_MACHINE 'Software\Microsoft\Windows NT\CurrentVersion\Fonts'
            'MS Sans Serif 8,10,12,14,18,24' '"sserife.fon"')
    fi
    if [ "$mode" = desktop ]; then
        settings+=(HKEY_CURRENT_USER 'Software\Wine\Explorer' Desktop '"Default"'
            HKEY_CURRENT_USER 'Software\Wine\Explorer\Desktops' Default '"800x600"')
    else
        settings+=(HKEY_CURRENT_USER 'Software\Wine\Explorer' Desktop -)
    fi

    local reg="$WINEPREFIX/drive_c/vorela-prefix.reg" i status=0
    {
        printf 'REGEDIT4\r\n\r\n'
        for ((i = 0; i < ${#settings[@]}; i += 4)); do
            printf '[%s\\%s]\r\n"%s"=%s\r\n\r\n' "${settings[@]:i:4}"
        done
    } >"$reg"
    env -u DISPLAY wine regedit /S 'C:\vorela-prefix.reg' >/dev/null 2>&1 </dev/null || status=$?
    wineserver -w
    rm -f "$reg"
    # The stamp only once every setting reads back from the registry's files, which the ended
    # wineserver has written: regedit's status alone does not prove that they took.
    local file value got
    for ((i = 0; i < ${#settings[@]}; i += 4)); do
        file=user.reg
        [ "${settings[i]}" = HKEY_LOCAL_MACHINE ] && file=system.reg
        value="${settings[i + 3]}"
        [ "$value" = - ] && value=""
        got="$(vorela_reg_value "$file" "${settings[i + 1]}" "${settings[i + 2]}")"
        if [ "$status" -ne 0 ] || [ "$got" != "$value" ]; then
            echo "wine-env: the settings did not take in $WINEPREFIX (regedit's status" \
                "$status; ${settings[i + 1]}, \"${settings[i + 2]}\" is '$got', not '$value')" >&2
            return 1
        fi
    done
    echo "$want" >"$stamp"
}

vorela_wine_prefix_copy() {
    local src="$1" dst="$2"
    [ -f "$src/system.reg" ] || { echo "wine-env: no prefix at $src to copy" >&2; return 1; }
    local want=""
    [ -f "$src/.vorela-prefix" ] && want="$(cat "$src/.vorela-prefix")"
    if [ -f "$dst/.vorela-copy" ] && [ "$(cat "$dst/.vorela-copy")" = "copy of: $want" ]; then
        return 0
    fi
    rm -rf "$dst"
    # Into a folder beside it, renamed at the end: an interrupted copy leaves no prefix.
    rm -rf "$dst.copying"
    cp -a "$src" "$dst.copying" || { rm -rf "$dst.copying"; return 1; }
    echo "copy of: $want" >"$dst.copying/.vorela-copy"
    mv "$dst.copying" "$dst"
}

# The value named $3 of the key $2 in the registry file $1 of the prefix, as the file writes it
# ("800x600", in quotes); nothing when it is not there.
vorela_reg_value() {
    # The file doubles each backslash of a key's path and follows it with a time.
    KEY="[${2//\\/\\\\}] " NAME="\"$3\"=" awk '
        /^\[/ { inside = index($0, ENVIRON["KEY"]) == 1 }
        inside && index($0, ENVIRON["NAME"]) == 1 { print substr($0, length(ENVIRON["NAME"]) + 1) }
    ' "$WINEPREFIX/$1"
}

# Whether $DISPLAY names an X server that accepts this client.
vorela_display_usable() {
    [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}
