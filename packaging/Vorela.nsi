; The installer of Vorela, for NSIS 3: a 64-bit program with a wizard in Portuguese (Brazil) that
; installs the game for all users into Program Files\Vorela (or another folder inside Program Files),
; adds the Start-menu shortcut "Vorela" and the game's entry in the system's list of installed
; programs, and writes an uninstaller that removes exactly these again. /S runs the installer or the
; uninstaller silently.
;
; Neither changes anything while the game is open, and neither leaves half an installation: the
; entry and the uninstaller go last, once the game's files are gone. Exit statuses (the README's
; "Exit statuses" lists them for players and package managers):
;   0  done
;   1  the player cancelled the wizard (NSIS's own)
;   2  stopped by an error NSIS reports itself, e.g. a file it could not write
;   3  the game is open: nothing was changed
;   4  the uninstaller could not remove a file: the entry and the uninstaller stay, to try again
;   5  the folder is outside Program Files, where every user could change the installed program:
;      nothing was installed
;
; make-packages.sh compiles it with these defined:
;   VERSION    the version, four numbers (1.0.0.1)
;   PUBLISHER  who publishes the game
;   EXE        the Vorela.exe to install
;   OUTFILE    the installer to write
; and, for a signed release only:
;   SIGN       sign.sh, which signs the uninstaller with the maintainer's certificate (from the
;              environment) before it is packed into the installer

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifdef SIGN
    ; %1 is the uninstaller makensis has just written; it packs the file as the command leaves it.
    !uninstfinalize 'bash "${SIGN}" "%1" "Desinstalador do Vorela"' = 0
!endif

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorela"
!define UNINSTALLER "Desinstalar.exe"
!define SHORTCUT "$SMPROGRAMS\Vorela.lnk"

!define EXIT_GAME_OPEN 3
!define EXIT_NOT_REMOVED 4
!define EXIT_FOLDER_REFUSED 5

Name "Vorela"
OutFile "${OUTFILE}"
BrandingText "Vorela ${VERSION}"
InstallDir "$PROGRAMFILES64\Vorela"
; Installing again, the same version or a newer one, goes into the folder of the installed game.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
; A file that cannot be written stops the installation; it is never skipped.
AllowSkipFiles off

!define MUI_ICON "${__FILEDIR__}/../res/Vorela.ico"
!define MUI_UNICON "${__FILEDIR__}/../res/Vorela.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveDirectoryPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartGameAsPlayer
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "PortugueseBR"

; The installer's own version information.
VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductName" "Vorela"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileDescription" "Instalador do Vorela"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "LegalCopyright" "Copyright ${PUBLISHER}"

; Whether the game is open, from the installed program alone (the game needs no help for it):
; Windows lets nobody open a running program's file for writing, though it may be renamed.
; Opening it changes nothing in it. $0 is 1 while the game is open (or its file is otherwise
; locked), else empty.
!macro GAME_IS_OPEN un
Function ${un}GameIsOpen
    StrCpy $0 ""
    ${If} ${FileExists} "$INSTDIR\Vorela.exe"
        ClearErrors
        FileOpen $1 "$INSTDIR\Vorela.exe" a
        ${If} ${Errors}
            StrCpy $0 1
        ${Else}
            FileClose $1
        ${EndIf}
    ${EndIf}
FunctionEnd

; Waits while the game is open, asking the player to close it (Tentar de novo / Cancelar); the
; player's game is never ended from here. Cancelled, or silent, it ends with EXIT_GAME_OPEN before
; anything has changed.
Function ${un}WaitForGameClosed
    ${Do}
        Call ${un}GameIsOpen
        ${If} $0 == ""
            Return
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "O Vorela está aberto. Feche o jogo e clique em Tentar de novo.$\r$\n$\r$\n$INSTDIR\Vorela.exe" \
            /SD IDCANCEL IDRETRY retry
        ${Break}
        retry:
    ${Loop}
    SetErrorLevel ${EXIT_GAME_OPEN}
    Quit
FunctionEnd
!macroend
!insertmacro GAME_IS_OPEN ""
!insertmacro GAME_IS_OPEN "un."

; For all users: the shortcut goes into the common Start menu. The installer is a 64-bit program,
; so it sees the 64-bit registry, where Windows lists 64-bit programs.
Function .onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

; The game installed for all users is started by every user, and by the elevated uninstaller: only
; administrators may change it. Inside Program Files they alone can, whatever folder is made there;
; a folder elsewhere (C:\Jogos\Vorela) inherits from its parent the right of every signed-in user to
; write into it. $0 is 1 when $INSTDIR is a folder inside Program Files, with no "." or ".." part
; that could lead out of it, else empty.
Function IsInsideProgramFiles
    StrCpy $0 ""
    StrCpy $1 "$PROGRAMFILES64\"
    StrLen $2 $1
    StrCpy $3 $INSTDIR $2
    ${If} $3 != $1 ; StrCmp ignores case, as Windows' paths do
    ${OrIf} $INSTDIR == $1
        Return
    ${EndIf}
    StrLen $4 $INSTDIR
    IntOp $2 $2 - 1 ; from the backslash after Program Files
    ${For} $5 $2 $4
        StrCpy $3 $INSTDIR 2 $5
        StrCpy $6 $INSTDIR 1 $5
        ${If} $3 == "\."
        ${OrIf} $6 == "/"
            Return
        ${EndIf}
    ${Next}
    StrCpy $0 1
FunctionEnd

Function LeaveDirectoryPage
    Call IsInsideProgramFiles
    ${If} $0 == ""
        MessageBox MB_OK|MB_ICONEXCLAMATION \
            "Escolha uma pasta dentro de $PROGRAMFILES64.$\r$\n$\r$\nO Vorela é instalado para todos os usuários, e só numa pasta dentro de $PROGRAMFILES64 o Windows impede que outro usuário troque o programa instalado."
        Abort ; stays on the page
    ${EndIf}
    ; Asked here, before the installation starts, and checked again when it does.
    Call WaitForGameClosed
FunctionEnd

; The finish page's "Executar Vorela": the installer runs with an administrator's rights, and a
; program it started would have them too. Explorer, already running as the signed-in user, starts
; the game instead, with that user's own rights.
Function StartGameAsPlayer
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\Vorela.exe"'
FunctionEnd

Section "Vorela"
    ; The silent installer has had no directory page: its folder (/D=) is checked here.
    Call IsInsideProgramFiles
    ${If} $0 == ""
        MessageBox MB_OK|MB_ICONSTOP "O Vorela só pode ser instalado numa pasta dentro de $PROGRAMFILES64, não em $INSTDIR." \
            /SD IDOK
        SetErrorLevel ${EXIT_FOLDER_REFUSED}
        Quit
    ${EndIf}
    ; Installing again replaces the game's program: not while it runs.
    Call WaitForGameClosed

    SetOutPath "$INSTDIR"
    File "/oname=Vorela.exe" "${EXE}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    ; The shortcut starts the game in its own folder (the output path).
    CreateShortcut "${SHORTCUT}" "$INSTDIR\Vorela.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vorela"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Vorela.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    ; _?= runs the uninstaller in its folder, so that whoever started it (Windows' list, a package
    ; manager) waits for it and gets its exit status (see the uninstaller's section).
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" _?=$INSTDIR'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; The size of the installed folder, in KB.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The uninstaller runs in one of three ways:
; - in its folder, started with _?= as the entry says: it removes the game's files and reports how
;   that went in its exit status; its own file, in use while it runs, is left to a copy of itself in
;   %TEMP% (/FINISH), which removes it and then the entry;
; - as that copy, or as the copy NSIS makes in %TEMP% when the uninstaller is started without _?=:
;   the uninstaller's file is not in use, so it removes everything itself.
; Either way the entry goes only once every file is gone, and a file that cannot be removed keeps it.
Function un.onInit
    SetShellVarContext all
    SetRegView 64
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/FINISH" $1
    ${IfNot} ${Errors}
        Call un.RemoveUninstallerAndEntry
        Quit
    ${EndIf}
FunctionEnd

; Deletes a file the installer made; if it is still there, the uninstallation stops with
; EXIT_NOT_REMOVED, the entry and the uninstaller kept.
!macro DELETE_OR_STOP file
    Delete "${file}"
    ${If} ${FileExists} "${file}"
        DetailPrint "Não foi possível remover ${file}."
        MessageBox MB_OK|MB_ICONSTOP "Não foi possível remover $\"${file}$\". Feche o Vorela e desinstale de novo." \
            /SD IDOK
        SetErrorLevel ${EXIT_NOT_REMOVED}
        Abort
    ${EndIf}
!macroend

; What the installer made, and nothing else: a file the player put into the folder keeps it there.
Section "Uninstall"
    Call un.WaitForGameClosed
    !insertmacro DELETE_OR_STOP "$INSTDIR\Vorela.exe"
    !insertmacro DELETE_OR_STOP "${SHORTCUT}"
    ${If} $EXEDIR == $INSTDIR
        ; Running from its own file, which Windows keeps while it runs: a copy in %TEMP% waits for
        ; this process to end, then removes that file, the folder and the entry.
        GetTempFileName $0
        Delete $0
        CreateDirectory $0
        CopyFiles /SILENT "$EXEPATH" "$0\${UNINSTALLER}"
        ${IfNot} ${FileExists} "$0\${UNINSTALLER}"
            SetErrorLevel ${EXIT_NOT_REMOVED}
            Abort "Não foi possível copiar o desinstalador para $0."
        ${EndIf}
        Exec '"$0\${UNINSTALLER}" /S /FINISH _?=$INSTDIR'
    ${Else}
        Call un.RemoveUninstallerAndEntry
    ${EndIf}
SectionEnd

; The uninstaller's own file, then the folder if the player left nothing in it, then the entry; the
; entry stays when the file cannot be removed. The file may still be in use for a moment by the
; process that started this one: it is tried for up to 15 seconds.
Function un.RemoveUninstallerAndEntry
    ${For} $1 1 60
        Delete "$INSTDIR\${UNINSTALLER}"
        ${IfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
            ${Break}
        ${EndIf}
        Sleep 250
    ${Next}
    ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
        SetErrorLevel ${EXIT_NOT_REMOVED}
    ${Else}
        RMDir "$INSTDIR"
        DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${EndIf}
    ; This copy runs from a folder of its own in %TEMP%; Windows deletes both at the next restart.
    Delete /REBOOTOK "$EXEPATH"
    RMDir /REBOOTOK "$EXEDIR"
FunctionEnd
