; Zorvan's Windows installer, compiled by packaging/windows/installer.sh, which defines
;   ZORVAN_SETTINGS   installer.nsh of the Windows build (version, names, icon, mutex)
;   ZORVAN_FILES      the NSIS lines that install the zip's files, one File each
;   ZORVAN_LISTS      ZORVAN_EACH_FILE and ZORVAN_EACH_FOLDER, which go through the same
;                     files and their folders (the checks and the uninstaller use them)
;   ZORVAN_ART        the welcome and finish pages' picture, made from Medias
;   ZORVAN_OUTFILE    the installer to write
; It installs for the current user, with no administrator rights, into the user's
; programs folder, where the game may write stderr.txt beside itself. The uninstaller
; removes exactly the files this installer put there (the lists are built into it), so
; an install over another first runs the uninstaller already there.
; Neither changes anything while the game runs, nor while a file it would replace or
; remove cannot be written: the player is asked to close the game (Retry, Cancel); a
; silent run ends with status 2 instead. Only then is an earlier install removed.
;   setup.exe /S                silent install
;   setup.exe /S /DESKTOP       silent install with a desktop shortcut
;   setup.exe /S /D=C:\Games\Zorvan   another folder (/D= comes last, without quotes)
;   uninstall.exe /S            silent removal, which returns at once: NSIS's uninstaller
;                               runs from a copy in the temporary folder. To wait for it,
;                               run a copy of it with _?=FOLDER (README.txt says how).
Unicode true
Target amd64-unicode
!include "${ZORVAN_SETTINGS}"
!include "${ZORVAN_LISTS}"
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvan"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT_NAME "Zorvan.lnk"
!define SYNCHRONIZE 0x00100000

Name "Zorvan"
OutFile "${ZORVAN_OUTFILE}"
RequestExecutionLevel user
ManifestDPIAware true
; One LZMA block, with no time or build path of its own: the file times are the release's.
SetCompressor /SOLID /FINAL lzma
SetDateSave on
; A file that cannot be written stops the install (Retry, Cancel), never skipped unseen.
AllowSkipFiles off
InstallDir "$LOCALAPPDATA\Programs\Zorvan"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "Zorvan ${ZORVAN_VERSION}"

Var InstalledVersion ; of the install the Uninstall key names, if its uninstaller is there
Var InstalledFolder
Var InstalledNote ; what the welcome page says of it, or nothing
Var MadeFolder ; 1 once this install has made its folder

!define MUI_ICON "${ZORVAN_ICON}"
!define MUI_UNICON "${ZORVAN_ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${ZORVAN_ART}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(PlayNow)"
!define MUI_FINISHPAGE_RUN_FUNCTION PlayNow
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(ShowKeys)"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the one for a Windows in any other language; NSIS picks by Windows' own.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"

LangString WelcomeText ${LANG_ENGLISH} "Setup will install Zorvan ${ZORVAN_VERSION}, a small arcade game, for you alone, with no administrator rights.$\r$\n$\r$\n$InstalledNote$(^ClickNext)"
LangString WelcomeText ${LANG_FRENCH} "Vous allez installer Zorvan ${ZORVAN_VERSION}, un petit jeu d'arcade, pour vous seul, sans droits d'administrateur.$\r$\n$\r$\n$InstalledNote$(^ClickNext)"
LangString InstalledText ${LANG_ENGLISH} "Zorvan $InstalledVersion is installed in $InstalledFolder: Setup replaces it with Zorvan ${ZORVAN_VERSION}.$\r$\n$\r$\n"
LangString InstalledText ${LANG_FRENCH} "Zorvan $InstalledVersion est installé dans $InstalledFolder : il sera remplacé par Zorvan ${ZORVAN_VERSION}.$\r$\n$\r$\n"
LangString PlayNow ${LANG_ENGLISH} "Play Zorvan now"
LangString PlayNow ${LANG_FRENCH} "Jouer à Zorvan maintenant"
LangString ShowKeys ${LANG_ENGLISH} "Show the keys (README.txt)"
LangString ShowKeys ${LANG_FRENCH} "Afficher les touches (README.txt, en anglais)"
LangString DesktopShortcut ${LANG_ENGLISH} "Desktop shortcut"
LangString DesktopShortcut ${LANG_FRENCH} "Raccourci sur le bureau"
LangString ShortcutDescription ${LANG_ENGLISH} "Zorvan, a small arcade game"
LangString ShortcutDescription ${LANG_FRENCH} "Zorvan, un petit jeu d'arcade"
LangString GameRunning ${LANG_ENGLISH} "Zorvan is running. Close the game, then choose Retry.$\r$\n$\r$\nCancel leaves the installed game as it is."
LangString GameRunning ${LANG_FRENCH} "Zorvan est en cours d'exécution. Fermez le jeu, puis choisissez Réessayer.$\r$\n$\r$\nAnnuler laisse le jeu installé tel quel."
LangString FileInUse ${LANG_ENGLISH} "$R9 cannot be changed: a program is using it (an earlier Zorvan still running?). Close it, then choose Retry.$\r$\n$\r$\nCancel leaves the installed game as it is."
LangString FileInUse ${LANG_FRENCH} "$R9 ne peut pas être modifié : un programme l'utilise (un Zorvan plus ancien encore ouvert ?). Fermez-le, puis choisissez Réessayer.$\r$\n$\r$\nAnnuler laisse le jeu installé tel quel."
LangString NothingChanged ${LANG_ENGLISH} "Nothing was changed: the installed game is as it was."
LangString NothingChanged ${LANG_FRENCH} "Rien n'a été modifié : le jeu installé est tel qu'il était."
LangString FolderNotWritable ${LANG_ENGLISH} "Setup cannot write into $INSTDIR. Choose another folder."
LangString FolderNotWritable ${LANG_FRENCH} "Impossible d'écrire dans $INSTDIR. Choisissez un autre dossier."
LangString EarlierNotRemoved ${LANG_ENGLISH} "The Zorvan installed in $R9 could not be removed; it is left as it is."
LangString EarlierNotRemoved ${LANG_FRENCH} "Le Zorvan installé dans $R9 n'a pas pu être enlevé ; il reste tel quel."
LangString NotAllRemoved ${LANG_ENGLISH} "Some of Zorvan's files could not be removed from $INSTDIR. Close the programs that use them and uninstall again."
LangString NotAllRemoved ${LANG_FRENCH} "Certains fichiers de Zorvan n'ont pas pu être enlevés de $INSTDIR. Fermez les programmes qui les utilisent et désinstallez de nouveau."

; The installer's own version information (the language is known once loaded above).
VIProductVersion "${ZORVAN_VERSION_QUAD}"
VIFileVersion "${ZORVAN_VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Zorvan"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Zorvan ${ZORVAN_VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${ZORVAN_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${ZORVAN_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${ZORVAN_PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${ZORVAN_COPYRIGHT}"

; ---- What both the installer and the uninstaller check before they change anything ----

!macro CHECKS un
; Until the game has ended (it holds its mutex while it runs) or the player gives up.
Function ${un}CloseTheGame
    Push $0
    ${Do}
        System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${ZORVAN_RUNNING_MUTEX}") p .r0'
        ${If} $0 P= 0
            ${Break}
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r0)'
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(GameRunning)" /SD IDCANCEL IDRETRY +2
        Abort "$(NothingChanged)"
    ${Loop}
    Pop $0
FunctionEnd

; Until the file on the stack, when it exists, may be written (a program that runs it, or
; holds it open, keeps others from writing it) or the player gives up.
Function ${un}CheckWritable
    Exch $R9
    Push $0
    ${DoWhile} ${FileExists} $R9
        ClearErrors
        FileOpen $0 $R9 a
        ${IfNot} ${Errors}
            FileClose $0
            ${Break}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(FileInUse)" /SD IDCANCEL IDRETRY +2
        Abort "$(NothingChanged)"
    ${Loop}
    Pop $0
    Pop $R9
FunctionEnd
!macroend
!insertmacro CHECKS ""
!insertmacro CHECKS "un."

; For ZORVAN_EACH_FILE: FUNCTION on the file of that name in the folder $R8.
!macro CheckFileIn FUNCTION FILE
    Push "$R8\${FILE}"
    Call ${FUNCTION}
!macroend

; Every file of ours in FOLDER that would be replaced or removed.
!macro CheckFilesIn FUNCTION FOLDER
    StrCpy $R8 "${FOLDER}"
    !insertmacro ZORVAN_EACH_FILE CheckFileIn ${FUNCTION}
!macroend
; The same and the uninstaller there (which the uninstaller does not check: it may be the
; very program running).
!macro CheckInstallIn FUNCTION FOLDER
    !insertmacro CheckFilesIn ${FUNCTION} "${FOLDER}"
    !insertmacro CheckFileIn ${FUNCTION} "${UNINSTALLER}"
!macroend

; Stops the install, taking away the install folder if this install made it.
!macro AbortInstall TEXT
    ${If} $MadeFolder == 1
        RMDir "$INSTDIR"
    ${EndIf}
    Abort "${TEXT}"
!macroend

; The install folder can take files: made if it is not there (MadeFolder then says so), a
; file written and removed.
Function CheckFolderWritable
    ${IfNot} ${FileExists} "$INSTDIR\*.*"
        StrCpy $MadeFolder 1
    ${EndIf}
    ClearErrors
    CreateDirectory "$INSTDIR"
    FileOpen $0 "$INSTDIR\zorvan-setup.tmp" w
    ${If} ${Errors}
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderNotWritable)" /SD IDOK
        !insertmacro AbortInstall "$(FolderNotWritable)"
    ${EndIf}
    FileClose $0
    Delete "$INSTDIR\zorvan-setup.tmp"
FunctionEnd

; The uninstaller already in FOLDER (an earlier install, of any version) removes what it
; installed; it runs in place (_?=) so that it can be waited for, and its own file is
; deleted afterwards. An uninstaller that fails has left its install whole (it checks
; before it removes anything): the install stops there.
!macro RemoveInstallIn FOLDER
    ${If} ${FileExists} "${FOLDER}\${UNINSTALLER}"
        DetailPrint "Removing the Zorvan installed in ${FOLDER}"
        ClearErrors
        ExecWait '"${FOLDER}\${UNINSTALLER}" /S _?=${FOLDER}' $0
        ${If} ${Errors}
        ${OrIf} $0 != 0
            StrCpy $R9 "${FOLDER}"
            MessageBox MB_OK|MB_ICONEXCLAMATION "$(EarlierNotRemoved)" /SD IDOK
            !insertmacro AbortInstall "$(EarlierNotRemoved)"
        ${EndIf}
        Delete "${FOLDER}\${UNINSTALLER}"
        RMDir "${FOLDER}"
    ${EndIf}
!macroend

Section "Zorvan" SectionGame
    SectionIn RO
    SetShellVarContext current
    ; Nothing is changed before the game is closed and every file to replace or remove can
    ; be; then the install folder is made, and only then is an earlier install removed.
    Call CloseTheGame
    !insertmacro CheckInstallIn CheckWritable "$INSTDIR"
    ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 != ""
    ${AndIf} $R0 != $INSTDIR
        !insertmacro CheckInstallIn CheckWritable "$R0"
    ${EndIf}
    Call CheckFolderWritable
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
        SW_SHOWNORMAL "" "$(ShortcutDescription)"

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

Section /o "$(DesktopShortcut)" SectionDesktop
    SetOutPath "$INSTDIR"
    CreateShortcut "$DESKTOP\${SHORTCUT_NAME}" "$INSTDIR\zorvan.exe" "" "$INSTDIR\zorvan.exe" 0 \
        SW_SHOWNORMAL "" "$(ShortcutDescription)"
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

    ReadRegStr $InstalledFolder HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $InstalledVersion HKCU "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $InstalledFolder != ""
    ${AndIf} ${FileExists} "$InstalledFolder\${UNINSTALLER}"
        StrCpy $InstalledNote "$(InstalledText)"
    ${EndIf}
    ; InstallDirRegKey stores the folder with a backslash at its end, which the folder field
    ; would show; $INSTDIR read back comes without it.
    StrCpy $INSTDIR $INSTDIR
FunctionEnd

Function PlayNow
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\zorvan.exe"'
FunctionEnd

!macro RemoveFileIn FOLDER FILE
    Delete "${FOLDER}\${FILE}"
!macroend
!macro RemoveFolderIn FOLDER SUBFOLDER
    RMDir "${FOLDER}\${SUBFOLDER}"
!macroend

; Only the files listed, never the folder's other contents: a user's own files in it,
; or a folder given with /D= that held other things, stay.
Section "Uninstall"
    SetShellVarContext current
    Call un.CloseTheGame
    !insertmacro CheckFilesIn un.CheckWritable "$INSTDIR"
    ; Delete sets the error flag for a file that is there and stays.
    ClearErrors
    !insertmacro ZORVAN_EACH_FILE RemoveFileIn "$INSTDIR"
    ; What the game itself may have written beside itself.
    Delete "$INSTDIR\stderr.txt"
    Delete "$INSTDIR\stdout.txt"
    ${If} ${Errors}
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(NotAllRemoved)" /SD IDOK
        Abort "$(NotAllRemoved)"
    ${EndIf}
    Delete "$INSTDIR\${UNINSTALLER}"
    !insertmacro ZORVAN_EACH_FOLDER RemoveFolderIn "$INSTDIR"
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
