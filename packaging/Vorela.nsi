; The installer of Vorela, for NSIS 3: a 64-bit program with a wizard in Portuguese (Brazil) that
; installs the game for all users into Program Files\Vorela, adds the Start-menu shortcut "Vorela"
; and the game's entry in the system's list of installed programs, and writes an uninstaller that
; removes exactly these again. /S runs the installer or the uninstaller silently.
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

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorela"
!define UNINSTALLER "Desinstalar.exe"
!define SHORTCUT "$SMPROGRAMS\Vorela.lnk"

Name "Vorela"
OutFile "${OUTFILE}"
BrandingText "Vorela ${VERSION}"
InstallDir "$PROGRAMFILES64\Vorela"
; Installing again, the same version or a newer one, goes into the folder of the installed game.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ICON "${__FILEDIR__}/../res/Vorela.ico"
!define MUI_UNICON "${__FILEDIR__}/../res/Vorela.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Vorela.exe"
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

; For all users: the shortcut goes into the common Start menu. The installer is a 64-bit program,
; so it sees the 64-bit registry, where Windows lists 64-bit programs.
Function .onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "Vorela"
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
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; The size of the installed folder, in KB.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; What the installer made, and nothing else: a file the player put into the folder keeps it there.
Section "Uninstall"
    Delete "${SHORTCUT}"
    Delete "$INSTDIR\Vorela.exe"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; The uninstaller runs from a copy of itself in a folder of its own in %TEMP%, and has Windows
    ; delete the copy at the next restart, but asks for the folder before the copy, when it is not
    ; empty yet. Asking again afterwards removes the folder as well.
    RMDir /REBOOTOK "$EXEDIR"
SectionEnd
