; The Windows installer (makensis, Debian package nsis), made by scripts/package-windows
; from the install tree of the windows preset. Defines: VERSION, STAGE (the install tree),
; OUTFILE.
; A 64-bit installer: the programs are 64-bit, and so are its registry view and folders.
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"

Name "Orvalin ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Orvalin"
InstallDirRegKey HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvalin" "InstallLocation"
; Program Files and the Start menu of every user need an administrator; the settings are
; each user's own (HKEY_CURRENT_USER), and are left alone by the uninstaller.
RequestExecutionLevel admin
!define MUI_ICON "${STAGE}\orvalin.ico"
!define MUI_UNICON "${STAGE}\orvalin.ico"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\copyright.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvalin"

Section "Orvalin"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}\orvalin.exe"
  File "${STAGE}\orvalin-moon.exe"
  File "${STAGE}\orvalin-sntp.exe"
  File "${STAGE}\orvalin.ico"
  File "${STAGE}\copyright.txt"
  File "${STAGE}\erfa-licence.txt"
  SetOutPath "$INSTDIR\manual"
  File "${STAGE}\manual\*.*"

  ; Started in the program's folder, Orvalin works in the user's Documents\Orvalin.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Orvalin"
  CreateShortcut "$SMPROGRAMS\Orvalin\Orvalin.lnk" "$INSTDIR\orvalin.exe" "" "$INSTDIR\orvalin.ico"
  CreateShortcut "$SMPROGRAMS\Orvalin\Orvalin manual.lnk" "$INSTDIR\manual\orvalin.html"
  CreateShortcut "$SMPROGRAMS\Orvalin\Uninstall Orvalin.lnk" "$INSTDIR\uninstall.exe"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Orvalin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Orvalin maintainers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvalin.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Orvalin\Orvalin.lnk"
  Delete "$SMPROGRAMS\Orvalin\Orvalin manual.lnk"
  Delete "$SMPROGRAMS\Orvalin\Uninstall Orvalin.lnk"
  RMDir "$SMPROGRAMS\Orvalin"
  Delete "$INSTDIR\orvalin.exe"
  Delete "$INSTDIR\orvalin-moon.exe"
  Delete "$INSTDIR\orvalin-sntp.exe"
  Delete "$INSTDIR\orvalin.ico"
  Delete "$INSTDIR\copyright.txt"
  Delete "$INSTDIR\erfa-licence.txt"
  RMDir /r "$INSTDIR\manual"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
