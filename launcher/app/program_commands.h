#pragma once
// The entries of the roller menu's program group and what they run.

class MainWindow;

// Adds the program group's entries to the roller menu and runs their commands on a click.
// The program group is group 1 once the category group stands in front of it.
void AddProgramEntries(MainWindow& window);
