#pragma once
// What the benchmarks of the whole launcher share: a process set up as the launcher runs,
// on Qt's offscreen platform, and the real files that their items point at (text files,
// documents, executable scripts, folders and icon files, in turn, so that the icons come
// from the icon theme by type and from the files themselves).

#include "launcher/core/store.h"

class MainWindow;
struct LauncherModel;

#include <QByteArray>
#include <QString>

#include <memory>

// Writes the bytes as the file at path (nothing when it cannot be opened).
void WriteBenchFile(const QString& path, const QByteArray& bytes);

// Writes real file number n under folder (its kind follows from n) and gives the item that
// points at it, without a name.
LaunchItem RealFileItem(const QString& folder, int n);

// Before the QApplication: Qt's offscreen platform, and a runtime folder (for the
// single-instance lock) of the process's own under folder.
void PrepareLauncherProcess(const QString& folder);

// Writes the store's files (the settings file aside) into folder/program/data.
void WriteProgramFolder(const QString& folder, Store store);

// The launcher's main window on model and folder/program/, the designed pauses answered at
// once (the tick count stays real), shown and with its store loaded by its first activation.
std::unique_ptr<MainWindow> ShowLoadedLauncher(LauncherModel& model, const QString& folder);
