// The framework's classes, for the program's dialogs.
#pragma once

#include "framework/cmd_target.h"
#include "framework/cstring.h"
#include "framework/dialog.h"
#include "framework/file_dialog.h"
#include "framework/list_box.h"
#include "framework/menu.h"
#include "framework/paint_dc.h"
#include "framework/shell_verb.h"
#include "framework/wait_cursor.h"
#include "framework/win_app.h"
#include "framework/win_defs.h"
#include "framework/wnd.h"
