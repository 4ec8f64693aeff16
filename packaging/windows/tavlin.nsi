; The Windows installer of Tavlin, built by `make package-windows` (packaging/windows/CMakeLists.txt
; passes the defines below). It installs tavlin.exe, the shipped languages and the licence
; under Program Files for every user of the machine, adds a Start-menu shortcut and registers
; an uninstaller in Apps & features. It sets up no start at login: the program's own option
; does that. The user's data folder (%LOCALAPPDATA%\Tavlin) is the program's: the installer
; never touches it, so an upgrade keeps the user's language and options.
;
; It runs elevated, so it starts nothing when it ends: Tavlin started from here would run as the
; administrator who typed the password, and make its data folder and login start in that
; profile. The languages are the files of the build's list (LANG_FILES), recorded in lang.files;
; an upgrade and the uninstaller remove the recorded files and the folders they leave empty, and
; nothing else, as the folder the user picked may hold other programs' files.
;
; Defines: VERSION (x.y.z), VERSION4 (x.y.z.w), PUBLISHER, HOMEPAGE, EXE, LANG_FILES, LICENSE,
; ICON, OUTFILE. Silent install and uninstall: /S.
; A 64-bit installer for a 64-bit program (and for Wine prefixes without 32-bit support).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "TextFunc.nsh"
!include "x64.nsh"
!include "${LANG_FILES}"

Name "Tavlin"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tavlin"
InstallDirRegKey HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavlin" "InstallLocation"
BrandingText "Tavlin ${VERSION}"

VIProductVersion "${VERSION4}"
VIAddVersionKey "ProductName" "Tavlin"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Tavlin ${VERSION} Setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "GNU General Public License, version 3 or later"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavlin"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A running Tavlin keeps its program file open: Windows refuses to open it for writing. The
; user is asked to close it (Close in its tray menu); a silent run gives up instead, so that
; the program is never left half-replaced.
!macro WaitUntilTavlinIsClosed
    ${Do}
        ClearErrors
        ${IfNot} ${FileExists} "$INSTDIR\tavlin.exe"
            ${Break}
        ${EndIf}
        FileOpen $0 "$INSTDIR\tavlin.exe" a
        ${IfNot} ${Errors}
            FileClose $0
            ${Break}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "Tavlin is running. Close it (Close in its tray menu), then choose Retry." \
            /SD IDCANCEL IDRETRY +2
        Abort "Tavlin is running: close it and try again."
    ${Loop}
!macroend

; Removes the language files that lang.files records, then each of their folders and the lang
; folder when that left them empty, then the record itself.
!macro RemoveRecordedLanguages un
Function ${un}RemoveRecordedLanguages
    ClearErrors
    FileOpen $0 "$INSTDIR\lang.files" r
    ${If} ${Errors}
        Return
    ${EndIf}
    ${Do}
        ClearErrors
        FileRead $0 $1
        ${If} ${Errors}
            ${Break}
        ${EndIf}
        ${${un}TrimNewLines} "$1" $1
        ${If} $1 == ""
            ${Continue}
        ${EndIf}
        Delete "$INSTDIR\$1"
        ${${un}GetParent} "$INSTDIR\$1" $2
        RMDir "$2"
    ${Loop}
    FileClose $0
    RMDir "$INSTDIR\lang"
    Delete "$INSTDIR\lang.files"
FunctionEnd
!macroend
!insertmacro RemoveRecordedLanguages ""
!insertmacro RemoveRecordedLanguages "un."

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "Tavlin needs 64-bit Windows 10 or later." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "Tavlin" SecMain
    SectionIn RO
    !insertmacro WaitUntilTavlinIsClosed
    SetOutPath "$INSTDIR"
    File "/oname=tavlin.exe" "${EXE}"
    File "/oname=LICENSE.txt" "${LICENSE}"
    ; The languages are replaced as a whole, so that none of an older version's stay behind.
    Call RemoveRecordedLanguages
    FileOpen $9 "$INSTDIR\lang.files" w
    !insertmacro InstallLanguageFiles
    FileClose $9
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    SetShellVarContext all
    CreateShortCut "$SMPROGRAMS\Tavlin.lnk" "$INSTDIR\tavlin.exe" "" "$INSTDIR\tavlin.exe" 0 \
        SW_SHOWNORMAL "" "Watch physical memory and free it on request"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tavlin"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\tavlin.exe",0'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
    !insertmacro WaitUntilTavlinIsClosed
    Delete "$INSTDIR\tavlin.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Call un.RemoveRecordedLanguages
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    SetShellVarContext all
    Delete "$SMPROGRAMS\Tavlin.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; The start at login of the user who uninstalls would now start nothing.
    DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "Tavlin"
SectionEnd
