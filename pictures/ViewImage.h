// Save image (F12): the visualizer's view as a PNG file at its size, without the read-out
// and the notices drawn over it.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QStandardPaths>
#include <QString>

#include <initializer_list>

class QAction;
class QWidget;
class TForm1;

namespace Pictures {

// The caption of the file dialog.
QString SaveImageCaption();

// "ballbox-2026-12-21-213005.<Extension>" in the user's folder of Location (the home
// folder when there is none).
QString DefaultPathIn(QStandardPaths::StandardLocation Location, const QString& Extension,
                      const QDateTime& Time);

// "ballbox-2026-12-21-213005.png" in the user's Pictures folder (the home folder when
// there is none).
QString DefaultImagePath(const QDateTime& Time);

// The last frame of the view as its GL image shows it.
QImage ViewImage(TForm1* View);

// Writes Image as a PNG file at Path; the file appears only once it is complete. A
// failure goes to the error box with the path, and an old file stays as it was.
void SaveImage(const QImage& Image, const QString& Path);

// Asks for a file and saves the view's image into it; nothing when cancelled.
void SaveImageAs(TForm1* View, QWidget* Parent);

// F12 in each of Windows saves the view's image.
void InstallImageKey(TForm1* View, std::initializer_list<QWidget*> Windows);

// "Save image…" with its key, for a menu; owned by the view.
QAction* ImageMenuEntry(TForm1* View);

}  // namespace Pictures
