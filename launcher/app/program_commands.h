#pragma once
// The entries of the roller menu's program group and what they run.

class MainWindow;
class QMenu;

inline constexpr int kBackupMode = 1;
inline constexpr int kRestoreMode = 2;

// Saves, then copies the data files into "backup" (mode 1) or back from it (mode 2, which
// then ends the launcher and starts it again on the restored files). Other modes do
// nothing. A copy that fails is reported; a failed restore changes nothing and stays.
void BackupOrRestore(MainWindow& window, int mode);

// The data-management menu "数据管理菜单": "&1.备份", "&2.恢复", "&3.取消".
QMenu* MakeDataMenu(MainWindow& window);

// Adds the program group's entries to the roller menu and runs their commands on a click.
// The program group is group 1 once the category group stands in front of it.
void AddProgramEntries(MainWindow& window);
