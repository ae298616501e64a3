; The Windows installer: puts Tobrinel.api and Tobrinel.ini into the PDF
; viewer's Plug_ins folder and registers an uninstaller with Windows.
;
;   makensis -WX -INPUTCHARSET UTF8 -DVERSION=1.02 -DPUBLISHER=Tobrinel
;            -DPLUGIN=Tobrinel.api -DSIZE_TABLE=Tobrinel.ini -DREADME=README.txt
;            -DLICENCE=LICENSE.txt -DOUTFILE=Tobrinel-1.02-setup.exe
;            Tobrinel-setup.nsi
;
; The Windows build runs this (packaging/CMakeLists.txt).
;
; Running it:
;   setup.exe                  asks, offering the Plug_ins folders it found
;   setup.exe /S               installs into the one Plug_ins folder found
;                              (or again where Tobrinel is)
;   setup.exe /S /D=FOLDER     installs into FOLDER (NSIS's own switch: last,
;                              and without quotes, even when FOLDER has blanks)
; A silent run that cannot install writes why to its console or standard
; error and ends with exit status 2.

Unicode true
RequestExecutionLevel admin
ManifestDPIAware true
SetCompressor /SOLID lzma
Name "Tobrinel ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "Tobrinel ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!include FileFunc.nsh
!include LogicLib.nsh
!include nsDialogs.nsh
!include MUI2.nsh

; The viewer's own folder is never the uninstaller's home (a viewer update
; may replace it); the README and the licence live beside it.
!define UNINSTALL_DIR "$PROGRAMFILES32\Tobrinel"
!define UNINSTALLER "${UNINSTALL_DIR}\Uninstall Tobrinel.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tobrinel"
; Plug_ins folders lie a few levels below Program Files
; (<viewer>\<version>\Plug_ins, or one or two levels deeper).
!define SEARCH_DEPTH 5
; i386, the only machine whose viewer loads a 32-bit plug-in.
!define MACHINE_I386 0x14C

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 ProductName "Tobrinel"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=1033 LegalCopyright "The Tobrinel developers, Apache License 2.0"
VIAddVersionKey /LANG=1033 FileDescription "Tobrinel ${VERSION} setup"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"

Var foundCount    ; Plug_ins folders found, listed in $PLUGINSDIR\found.ini
Var folderList
Var folderText
Var plugInsFolder ; the uninstaller's: where the plug-in was put

Page custom folderPage folderPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; Tells the administrator MESSAGE: in a window, or for a silent run on its
; console (or on standard error when that is redirected).
!macro defineTell prefix
Function ${prefix}tell
  Exch $R0
  Push $R1
  Push $R2
  ${If} ${Silent}
    System::Call 'kernel32::GetStdHandle(i -12) p .R1'
    ${If} $R1 P= 0
    ${OrIf} $R1 P= -1
      System::Call 'kernel32::AttachConsole(i -1)'
      System::Call 'kernel32::CreateFileW(w "CONOUT$$", i 0x40000000, i 3, p 0, i 3, i 0, p 0) p .R1'
    ${EndIf}
    StrLen $R2 "$R0$\r$\n"
    System::Call 'kernel32::WriteFile(p R1, m "$R0$\r$\n", i R2, *i .R2, p 0)'
  ${Else}
    MessageBox MB_OK|MB_ICONINFORMATION "$R0"
  ${EndIf}
  DetailPrint "$R0"
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

; Tells MESSAGE and ends the run with exit status 2.
Function ${prefix}fail
  Exch $R0
  ${If} ${Silent}
    Push "$R0"
    Call ${prefix}tell
  ${Else}
    MessageBox MB_OK|MB_ICONSTOP "$R0"
  ${EndIf}
  Pop $R0
  SetErrorLevel 2
  Quit
FunctionEnd

; Whether files A and B hold the same bytes: pushes 1 or 0.
Function ${prefix}sameFiles
  Exch $R1
  Exch
  Exch $R0
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  StrCpy $R6 0
  ClearErrors
  FileOpen $R2 "$R0" r
  ${IfNot} ${Errors}
    FileOpen $R3 "$R1" r
    ${IfNot} ${Errors}
      FileSeek $R2 0 END $R4
      FileSeek $R3 0 END $R5
      ${If} $R4 = $R5
        FileSeek $R2 0 SET
        FileSeek $R3 0 SET
        StrCpy $R6 1
        ${Do}
          ClearErrors
          FileReadByte $R2 $R4
          ${IfThen} ${Errors} ${|} ${Break} ${|}
          FileReadByte $R3 $R5
          ${If} $R4 <> $R5
            StrCpy $R6 0
            ${Break}
          ${EndIf}
        ${Loop}
      ${EndIf}
      FileClose $R3
    ${EndIf}
    FileClose $R2
  ${EndIf}
  StrCpy $R0 $R6
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd
!macroend
!insertmacro defineTell ""
!insertmacro defineTell "un."

; Whether FILE is a 32-bit x86 Windows module: pushes 1 or 0.
Function is32BitModule
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  StrCpy $R3 0
  ClearErrors
  FileOpen $R1 "$R0" r
  ${IfNot} ${Errors}
    FileReadWord $R1 $R2
    ${If} $R2 = 0x5A4D ; "MZ"
      FileSeek $R1 0x3C SET
      FileReadWord $R1 $R2
      FileReadWord $R1 $R0
      IntOp $R0 $R0 << 16
      IntOp $R0 $R0 | $R2
      FileSeek $R1 $R0 SET
      FileReadWord $R1 $R2
      FileReadWord $R1 $R0
      ${If} $R2 = 0x4550 ; "PE\0\0"
      ${AndIf} $R0 = 0
        FileReadWord $R1 $R2
        ${IfThen} $R2 = ${MACHINE_I386} ${|} StrCpy $R3 1 ${|}
      ${EndIf}
    ${EndIf}
    FileClose $R1
  ${EndIf}
  StrCpy $R0 $R3
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Lists FOLDER in found.ini when it holds a 32-bit plug-in other than ours.
Function noteWhenPlugInsFolder
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  FindFirst $R1 $R2 "$R0\*.api"
  ${DoWhile} $R2 != ""
    ${If} $R2 != "Tobrinel.api"
      Push "$R0\$R2"
      Call is32BitModule
      Pop $R3
      ${If} $R3 = 1
        WriteINIStr "$PLUGINSDIR\found.ini" folders $foundCount "$R0"
        IntOp $foundCount $foundCount + 1
        ${Break}
      ${EndIf}
    ${EndIf}
    FindNext $R1 $R2
  ${Loop}
  FindClose $R1
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

; Looks for Plug_ins folders in FOLDER and below it, DEPTH levels deep.
Function searchBelow
  Exch $R1 ; depth
  Exch
  Exch $R0 ; folder
  Push $R2
  Push $R3
  Push $R4
  FindFirst $R2 $R3 "$R0\*"
  ${DoWhile} $R3 != ""
    ${If} $R3 != "."
    ${AndIf} $R3 != ".."
    ${AndIf} ${FileExists} "$R0\$R3\*.*"
      ${If} $R3 == "Plug_ins" ; in any case, as Windows compares names
        Push "$R0\$R3"
        Call noteWhenPlugInsFolder
      ${ElseIf} $R1 > 1
        Push "$R0\$R3"
        IntOp $R4 $R1 - 1
        Push $R4
        Call searchBelow
      ${EndIf}
    ${EndIf}
    FindNext $R2 $R3
  ${Loop}
  FindClose $R2
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R0
  Pop $R1
FunctionEnd

Function findPlugInsFolders
  StrCpy $foundCount 0
  Push $PROGRAMFILES32
  Push ${SEARCH_DEPTH}
  Call searchBelow
  ; On 32-bit Windows both name the same folder.
  ${If} $PROGRAMFILES64 != $PROGRAMFILES32
    Push $PROGRAMFILES64
    Push ${SEARCH_DEPTH}
    Call searchBelow
  ${EndIf}
  ; Installing again: the folder of the last install, though Tobrinel be the
  ; only plug-in there or the folder lie elsewhere.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\Tobrinel.api"
    StrCpy $2 0
    ${For} $1 0 $foundCount
      ${If} $1 < $foundCount
        ReadINIStr $3 "$PLUGINSDIR\found.ini" folders $1
        ${IfThen} $3 == $0 ${|} StrCpy $2 1 ${|}
      ${EndIf}
    ${Next}
    ${If} $2 = 0
      WriteINIStr "$PLUGINSDIR\found.ini" folders $foundCount "$0"
      IntOp $foundCount $foundCount + 1
    ${EndIf}
  ${EndIf}
FunctionEnd

Function .onInit
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    Push "Tobrinel is installed into your PDF viewer's Plug_ins folder, which only an administrator may change: run this setup as an administrator."
    Call fail
  ${EndIf}
  InitPluginsDir
  ; The search may take a few seconds on a full disk.
  ${IfNot} ${Silent}
    Banner::show /NOUNLOAD "Looking for your PDF viewer's Plug_ins folder..."
  ${EndIf}
  Call findPlugInsFolders
  ${IfNot} ${Silent}
    Banner::destroy
  ${EndIf}
  ; $INSTDIR is set only by /D=. NSIS reads it only unquoted, but a program
  ; that starts the setup may quote an argument that holds blanks.
  ${If} $INSTDIR == ""
    ${GetParameters} $0
    StrLen $1 $0
    ${For} $2 0 $1
      StrCpy $3 $0 4 $2
      ${If} $3 == '"/D='
        IntOp $2 $2 + 4
        StrCpy $3 $0 "" $2
        ; The folder ends at the closing quote.
        StrCpy $5 ""
        StrLen $6 $3
        ${For} $7 0 $6
          StrCpy $4 $3 1 $7
          ${IfThen} $4 == '"' ${|} ${Break} ${|}
          StrCpy $5 "$5$4"
        ${Next}
        StrCpy $INSTDIR $5
        ${Break}
      ${EndIf}
    ${Next}
  ${EndIf}
  ; Installing again goes where Tobrinel is, unless told otherwise.
  ${If} $INSTDIR == ""
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\Tobrinel.api"
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}
  ${If} $INSTDIR != ""
    ${If} ${Silent}
    ${AndIfNot} ${FileExists} "$INSTDIR\*.*"
      Push "$INSTDIR is not a folder: name your PDF viewer's Plug_ins folder after /D=."
      Call fail
    ${EndIf}
  ${ElseIf} $foundCount = 1
    ReadINIStr $INSTDIR "$PLUGINSDIR\found.ini" folders 0
  ${ElseIf} ${Silent}
    ${If} $foundCount = 0
      Push "No Plug_ins folder holding 32-bit plug-ins was found under $PROGRAMFILES32 or $PROGRAMFILES64: name your PDF viewer's Plug_ins folder with /S /D=FOLDER."
    ${Else}
      StrCpy $1 ""
      ${For} $0 0 $foundCount
        ${If} $0 < $foundCount
          ReadINIStr $2 "$PLUGINSDIR\found.ini" folders $0
          StrCpy $1 "$1$\r$\n  $2"
        ${EndIf}
      ${Next}
      Push "$foundCount Plug_ins folders hold 32-bit plug-ins:$1$\r$\nName your PDF viewer's with /S /D=FOLDER."
    ${EndIf}
    Call fail
  ${Else}
    ReadINIStr $INSTDIR "$PLUGINSDIR\found.ini" folders 0
  ${EndIf}
FunctionEnd

Function folderPage
  !insertmacro MUI_HEADER_TEXT "Plug_ins folder" "Tobrinel goes into your PDF viewer's Plug_ins folder."
  nsDialogs::Create 1018
  Pop $0
  ${If} $foundCount = 0
    ${NSD_CreateLabel} 0 0 100% 36u "No Plug_ins folder holding 32-bit plug-ins was found under $PROGRAMFILES32 or $PROGRAMFILES64. Choose your PDF viewer's Plug_ins folder (Tobrinel is a 32-bit plug-in: it needs the 32-bit viewer)."
    Pop $0
  ${Else}
    ${If} $foundCount = 1
      ${NSD_CreateLabel} 0 0 100% 24u "This Plug_ins folder holds 32-bit plug-ins. Install Tobrinel there, or choose your PDF viewer's Plug_ins folder below."
    ${Else}
      ${NSD_CreateLabel} 0 0 100% 24u "These Plug_ins folders hold 32-bit plug-ins. Choose your PDF viewer's Plug_ins folder:"
    ${EndIf}
    Pop $0
    ${NSD_CreateListBox} 0 28u 100% 60u ""
    Pop $folderList
    ${For} $0 0 $foundCount
      ${If} $0 < $foundCount
        ReadINIStr $1 "$PLUGINSDIR\found.ini" folders $0
        ${NSD_LB_AddString} $folderList $1
      ${EndIf}
    ${Next}
    ${NSD_LB_SelectString} $folderList $INSTDIR
    ${NSD_OnChange} $folderList folderChosenInList
  ${EndIf}
  ${NSD_CreateLabel} 0 96u 100% 10u "Install into:"
  Pop $0
  ${NSD_CreateDirRequest} 0 108u 80% 12u "$INSTDIR"
  Pop $folderText
  ${NSD_CreateBrowseButton} 82% 107u 18% 14u "Browse..."
  Pop $0
  ${NSD_OnClick} $0 browseForFolder
  nsDialogs::Show
FunctionEnd

Function folderChosenInList
  Pop $0
  ${NSD_LB_GetSelection} $folderList $1
  ${NSD_SetText} $folderText $1
FunctionEnd

Function browseForFolder
  Pop $0
  ${NSD_GetText} $folderText $1
  nsDialogs::SelectFolderDialog "Choose your PDF viewer's Plug_ins folder" $1
  Pop $1
  ${If} $1 != "error"
    ${NSD_SetText} $folderText $1
  ${EndIf}
FunctionEnd

; A folder that does not exist is not made: Tobrinel belongs in one that the viewer reads.
Function folderPageLeave
  ${NSD_GetText} $folderText $INSTDIR
  ${If} $INSTDIR == ""
  ${OrIfNot} ${FileExists} "$INSTDIR\*.*"
    MessageBox MB_OK|MB_ICONEXCLAMATION "Choose a folder that exists: your PDF viewer's Plug_ins folder."
    Abort
  ${EndIf}
  FindFirst $0 $1 "$INSTDIR\*.api"
  FindClose $0
  ${If} $1 == ""
    MessageBox MB_YESNO|MB_ICONQUESTION "$INSTDIR holds no plug-ins. Is it your PDF viewer's Plug_ins folder?" IDYES +2
    Abort
  ${EndIf}
FunctionEnd

Section "Tobrinel" plugInSection
  SetOutPath $INSTDIR
  ; A file that cannot be replaced (the viewer holds it open) ends the run
  ; with a message rather than a question.
  SetOverwrite try
  ClearErrors
  File "/oname=Tobrinel.api" "${PLUGIN}"
  ${If} ${Errors}
    Push "Cannot write $INSTDIR\Tobrinel.api: close your PDF viewer and run this setup again."
    Call fail
  ${EndIf}
  ; A size table of the user's own is kept; the uninstaller keeps it too.
  SetDetailsPrint none
  File "/oname=$PLUGINSDIR\Tobrinel.ini" "${SIZE_TABLE}"
  SetDetailsPrint both
  ${If} ${FileExists} "$INSTDIR\Tobrinel.ini"
    Push "$INSTDIR\Tobrinel.ini"
    Push "$PLUGINSDIR\Tobrinel.ini"
    Call sameFiles
    Pop $0
    ${If} $0 = 0
      DetailPrint "Kept your own size table $INSTDIR\Tobrinel.ini"
    ${EndIf}
  ${Else}
    ClearErrors
    CopyFiles /SILENT "$PLUGINSDIR\Tobrinel.ini" "$INSTDIR\Tobrinel.ini"
    ${If} ${Errors}
      Push "Cannot write $INSTDIR\Tobrinel.ini."
      Call fail
    ${EndIf}
  ${EndIf}

  ; One entry in the list of programs stands for one folder: a plug-in
  ; installed before into another folder moves here.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
  ${If} $0 != ""
  ${AndIf} $0 != $INSTDIR
  ${AndIf} ${FileExists} "$0\Tobrinel.api"
    Delete "$0\Tobrinel.api"
    Push "$0\Tobrinel.ini"
    Push "$PLUGINSDIR\Tobrinel.ini"
    Call sameFiles
    Pop $1
    ${IfThen} $1 = 1 ${|} Delete "$0\Tobrinel.ini" ${|}
    DetailPrint "Moved from $0"
  ${EndIf}

  ; The README, which the plug-in's "WebSite" opens, and the licence.
  SetOutPath "${UNINSTALL_DIR}"
  File "/oname=README.txt" "${README}"
  File "/oname=LICENSE.txt" "${LICENCE}"
  WriteUninstaller "${UNINSTALLER}"
  SectionGetSize ${plugInSection} $0
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "Tobrinel ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Comments "Splits a PDF into one PDF per page size: a plug-in for your PDF viewer"
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon '"${UNINSTALLER}",0'
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
SectionEnd

Function un.onInit
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    Push "Only an administrator may remove Tobrinel from your PDF viewer's Plug_ins folder: run the uninstaller as an administrator."
    Call un.fail
  ${EndIf}
  InitPluginsDir
FunctionEnd

Section "Uninstall"
  ReadRegStr $plugInsFolder HKLM "${UNINSTALL_KEY}" InstallLocation
  ${If} $plugInsFolder != ""
    ; A plug-in removed by hand already is no reason to stop.
    ${If} ${FileExists} "$plugInsFolder\Tobrinel.api"
      ClearErrors
      Delete "$plugInsFolder\Tobrinel.api"
      ${If} ${Errors}
        Push "Cannot remove $plugInsFolder\Tobrinel.api: close your PDF viewer and run the uninstaller again."
        Call un.fail
      ${EndIf}
    ${EndIf}
    ${If} ${FileExists} "$plugInsFolder\Tobrinel.ini"
      File "/oname=$PLUGINSDIR\Tobrinel.ini" "${SIZE_TABLE}"
      Push "$plugInsFolder\Tobrinel.ini"
      Push "$PLUGINSDIR\Tobrinel.ini"
      Call un.sameFiles
      Pop $0
      ${If} $0 = 1
        Delete "$plugInsFolder\Tobrinel.ini"
      ${Else}
        Push "Your size table $plugInsFolder\Tobrinel.ini was changed after it was installed: it is kept."
        Call un.tell
      ${EndIf}
    ${EndIf}
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "${UNINSTALL_DIR}\README.txt"
  Delete "${UNINSTALL_DIR}\LICENSE.txt"
  Delete "${UNINSTALLER}"
  RMDir "${UNINSTALL_DIR}"
SectionEnd
