// Resource identifiers of Vornak, shared by the resource script and the code.
#ifndef VORNAK_RES_RESOURCE_H
#define VORNAK_RES_RESOURCE_H

// The numbers stand in a column, as resource editors write them.
// clang-format off

#define IDD_ABOUT_DIALOG     100
#define IDS_ABOUT_MENU_ITEM  101
#define IDD_MAIN_DIALOG      102
#define IDI_PROGRAM_ICON     128

#define IDC_FILE_LIST        1000
#define IDC_HOME_PAGE_LINK   1002
#define IDC_SELECT_FILES     1003
#define IDC_PROGRESS_LIST    1004
#define IDC_VENDOR_ICON      1005

// System-menu commands must keep the low four bits clear.
#define IDM_ABOUT            0x0010

#ifndef IDC_STATIC
#define IDC_STATIC           (-1)
#endif

// clang-format on

#endif  // VORNAK_RES_RESOURCE_H
