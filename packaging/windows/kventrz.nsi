; kVenTRZ's Windows installer: per machine into Program Files, with a Start menu shortcut and an
; entry in Apps and Features; silent with /S (install and uninstall alike).
;
; scripts/build-windows.sh builds it with makensis, defining:
;   VERSION       the program's version, 2025.04.17
;   VERSION_QUAD  the same as Windows' four numbers, 2025.4.17.0
;   FILES_NSH     the KV_INSTALL_FILES and KV_UNINSTALL_FILES macros: the File and Delete
;                 lines of every file of the deployed folder
;   OUTFILE       the installer to write
;
; The settings file kVenTRZ.ini is the administrator's: the installer never writes it (it
; installs kVenTRZ.ini.example to copy it from), and neither an upgrade nor the uninstaller
; deletes it. The remembered-login file, QelMarvo.json in each user's roaming application data,
; belongs to that user and is never touched either.

Unicode true
; A 64-bit installer: the program is 64-bit, and the default 32-bit stub would not run under a
; wine without 32-bit support.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true
ManifestSupportedOS all

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "${FILES_NSH}"

!define PRODUCT "kVenTRZ"
!define PUBLISHER "kVenTRZ"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kVenTRZ"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\kVenTRZ"
; An upgrade goes where the installed copy is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) 2025 the kVenTRZ developers"

!define MUI_ICON "kVenTRZ.ico"
!define MUI_UNICON "kVenTRZ.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(FinishText)"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The installer speaks the language of the user's Windows when it is Romanian, else English.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Romanian"

LangString FinishText ${LANG_ENGLISH} "kVenTRZ is installed in $INSTDIR.$\r$\n$\r$\nBefore the first sign-in, an administrator writes the settings file kVenTRZ.ini in that folder, from kVenTRZ.ini.example beside it."
LangString FinishText ${LANG_ROMANIAN} "kVenTRZ este instalat in $INSTDIR.$\r$\n$\r$\nInainte de prima autentificare, un administrator scrie fisierul de setari kVenTRZ.ini in acest dosar, pornind de la kVenTRZ.ini.example de langa el."
LangString IniKept ${LANG_ENGLISH} "$INSTDIR\kVenTRZ.ini was left in place: it is the administrator's and holds the password of the technical database account. Delete it if this computer no longer needs it."
LangString IniKept ${LANG_ROMANIAN} "$INSTDIR\kVenTRZ.ini a fost pastrat: este al administratorului si contine parola contului tehnic al bazei de date. Stergeti-l daca acest calculator nu mai are nevoie de el."

Function .onInit
  SetRegView 64
  ; The Start menu shortcut is for every user of the machine.
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "kVenTRZ" SecProgram
  SectionIn RO

  ; An installed copy removes its own files first, so that an upgrade leaves none of an older
  ; version's files behind (the settings file stays: the uninstaller keeps it). With _?= the
  ; uninstaller runs in place and ExecWait waits for it.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    DetailPrint "Removing the installed copy's files"
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  ${EndIf}

  !insertmacro KV_INSTALL_FILES
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\kVenTRZ.lnk" "$INSTDIR\kVenTRZ.exe" "" "$INSTDIR\kVenTRZ.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kVenTRZ.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  ; Only the files this version installed: the folder may hold the administrator's kVenTRZ.ini,
  ; which stays (it was written by hand and would be needed again by a reinstall). It holds the
  ; technical account's password, so the uninstaller says it is left behind.
  !insertmacro KV_UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  ; Removed only when empty, that is, without a kVenTRZ.ini or anything else somebody put there.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\kVenTRZ.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ${If} ${FileExists} "$INSTDIR\kVenTRZ.ini"
    DetailPrint "$(IniKept)"
    ; The upgrade's own run of the uninstaller (_?= given, silent) says nothing, like any
    ; silent run; an administrator removing the program by hand reads it.
    MessageBox MB_OK|MB_ICONINFORMATION "$(IniKept)" /SD IDOK
  ${EndIf}
SectionEnd
