; A small Windows program for the package tests, built with makensis (no compiler for Windows
; needed), with two uses:
;   helper.exe run FILE    runs the command line written in FILE exactly as written, as Windows
;                          runs an entry's UninstallString, waits for it and ends with its exit
;                          status (255 if it could not start)
;   helper.exe hold FILE   opens the file whose path is written in FILE for reading, sharing
;                          reading and writing but not deleting, as a virus scanner or a backup
;                          might; writes FILE.held, then keeps the file open until FILE.release
;                          exists (at most two minutes) and ends with status 0 (2 if the file could
;                          not be opened)
;   helper.exe lock FILE   the same, sharing reading alone: nobody may write the file meanwhile
;   helper.exe short FILE  writes into FILE.short (UTF-16) the 8.3 form of the path in FILE
;   helper.exe parent FILE writes into FILE.parent (UTF-16) the program name of the process that
;                          started the running program named in FILE (Vorela.exe), if that
;                          process still runs; nothing if it does not
; FILE holds one line in UTF-16 (little-endian), and its own path has no spaces: Wine passes
; arguments on with quotes of its own.
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SilentInstall silent
OutFile "${OUTFILE}"

!include FileFunc.nsh
!include LogicLib.nsh

Section
    ${GetParameters} $0
    StrCpy $1 $0 4 ; "run ", "hold", "lock", "shor" or "pare"
    StrCpy $2 $0 "" 5
    StrCmp $1 "run " 0 +2
        StrCpy $2 $0 "" 4
    StrCmp $1 "shor" 0 +2
        StrCpy $2 $0 "" 6
    StrCmp $1 "pare" 0 +2
        StrCpy $2 $0 "" 7
    FileOpen $3 $2 r
    FileReadUTF16LE $3 $4
    FileClose $3
    ; The line without its end.
    ${Do}
        StrCpy $5 $4 1 -1
        ${If} $5 != "$\n"
        ${AndIf} $5 != "$\r"
            ${Break}
        ${EndIf}
        StrCpy $4 $4 -1
    ${Loop}

    ${If} $1 == "run "
        ClearErrors
        ExecWait $4 $6
        ${If} ${Errors}
            StrCpy $6 255
        ${EndIf}
        SetErrorLevel $6
    ${ElseIf} $1 == "pare"
        ; PROCESSENTRY32W: dwSize 568; the process's id at 8, its parent's at 32, its name at 44.
        StrCpy $7 "" ; the parent's id
        StrCpy $8 "" ; the parent's name
        ${For} $9 1 2
            System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r5'
            System::Call '*(i 568, &i564 0) p .r6'
            System::Call 'kernel32::Process32FirstW(p r5, p r6) i .r3'
            ${DoWhile} $3 <> 0
                System::Call '*$6(i, i, i .R1, i, p, i, i, i .R2, i, i, &w260 .R3)'
                ${If} $9 = 1
                ${AndIf} $R3 == $4
                    StrCpy $7 $R2
                ${ElseIf} $9 = 2
                ${AndIf} $7 != ""
                ${AndIf} $R1 = $7
                    StrCpy $8 $R3
                ${EndIf}
                System::Call 'kernel32::Process32NextW(p r5, p r6) i .r3'
            ${Loop}
            System::Free $6
            System::Call 'kernel32::CloseHandle(p r5)'
        ${Next}
        FileOpen $6 "$2.parent" w
        FileWriteUTF16LE $6 $8
        FileClose $6
    ${ElseIf} $1 == "shor"
        System::Call 'kernel32::GetShortPathNameW(w r4, w .r5, i ${NSIS_MAX_STRLEN}) i .r6'
        FileOpen $6 "$2.short" w
        FileWriteUTF16LE $6 $5
        FileClose $6
    ${Else}
        ; GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE (hold) or FILE_SHARE_READ (lock),
        ; OPEN_EXISTING (NSIS's FileOpen shares reading alone).
        StrCpy $7 3
        StrCmp $1 "lock" 0 +2
            StrCpy $7 1
        System::Call 'kernel32::CreateFileW(w r4, i 0x80000000, i r7, p 0, i 3, i 0, p 0) p .r3'
        ${If} $3 = -1
            SetErrorLevel 2
            Quit
        ${EndIf}
        FileOpen $6 "$2.held" w
        FileClose $6
        ${For} $5 1 1200
            ${If} ${FileExists} "$2.release"
                ${Break}
            ${EndIf}
            Sleep 100
        ${Next}
        System::Call 'kernel32::CloseHandle(p r3)'
    ${EndIf}
SectionEnd
