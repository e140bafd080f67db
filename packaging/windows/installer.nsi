; Zorvan's Windows installer, compiled by packaging/windows/installer.sh, which defines
;   ZORVAN_SETTINGS   installer.nsh of the Windows build (version, names, icon)
;   ZORVAN_FILES      the NSIS lines that install the zip's files, one File each
;   ZORVAN_REMOVALS   the lines that remove them again, folders last
;   ZORVAN_OUTFILE    the installer to write
; It installs for the current user, with no administrator rights, into the user's
; programs folder, where the game may write stderr.txt beside itself. The uninstaller
; removes exactly the files this installer put there (the lists are built into it), so
; an install over another first runs the uninstaller already there.
;   setup.exe /S                silent install
;   setup.exe /S /DESKTOP       silent install with a desktop shortcut
;   setup.exe /S /D=C:\Games\Zorvan   another folder (/D= comes last, without quotes)
;   uninstall.exe /S            silent removal
Unicode true
Target amd64-unicode
!include "${ZORVAN_SETTINGS}"
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvan"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT_NAME "Zorvan.lnk"

Name "Zorvan"
OutFile "${ZORVAN_OUTFILE}"
RequestExecutionLevel user
ManifestDPIAware true
; One LZMA block, with no time or build path of its own: the file times are the release's.
SetCompressor /SOLID /FINAL lzma
SetDateSave on
InstallDir "$LOCALAPPDATA\Programs\Zorvan"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "Zorvan ${ZORVAN_VERSION}"

!define MUI_ICON "${ZORVAN_ICON}"
!define MUI_UNICON "${ZORVAN_ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Play Zorvan now"
!define MUI_FINISHPAGE_RUN_FUNCTION PlayNow
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the keys (README.txt)"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The installer's own version information (the language is known once loaded above).
VIProductVersion "${ZORVAN_VERSION_QUAD}"
VIFileVersion "${ZORVAN_VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Zorvan"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Zorvan ${ZORVAN_VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${ZORVAN_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${ZORVAN_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${ZORVAN_PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${ZORVAN_COPYRIGHT}"

; The uninstaller already in FOLDER (an earlier install, of any version) removes what it
; installed; it runs in place (_?=) so that it can be waited for, and its own file is
; deleted afterwards.
!macro RemoveInstallIn FOLDER
    ${If} ${FileExists} "${FOLDER}\${UNINSTALLER}"
        DetailPrint "Removing the Zorvan installed in ${FOLDER}"
        ClearErrors
        ExecWait '"${FOLDER}\${UNINSTALLER}" /S _?=${FOLDER}' $0
        ${If} ${Errors}
        ${OrIf} $0 != 0
            DetailPrint "The earlier uninstaller failed ($0); its files are replaced"
        ${EndIf}
        Delete "${FOLDER}\${UNINSTALLER}"
        RMDir "${FOLDER}"
    ${EndIf}
!macroend

Section "Zorvan" SectionGame
    SectionIn RO
    SetShellVarContext current
    ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 != ""
    ${AndIf} $R0 != $INSTDIR
        !insertmacro RemoveInstallIn "$R0"
    ${EndIf}
    !insertmacro RemoveInstallIn "$INSTDIR"

    !include "${ZORVAN_FILES}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    ; The game reads Medias from its working folder.
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${SHORTCUT_NAME}" "$INSTDIR\zorvan.exe" "" "$INSTDIR\zorvan.exe" 0 \
        SW_SHOWNORMAL "" "Zorvan, a small arcade game"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Zorvan"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${ZORVAN_VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${ZORVAN_PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zorvan.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize ${SectionGame} $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Desktop shortcut" SectionDesktop
    SetOutPath "$INSTDIR"
    CreateShortcut "$DESKTOP\${SHORTCUT_NAME}" "$INSTDIR\zorvan.exe" "" "$INSTDIR\zorvan.exe" 0 \
        SW_SHOWNORMAL "" "Zorvan, a small arcade game"
SectionEnd

; After the sections, whose numbers it uses.
Function .onInit
    SetShellVarContext current
    ; A desktop shortcut is made when asked on the command line, or when the install
    ; being replaced had one.
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/DESKTOP" $1
    ${IfNot} ${Errors}
    ${OrIf} ${FileExists} "$DESKTOP\${SHORTCUT_NAME}"
        SectionSetFlags ${SectionDesktop} ${SF_SELECTED}
    ${EndIf}
FunctionEnd

Function PlayNow
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\zorvan.exe"'
FunctionEnd

; Only the files listed, never the folder's other contents: a user's own files in it,
; or a folder given with /D= that held other things, stay.
Section "Uninstall"
    SetShellVarContext current
    !include "${ZORVAN_REMOVALS}"
    ; What the game itself may have written beside itself.
    Delete "$INSTDIR\stderr.txt"
    Delete "$INSTDIR\stdout.txt"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    ; The user's programs folder, which the first install there made, once nothing else is
    ; in it; a folder above one given with /D= is the user's.
    RMDir "$LOCALAPPDATA\Programs"
    ; The shortcuts and the key belong to the install the key names (or to none left).
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
    ${OrIf} $0 == $INSTDIR
        Delete "$SMPROGRAMS\${SHORTCUT_NAME}"
        Delete "$DESKTOP\${SHORTCUT_NAME}"
        DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${EndIf}
SectionEnd
