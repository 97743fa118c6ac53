# The Windows installer, vornak-VERSION-windows-ARCH.msi beside the zip in
# the build folder, made in the normal build by wixl (Debian's msitools)
# from packaging/vornak.wxs.in.
find_program(VORNAK_WIXL wixl DOC "MSI compiler (Debian: wixl)")
if(NOT VORNAK_WIXL)
  message(STATUS "wixl not found: no Windows installer")
  return()
endif()

# One upgrade code for every version of a build for one processor, so a
# newer one replaces an older one; the components differ by processor too.
# One file per component, as Windows Installer's component rules want: each
# file is then installed, repaired and removed on its own.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(VORNAK_MSI_ARCH x64)
  set(VORNAK_MSI_WIN64 yes)
  set(VORNAK_MSI_PROGRAM_FILES ProgramFiles64Folder)
  set(VORNAK_MSI_UPGRADE_CODE 4C0B6F5E-2E0C-4F51-9D5A-6D2A5B6A9C11)
  set(VORNAK_MSI_GUI_GUID 5971EFEF-7723-4033-9695-B512A7D99CCA)
  set(VORNAK_MSI_CLI_GUID F2A05DCD-42CD-4492-ADA1-D458668F99C8)
  set(VORNAK_MSI_README_GUID 891B9648-585C-4A32-8955-C1FAEB6073E6)
  set(VORNAK_MSI_LICENSE_GUID 5C9C08E0-328D-4156-8DCE-C22E503B43FC)
  set(VORNAK_MSI_MENU_GUID 5A2B7C1D-3E4F-4A6B-8C9D-0E1F2A3B4C51)
  set(VORNAK_MSI_VERB_GUID 8E2A4C6B-1D3F-4B5A-9C7E-0F1A2B3C4D95)
else()
  set(VORNAK_MSI_ARCH x86)
  set(VORNAK_MSI_WIN64 no)
  set(VORNAK_MSI_PROGRAM_FILES ProgramFilesFolder)
  set(VORNAK_MSI_UPGRADE_CODE 7D3E1A2B-9C8D-4E6F-A1B2-C3D4E5F60718)
  set(VORNAK_MSI_GUI_GUID C1B8141B-188B-4237-97D5-F4EA44A946CB)
  set(VORNAK_MSI_CLI_GUID 2AE69721-1706-4D1C-A1D0-C0972F402A3E)
  set(VORNAK_MSI_README_GUID 16E0502D-43B0-4F6C-B0DE-FE38B4D124C9)
  set(VORNAK_MSI_LICENSE_GUID CAB24793-D1C8-417C-A07D-3097EBBF79FB)
  set(VORNAK_MSI_MENU_GUID 2C3D4E5F-6071-4829-AB1C-2D3E4F5A6B73)
  set(VORNAK_MSI_VERB_GUID 4E5F6071-8293-4A4B-8D3E-4F5A6B7C8DA6)
endif()
# The verb's keys, for AVI files (beside the user's own player) and folders.
set(VORNAK_MSI_AVI_VERB "SystemFileAssociations\\.avi\\shell\\Vornak.Repair")
set(VORNAK_MSI_FOLDER_VERB "Directory\\shell\\Vornak.Repair")
# wixl takes the files the script names relative to the build folder only.
set(VORNAK_MSI_ICON vornak.ico)
configure_file(res/vornak.ico ${PROJECT_BINARY_DIR}/vornak.ico COPYONLY)
configure_file(packaging/vornak.wxs.in ${PROJECT_BINARY_DIR}/vornak.wxs @ONLY)

set(VORNAK_MSI ${PROJECT_BINARY_DIR}/vornak-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR}.msi)
add_custom_command(
  OUTPUT ${VORNAK_MSI}
  COMMAND ${VORNAK_WIXL} -a ${VORNAK_MSI_ARCH} -o ${VORNAK_MSI} ${PROJECT_BINARY_DIR}/vornak.wxs
  DEPENDS ${PROJECT_BINARY_DIR}/vornak.wxs vornak vornak-repair ${PROJECT_BINARY_DIR}/README.txt
          ${PROJECT_BINARY_DIR}/LICENSE.txt ${PROJECT_BINARY_DIR}/vornak.ico
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Making the Windows installer"
  VERBATIM)
add_custom_target(vornak_installer ALL DEPENDS ${VORNAK_MSI})
