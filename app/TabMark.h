// The check mark on the tab of a style that is on, seen from any tab. The mark
// is the tab's icon, and every tab holds an icon of the same size from the
// start (a blank one while its style is off), so that marking a tab never
// moves the tabs to its right nor widens the bar.
#pragma once

class QTabWidget;

// Gives every tab its blank mark; call once all tabs are added.
void ReserveTabMarks(QTabWidget& Tabs);
// Shows or hides the mark of the tab at Index; its tooltip says the same.
void MarkTab(QTabWidget& Tabs, int Index, bool On);
