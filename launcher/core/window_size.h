#pragma once
// The main window's outer sizes, frame included: the size it is designed for (what a new
// settings file holds and the settings window's "默认" button puts back) and the smallest
// one it keeps (what the settings window accepts).

struct WindowSize {
    int width = 0;
    int height = 0;
};

inline constexpr WindowSize kDesignedWindowSize{600, 340};
inline constexpr WindowSize kMinimumWindowSize{480, 272};
