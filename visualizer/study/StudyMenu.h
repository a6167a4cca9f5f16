// The study tools in a menu: each entry does what its key does and shows the key.
#pragma once

class QMenu;

namespace Study {

class TStudyTools;

// Adds "Pause", "Step one frame", "Back one frame", "First recorded frame", "Read-out",
// "Velocity arrows" and "Trails" to Menu; the check marks follow the tools' state, and the
// steps are offered only while paused, each time the menu opens.
void AddStudyEntries(QMenu* Menu, TStudyTools* Tools);

}  // namespace Study
