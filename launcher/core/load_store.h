#pragma once

class MainWindow;

// Reads the categories and items under "data" into the store and the lists of the main
// window. Runs once, at the main window's first activation.
void LoadStore(MainWindow& window);
