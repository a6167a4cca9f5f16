// The "Examples" menu: one entry for each example scene, which opens it as Ctrl+O does.
#pragma once

class QAction;
class QMenu;
class QWidget;

namespace BallFiles {

// The menu, owned by Parent; its entries open the examples found when it is made. With no
// examples it holds one disabled entry that says so.
QMenu* ExamplesMenu(QWidget* Parent);
// The same menu as an entry of another menu.
QAction* ExamplesMenuEntry(QWidget* Parent);

}  // namespace BallFiles
