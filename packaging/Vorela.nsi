; The installer of Vorela, for NSIS 3: a 64-bit program with a wizard in Portuguese (Brazil) that
; installs the game for all users into Program Files\Vorela (or another folder inside Program Files),
; adds the Start-menu shortcut "Vorela" and the game's entry in the system's list of installed
; programs, with the uninstaller Desinstalar.exe (Desinstalar.cpp) that removes exactly these again.
; /S runs it silently.
;
; It changes nothing while the game is open, and an upgrade is whole or not at all: the new files
; are written beside the old ones and put in their place only once all are written; a failure
; leaves the installed version as it was. Exit statuses (the README's "Exit statuses" lists them for
; players and package managers; the uninstaller's are the same):
;   0  done
;   1  the player cancelled the wizard (NSIS's own)
;   2  stopped by an error, e.g. a file that could not be written: the installed version stays
;   3  the game is open: nothing was changed
;   4  another program holds the game's file (a virus scanner, a backup): nothing was changed
;   5  the folder cannot take the game (outside Program Files, where every user could change the
;      installed program, or not the folder the game is already installed in): nothing was
;      installed
;
; make-packages.sh compiles it with these defined:
;   VERSION      the version, four numbers (1.0.0.1)
;   PUBLISHER    who publishes the game
;   EXE          the Vorela.exe to install
;   UNINSTALLER_EXE  the Desinstalar.exe to install (signed already in a signed release)
;   OUTFILE      the installer to write

Unicode true
Target amd64-unicode
; Not solid: each file is unpacked straight into its place, with no copy of the whole in %TEMP%.
SetCompressor lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorela"
!define UNINSTALLER "Desinstalar.exe"
!define SHORTCUT "$SMPROGRAMS\Vorela.lnk"
; Held by the game while it runs (platform/win32/WinMain.cpp).
!define GAME_MUTEX "Global\Vorela.JogoAberto"
; The installed files, as the installer writes them: each is first written as NAME.novo, and the
; installed one waits as NAME.antigo until the new ones are in place.
!define NEW ".novo"
!define OLD ".antigo"

!define EXIT_FAILED 2
!define EXIT_GAME_OPEN 3
!define EXIT_FILE_HELD 4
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
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveDirectoryPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartGameAsPlayer
!insertmacro MUI_PAGE_FINISH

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

Var Existed ; 1 when the game was installed in $INSTDIR before this run
; The folder as the player or the command line gave it: NSIS drops every forward slash from what
; it puts into $INSTDIR ("C:/Program Files/Vorela" would become "C:Program FilesVorela").
Var RequestedDir

; For all users: the shortcut goes into the common Start menu. The installer is a 64-bit program,
; so it sees the 64-bit registry, where Windows lists 64-bit programs.
Function .onInit
    SetShellVarContext all
    SetRegView 64
    ; The folder given with /D= (always last, unquoted, to the line's end), as given.
    StrCpy $RequestedDir ""
    System::Call 'kernel32::GetCommandLineW() w .r0'
    StrLen $1 $0
    ${ForEach} $2 $1 0 - 1
        StrCpy $3 $0 4 $2
        ${If} $3 S== " /D="
            IntOp $2 $2 + 4
            StrCpy $RequestedDir $0 "" $2
            ${Break}
        ${EndIf}
    ${Next}
FunctionEnd

; Who keeps the installed program from being changed: $0 is empty when nobody does, "game" while
; the game runs (it holds its mutex, and Windows lets nobody open a running program's file for
; writing) and "other" when another program holds the file (a virus scanner, a backup).
Function WhoHoldsGame
    StrCpy $0 ""
    ${If} ${FileExists} "$INSTDIR\Vorela.exe"
        ClearErrors
        FileOpen $1 "$INSTDIR\Vorela.exe" a
        ${If} ${Errors}
            StrCpy $0 "other"
            ; SYNCHRONIZE
            System::Call 'kernel32::OpenMutexW(i 0x100000, i 0, w "${GAME_MUTEX}") p .r1'
            ${If} $1 P<> 0
                System::Call 'kernel32::CloseHandle(p r1)'
                StrCpy $0 "game"
            ${EndIf}
        ${Else}
            FileClose $1
        ${EndIf}
    ${EndIf}
FunctionEnd

; Waits while the game's file is held, asking the player to close the game or wait for the other
; program (Tentar de novo / Cancelar); the player's game is never ended from here. Cancelled, or
; silent, it ends with EXIT_GAME_OPEN or EXIT_FILE_HELD before anything has changed.
Function WaitForGameClosed
    ${Do}
        Call WhoHoldsGame
        ${If} $0 == ""
            Return
        ${ElseIf} $0 == "game"
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
                "O Vorela está aberto. Feche o jogo e clique em Tentar de novo.$\r$\n$\r$\n$INSTDIR\Vorela.exe" \
                /SD IDCANCEL IDRETRY retry
            SetErrorLevel ${EXIT_GAME_OPEN}
        ${Else}
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
                "Outro programa está usando $INSTDIR\Vorela.exe (um antivírus ou um programa de backup, por exemplo). Espere que ele termine e clique em Tentar de novo." \
                /SD IDCANCEL IDRETRY retry
            SetErrorLevel ${EXIT_FILE_HELD}
        ${EndIf}
        Quit
        retry:
    ${Loop}
FunctionEnd

; $R0, a folder in any spelling Windows accepts (forward slashes, a backslash at the end, "." and
; ".." parts, 8.3 names), as Windows names it: absolute, its existing part in long names, no
; backslash at the end.
Function CanonicalFolder
    Push $1
    Push $2
    Push $3
    System::Call 'kernel32::GetFullPathNameW(w R0, i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r2'
    ${If} $2 = 0
        StrCpy $1 $R0
    ${EndIf}
    ${Do}
        StrCpy $2 $1 1 -1
        StrLen $3 $1
        ${If} $2 != "\"
        ${OrIf} $3 <= 3
            ${Break}
        ${EndIf}
        StrCpy $1 $1 -1
    ${Loop}
    ; The long name of the deepest part that exists; the rest is not made yet.
    StrCpy $R0 ""
    ${Do}
        System::Call 'kernel32::GetLongPathNameW(w r1, w .r2, i ${NSIS_MAX_STRLEN}) i .r3'
        ${If} $3 <> 0
            StrCpy $R0 "$2$R0"
            ${Break}
        ${EndIf}
        ${GetFileName} $1 $2
        ${GetParent} $1 $3
        ${If} $3 == ""
        ${OrIf} $3 == $1
            StrCpy $R0 "$1$R0"
            ${Break}
        ${EndIf}
        StrCpy $R0 "\$2$R0"
        StrCpy $1 $3
    ${Loop}
    Pop $3
    Pop $2
    Pop $1
FunctionEnd

; Whether the folder asked for ($RequestedDir, else $INSTDIR) can take the game; $0 is the reason
; it cannot, else empty. $INSTDIR is set to its canonical spelling.
; - The game installed for all users is started by every user, and by the elevated uninstaller:
;   only administrators may change it. Inside Program Files they alone can, whatever folder is
;   made there; a folder elsewhere (C:\Jogos\Vorela) inherits from its parent the right of every
;   signed-in user to write into it.
; - An installed game is installed again into its own folder: two installs under one entry would
;   leave one of them with no uninstaller, and the other's uninstaller would remove the entry.
Function CheckFolder
    StrCpy $R0 $RequestedDir
    ${If} $R0 == ""
        StrCpy $R0 $INSTDIR
    ${EndIf}
    Call CanonicalFolder
    StrCpy $INSTDIR $R0
    StrCpy $R0 $PROGRAMFILES64
    Call CanonicalFolder
    StrCpy $R1 "$R0\"
    StrLen $1 $R1
    StrCpy $2 $INSTDIR $1
    ; The folder as given, and what Windows reads in it when that differs.
    StrCpy $3 $INSTDIR
    ${If} $RequestedDir != ""
    ${AndIf} $RequestedDir != $INSTDIR
        StrCpy $3 "$RequestedDir (que é $INSTDIR)"
    ${EndIf}
    ${If} $2 != $R1 ; StrCmp ignores case, as Windows' paths do
    ${OrIf} $INSTDIR == $R0
        StrCpy $0 "O Vorela só pode ser instalado numa pasta dentro de $R0, não em $3.$\r$\n$\r$\nO Vorela é instalado para todos os usuários, e só numa pasta dentro de $R0 o Windows impede que outro usuário troque o programa instalado."
        Return
    ${EndIf}
    StrCpy $0 ""
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 != ""
    ${AndIf} ${FileExists} "$R0\${UNINSTALLER}"
        Call CanonicalFolder
        ${If} $R0 != $INSTDIR
            StrCpy $0 "O Vorela já está instalado em $R0. Para instalá-lo em $INSTDIR, desinstale-o antes (Configurações > Aplicativos)."
        ${EndIf}
    ${EndIf}
FunctionEnd

Function LeaveDirectoryPage
    ; The page's folder box (1019), as typed.
    FindWindow $0 "#32770" "" $HWNDPARENT
    GetDlgItem $0 $0 1019
    System::Call 'user32::GetWindowTextW(p r0, w .r1, i ${NSIS_MAX_STRLEN})'
    StrCpy $RequestedDir $1
    Call CheckFolder
    ${If} $0 != ""
        MessageBox MB_OK|MB_ICONEXCLAMATION $0
        Abort ; stays on the page
    ${EndIf}
    ; Asked here, before the installation starts, and checked again when it does.
    Call WaitForGameClosed
FunctionEnd

; The finish page's "Executar Vorela": the installer runs with an administrator's rights, and a
; program it started would have them too. The desktop's shell, which runs as the signed-in user,
; starts the game instead (ShellExecute of IShellDispatch2, reached from the shell's desktop
; window), with that user's own rights. Where no desktop shell runs, the game is not started.
Function StartGameAsPlayer
    ; IShellWindows (CLSID_ShellWindows) and its desktop window (SWC_DESKTOP, SWFO_NEEDDISPATCH)
    System::Call 'ole32::CoCreateInstance(g "{9BA05972-F6A8-11CF-A442-00A0C90A8F39}", p 0, i 0x17, g "{85CB6900-4D95-11CF-960C-0080C7F4EE85}", *p .r1) i .r0'
    ${If} $0 <> 0
        Return
    ${EndIf}
    System::Call '*(&i24 0) p .r9' ; a VARIANT of VT_EMPTY
    System::Call '$1->15(p r9, p r9, i 8, *i .r2, i 1, *p .r3) i .r0' ; FindWindowSW
    System::Call '$1->2()'
    ${If} $0 <> 0
    ${OrIf} $3 P= 0
        System::Free $9
        Return
    ${EndIf}
    ; IServiceProvider::QueryService(SID_STopLevelBrowser, IID_IShellBrowser)
    System::Call '$3->0(g "{6D5140C1-7436-11CE-8034-00AA006009FA}", *p .r4) i .r0'
    System::Call '$3->2()'
    StrCpy $5 0
    ${If} $0 = 0
        System::Call '$4->3(g "{4C96BE40-915C-11CF-99D3-00AA004AE837}", g "{000214E2-0000-0000-C000-000000000046}", *p .r5) i .r0'
        System::Call '$4->2()'
    ${EndIf}
    ; IShellBrowser::QueryActiveShellView, IShellView::GetItemObject(SVGIO_BACKGROUND, IDispatch)
    StrCpy $6 0
    ${If} $5 P<> 0
        System::Call '$5->15(*p .r6) i .r0'
        System::Call '$5->2()'
    ${EndIf}
    StrCpy $7 0
    ${If} $6 P<> 0
        System::Call '$6->15(i 0, g "{00020400-0000-0000-C000-000000000046}", *p .r7) i .r0'
        System::Call '$6->2()'
    ${EndIf}
    ; IShellFolderViewDual::get_Application, then IShellDispatch2::ShellExecute
    StrCpy $8 0
    ${If} $7 P<> 0
        System::Call '$7->0(g "{E7A1AF80-4D96-11CF-960C-0080C7F4EE85}", *p .r2) i .r0'
        System::Call '$7->2()'
        ${If} $0 = 0
            System::Call '$2->7(*p .r8) i .r0'
            System::Call '$2->2()'
        ${EndIf}
    ${EndIf}
    ${If} $8 P<> 0
        System::Call '$8->0(g "{A4C6892C-3BA9-11D2-9DEA-00C04FB16162}", *p .r2) i .r0'
        System::Call '$8->2()'
        ${If} $0 = 0
            ; ShellExecute(file, arguments, folder, operation, show): the file a BSTR, the rest
            ; VARIANTs, passed by address on x64: the folder a VT_BSTR, the others empty.
            System::Call 'oleaut32::SysAllocString(w "$INSTDIR\Vorela.exe") p .r3'
            System::Call 'oleaut32::SysAllocString(w "$INSTDIR") p .r4'
            System::Call '*(i 8, i 0, p r4, p 0) p .r6'
            System::Call '$2->31(p r3, p r9, p r6, p r9, p r9) i .r0'
            System::Call '$2->2()'
            System::Call 'oleaut32::SysFreeString(p r3)'
            System::Call 'oleaut32::SysFreeString(p r4)'
            System::Free $6
        ${EndIf}
    ${EndIf}
    System::Free $9
FunctionEnd

; Restores the installed version after a failure, or removes what a first install wrote: the files
; written as NAME.novo go, and those kept as NAME.antigo come back.
!macro RESTORE_FILE name
    Delete "$INSTDIR\${name}${NEW}"
    ${If} ${FileExists} "$INSTDIR\${name}${OLD}"
        Delete "$INSTDIR\${name}"
        Rename "$INSTDIR\${name}${OLD}" "$INSTDIR\${name}"
    ${ElseIf} $Existed != 1
        Delete "$INSTDIR\${name}"
    ${EndIf}
!macroend

Function .onInstFailed
    !insertmacro RESTORE_FILE "Vorela.exe"
    !insertmacro RESTORE_FILE "${UNINSTALLER}"
    ${If} $Existed != 1
        Delete "${SHORTCUT}"
        DeleteRegKey HKLM "${UNINSTALL_KEY}"
        RMDir "$INSTDIR"
    ${EndIf}
    IfSilent 0 +2
        SetErrorLevel ${EXIT_FAILED}
FunctionEnd

; Stops the installation with a message (kept in the log of a silent run): .onInstFailed puts the
; installed version back.
!macro FAIL_IF_ERRORS what
    ${If} ${Errors}
        DetailPrint "${what}"
        MessageBox MB_OK|MB_ICONSTOP "${what}" /SD IDOK
        SetErrorLevel ${EXIT_FAILED}
        Abort
    ${EndIf}
!macroend

; Puts NAME.novo in the place of NAME, keeping the installed NAME as NAME.antigo.
!macro SWAP_IN name
    ClearErrors
    ${If} ${FileExists} "$INSTDIR\${name}"
        Rename "$INSTDIR\${name}" "$INSTDIR\${name}${OLD}"
    ${EndIf}
    ${IfNot} ${Errors}
        Rename "$INSTDIR\${name}${NEW}" "$INSTDIR\${name}"
    ${EndIf}
    !insertmacro FAIL_IF_ERRORS "Não foi possível substituir $INSTDIR\${name}."
!macroend

Section "Vorela"
    ; The silent installer has had no directory page: its folder (/D=) is checked here.
    Call CheckFolder
    ${If} $0 != ""
        MessageBox MB_OK|MB_ICONSTOP $0 /SD IDOK
        SetErrorLevel ${EXIT_FOLDER_REFUSED}
        Quit
    ${EndIf}
    ; Installing again replaces the game's program: not while it runs.
    Call WaitForGameClosed
    StrCpy $Existed ""
    ${If} ${FileExists} "$INSTDIR\Vorela.exe"
        StrCpy $Existed 1
    ${EndIf}
    ; Left by an earlier run that was stopped.
    Delete "$INSTDIR\Vorela.exe${OLD}"
    Delete "$INSTDIR\${UNINSTALLER}${OLD}"

    ClearErrors
    CreateDirectory "$INSTDIR"
    !insertmacro FAIL_IF_ERRORS "Não foi possível criar a pasta $INSTDIR."
    SetOutPath "$INSTDIR"
    ; A file that cannot be written whole stops here (NSIS's own message), the installed ones
    ; untouched.
    File "/oname=Vorela.exe${NEW}" "${EXE}"
    File "/oname=${UNINSTALLER}${NEW}" "${UNINSTALLER_EXE}"
    !insertmacro SWAP_IN "Vorela.exe"
    !insertmacro SWAP_IN "${UNINSTALLER}"

    ; The shortcut starts the game in its own folder (the output path).
    ClearErrors
    CreateShortcut "${SHORTCUT}" "$INSTDIR\Vorela.exe"
    !insertmacro FAIL_IF_ERRORS "Não foi possível criar o atalho ${SHORTCUT}."

    ClearErrors
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vorela"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Vorela.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    ; The uninstaller runs in its folder and has finished everything when it ends, so whoever
    ; started it (Windows' list, a package manager) waits for it and gets its exit status.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    !insertmacro FAIL_IF_ERRORS "Não foi possível registrar o Vorela na lista de programas instalados."

    ; Everything is in place: the previous version's files go.
    Delete "$INSTDIR\Vorela.exe${OLD}"
    Delete "$INSTDIR\${UNINSTALLER}${OLD}"
    ; The size of the installed folder, in KB: shown in the list, and nothing depends on it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd
