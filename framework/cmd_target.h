// Message maps: each class lists the messages and notifications it handles
// in a static table; a message not in a class's table goes on to its base
// class's table, and then to the default processing.
#pragma once

#include "framework/win_defs.h"

class CCmdTarget;

struct AFX_MSGMAP_ENTRY {
  UINT message;  // WM_...
  UINT code;     // notification code, for WM_COMMAND
  UINT id;       // control or command id, for WM_COMMAND
  LRESULT (*handler)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*base)();
  const AFX_MSGMAP_ENTRY* entries;
};

class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;

  // Runs the command handler for `id` and `code`, if any class in the chain
  // has one.
  virtual BOOL OnCmdMsg(UINT id, UINT code);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // The first entry for `message` (and, for WM_COMMAND, `code` and `id`).
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
};

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass = theClass;                                                     \
    using TheBaseClass = baseClass;                                                 \
    static_assert(sizeof(ThisClass) > 0);                                           \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                    \
  { 0, 0, 0, nullptr }                                                       \
  }                                                                          \
  ;                                                                          \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                               \
  }

#define AFX_COMMAND_ENTRY(code, id, memberFxn)                                  \
  {WM_COMMAND, code, static_cast<UINT>(id), [](CCmdTarget* t, WPARAM, LPARAM) { \
     static_cast<ThisClass*>(t)->memberFxn();                                   \
     return LRESULT{0};                                                         \
   }},

#define ON_COMMAND(id, memberFxn) AFX_COMMAND_ENTRY(BN_CLICKED, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) AFX_COMMAND_ENTRY(BN_CLICKED, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) AFX_COMMAND_ENTRY(STN_CLICKED, id, memberFxn)

// A message of the program's own (WM_APP and up): LRESULT memberFxn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                              \
  {message, 0, 0, [](CCmdTarget* t, WPARAM wParam, LPARAM lParam) { \
     return static_cast<ThisClass*>(t)->memberFxn(wParam, lParam);  \
   }},

#define ON_WM_SYSCOMMAND()                                                        \
  {WM_SYSCOMMAND, 0, 0, [](CCmdTarget* t, WPARAM wParam, LPARAM lParam) {         \
     static_cast<ThisClass*>(t)->OnSysCommand(static_cast<UINT>(wParam), lParam); \
     return LRESULT{0};                                                           \
   }},

#define ON_WM_PAINT()                                  \
  {WM_PAINT, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) { \
     static_cast<ThisClass*>(t)->OnPaint();            \
     return LRESULT{0};                                \
   }},

#define ON_WM_QUERYDRAGICON()                                                         \
  {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) {                        \
     return reinterpret_cast<LRESULT>(static_cast<ThisClass*>(t)->OnQueryDragIcon()); \
   }},

#define ON_WM_DROPFILES()                                                      \
  {WM_DROPFILES, 0, 0, [](CCmdTarget* t, WPARAM wParam, LPARAM) {              \
     static_cast<ThisClass*>(t)->OnDropFiles(reinterpret_cast<HDROP>(wParam)); \
     return LRESULT{0};                                                        \
   }},
