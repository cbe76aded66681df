#pragma once
// The main window's outer size: its size with the frame around it, the size the settings
// file keeps. The frame is the one the window manager reports, or a nominal one until it
// does.

#include "launcher/core/window_size.h"

#include <QSize>

class QWidget;

// The frame assumed around the main window until the window manager reports its own: the
// layout rule's margins count a frame of this size, so the lists keep a few pixels of
// space to the window's edges on every desktop.
inline constexpr QSize kNominalFrame(16, 39);

class WindowFrame {
public:
    // Gives window the designed outer size and the smallest one it keeps (Qt raises any
    // smaller size to it).
    explicit WindowFrame(QWidget* window);

    QSize outerSize() const;

    // Resizes the window to an outer size, held within the screen; its position stays.
    void resizeOuter(QSize outer);

    // The outer size that a save keeps: the one last asked for through resizeOuter, while
    // the window has what it was given for it (held within the screen only for showing);
    // once the user or the window manager gave it another size, that one.
    QSize sizeToSave() const;

    // Once the window manager reports the frame it draws, the window keeps its outer size
    // with that frame, so a saved size comes back the same. A maximized or full-screen
    // window keeps the size the window manager gave it. Called on every move and resize.
    void followReportedFrame();

    // Puts the window in the middle of the primary screen.
    void centre();

private:
    QWidget* window_;
    QSize frame_ = kNominalFrame;
    QSize asked_;  // the outer size last asked for, at least the smallest one
    QSize given_;  // what the window was given for it
};

// The outer sizes of window_size.h as Qt sizes.
inline constexpr QSize kDesignedSize(kDesignedWindowSize.width, kDesignedWindowSize.height);
inline constexpr QSize kMinimumSize(kMinimumWindowSize.width, kMinimumWindowSize.height);
