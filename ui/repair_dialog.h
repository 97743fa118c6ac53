// The main dialog: the file queue, the progress log and the buttons that
// drive them.
#pragma once

#include <vector>

#include "engine/walked_files.h"
#include "framework/framework.h"
#include "resource.h"

class CRepairDialog : public CDialog {
 public:
  explicit CRepairDialog(CWnd* pParent = nullptr);
  enum { IDD = IDD_MAIN_DIALOG };

  // The selection buffer the file dialog starts with, in characters.
  static constexpr int kSelectionBufferLength = 1024;
  // Posted to itself: queue the files named on the command line.
  static constexpr UINT WM_QUEUE_NAMED_FILES = WM_APP + 1;

  // Files (or folders) to queue once the disclaimer is confirmed: those
  // named on the command line.
  std::vector<CString> m_filesToQueue;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;  // "Go do it!": the repair batch

  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnSelectFiles();
  afx_msg void OnHomePageLink();
  afx_msg void OnVendorIcon();
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg LRESULT OnQueueNamedFiles(WPARAM wParam, LPARAM lParam);

  // Repairs one file and appends its report line to the progress log.
  void RepairFile(const CString& path);
  // Queues a file, or the AVI files in a folder and its subfolders.
  void AddToFileQueue(const CString& path);
  // Scrolls `list` as little as it takes to show `row` whole.
  static void ShowRow(CListBox& list, int row);

  DECLARE_MESSAGE_MAP()

  CListBox m_progressList;
  CListBox m_fileList;
  HICON m_hIcon;
  int m_newestReportRow = -1;         // during a batch, the row of the line added last
  vornak::WalkedFiles m_walkedFiles;  // the queued files that came through a folder's walk
};
