#include "ui/repair_dialog.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "build_settings.h"
#include "engine/file_repair.h"
#include "engine/named_files.h"
#include "engine/platform_file.h"
#include "engine/repair_batch.h"
#include "engine/report_line.h"
#include "ui/about_dialog.h"
#include "ui/busy_lists.h"
#include "ui/list_box_queue.h"

namespace {

constexpr char kDisclaimer[] =
    "This software fixes the incorrect labelling on Pinnacle DV AVI files as made\n"
    "by the Pinnacle DV500 Video editing board. It changes the labelling from\n"
    "'DVSD' to 'dvsd' which makes the files readable by a lot more software.\n"
    "\n"
    "NOTE: This program is provided in AS-IS condition and can not be guaranteed to\n"
    "work. You use it on your own risk and I will not be held responsible for any loss\n"
    "of Video data. This software modifies the files inline, and it is up to you, the user,\n"
    "to make any backups. That said, this program has never failed me yet!\n"
    "\n"
    "- " VORNAK_AUTHOR " (" VORNAK_HOME_PAGE_HOST ")";

constexpr char kHomePageUrl[] = "http://" VORNAK_HOME_PAGE_HOST "/?From=Ostrel";
constexpr char kVendorUrl[] = "http://" VORNAK_VENDOR_HOST;

}  // namespace

BEGIN_MESSAGE_MAP(CRepairDialog, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_BN_CLICKED(IDC_SELECT_FILES, OnSelectFiles)
  ON_BN_CLICKED(IDC_HOME_PAGE_LINK, OnHomePageLink)
  ON_STN_CLICKED(IDC_VENDOR_ICON, OnVendorIcon)
  ON_WM_DROPFILES()
  ON_MESSAGE(WM_QUEUE_NAMED_FILES, OnQueueNamedFiles)
END_MESSAGE_MAP()

CRepairDialog::CRepairDialog(CWnd* pParent) : CDialog(IDD, pParent) {
  m_hIcon = AfxGetApp()->LoadIcon(IDI_PROGRAM_ICON);
}

void CRepairDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRESS_LIST, m_progressList);
  DDX_Control(pDX, IDC_FILE_LIST, m_fileList);
}

BOOL CRepairDialog::OnInitDialog() {
  CDialog::OnInitDialog();

  // The window is not shown yet: the disclaimer comes first.
  MessageBox(kDisclaimer, AfxGetApp()->m_pszAppName, MB_OK);

  CMenu* pSysMenu = GetSystemMenu(FALSE);
  if (pSysMenu != nullptr) {
    CString strAboutMenu;
    strAboutMenu.LoadString(IDS_ABOUT_MENU_ITEM);
    if (!strAboutMenu.IsEmpty()) {
      pSysMenu->AppendMenu(MF_SEPARATOR);
      pSysMenu->AppendMenu(MF_STRING, IDM_ABOUT, strAboutMenu);
    }
  }

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  // The icon is a link with no text; screen readers announce where it leads.
  SetDlgItemAccessibleName(IDC_VENDOR_ICON, VORNAK_VENDOR_HOST);

  // Files from the file manager: named on the command line, or dropped.
  // Named ones are queued once the window shows, since a big folder takes
  // a while to walk and the window is painted meanwhile.
  if (!m_filesToQueue.empty()) PostMessage(WM_QUEUE_NAMED_FILES);
  DragAcceptFiles(TRUE);
  return TRUE;
}

LRESULT CRepairDialog::OnQueueNamedFiles(WPARAM, LPARAM) {
  for (const CString& path : m_filesToQueue) AddToFileQueue(path);
  return 0;
}

void CRepairDialog::OnSysCommand(UINT nID, LPARAM lParam) {
  if ((nID & 0xFFF0) == IDM_ABOUT) {
    CAboutDialog dlgAbout;
    dlgAbout.DoModal();
  } else {
    CDialog::OnSysCommand(nID, lParam);
  }
}

// Only a minimised window paints its own icon; the rest is the default.
void CRepairDialog::OnPaint() {
  if (IsIconic()) {
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(&rect);
    const int x = static_cast<int>(rect.right - rect.left - cxIcon + 1) / 2;
    const int y = static_cast<int>(rect.bottom - rect.top - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
  } else {
    CDialog::OnPaint();
  }
}

HCURSOR CRepairDialog::OnQueryDragIcon() { return m_hIcon; }

void CRepairDialog::OnSelectFiles() {
  CFileDialog dlg(TRUE, ".avi", nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT,
                  "AVI files|*.AVI||", this);
  CString selection;
  dlg.m_ofn.lpstrFile = selection.GetBuffer(kSelectionBufferLength);
  dlg.m_ofn.nMaxFile = kSelectionBufferLength;

  if (dlg.DoModal() == IDOK) {
    for (POSITION pos = dlg.GetStartPosition(); pos != nullptr;) {
      m_fileList.AddString(dlg.GetNextPathName(pos));
    }
  }
  selection.ReleaseBuffer(0);
}

void CRepairDialog::OnHomePageLink() {
  ShellExecute(nullptr, "open", kHomePageUrl, nullptr, nullptr, SW_SHOW);
}

void CRepairDialog::OnVendorIcon() {
  ShellExecute(nullptr, "open", kVendorUrl, nullptr, nullptr, SW_SHOW);
}

void CRepairDialog::OnDropFiles(HDROP hDropInfo) {
  const UINT nFiles = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < nFiles; ++i) {
    const UINT nLength = DragQueryFile(hDropInfo, i, nullptr, 0);
    CString path;
    DragQueryFile(hDropInfo, i, path.GetBuffer(static_cast<int>(nLength)), nLength + 1);
    path.ReleaseBuffer(static_cast<int>(nLength));
    AddToFileQueue(path);
  }
  DragFinish(hDropInfo);
}

void CRepairDialog::AddToFileQueue(const CString& named) {
  // The queue holds full paths, as the file dialog gives them. A folder
  // adds the same files that "vornak-repair -r" would repair; one that
  // cannot be read adds what could be listed, quietly.
  const std::string path = vornak::AbsolutePath(named.str());
  std::optional<BusyLists> busy;
  vornak::NamedFilesVisitor queue;
  queue.folder = [&] { busy.emplace(std::initializer_list<CListBox*>{&m_fileList}); };
  queue.file = [&](const vornak::NamedFile& file) {
    if (file.root == nullptr) {
      m_walkedFiles.Forget(file.path);
    } else {
      m_walkedFiles.Remember(file.path, *file.root, path, file.relative);
    }
    m_fileList.AddString(file.path.c_str());
    if (busy) busy->Step();
  };
  vornak::VisitNamedFiles(path, true, queue);
}

void CRepairDialog::OnOK() {
  // The report keeps its sorted order; each time it is painted, the line
  // added last is brought into view, so it shows where the batch is.
  m_newestReportRow = -1;
  BusyLists busy{{&m_fileList, &m_progressList}, [this] {
                   if (m_newestReportRow >= 0) ShowRow(m_progressList, m_newestReportRow);
                 }};
  ListBoxQueue queue(m_fileList);
  vornak::RunRepairBatch(queue, [&](const std::string& path) {
    RepairFile(CString(path));
    busy.Step();
  });
  m_walkedFiles.Clear();
}

void CRepairDialog::RepairFile(const CString& path) {
  const vornak::RepairOutcome outcome =
      vornak::RepairOpenedFile(m_walkedFiles.Open(path.str()), {.progress = stdout});
  if (const auto line = vornak::ReportLine(outcome, path.str())) {
    m_newestReportRow = m_progressList.AddString(line->c_str());
  }
}

void CRepairDialog::ShowRow(CListBox& list, int row) {
  RECT client;
  list.GetClientRect(&client);
  const int height = list.GetItemHeight(row);
  const int shown =
      height > 0 ? std::max(1, static_cast<int>(client.bottom - client.top) / height) : 1;
  const int top = list.GetTopIndex();
  if (row < top) {
    list.SetTopIndex(row);
  } else if (row >= top + shown) {
    list.SetTopIndex(row - shown + 1);
  }
}
