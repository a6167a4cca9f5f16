/*
 * Builds the control window's fonts by pixel size or by cell height, registering Wine's copies of
 * Tahoma on first use when the system has none.
 */
#include "ControlFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

#include <cmath>

namespace {

const QString Tahoma = QStringLiteral("Tahoma");

void MakeTahomaAvailable() {
    static const bool Done = [] {
        if (!QFontDatabase::hasFamily(Tahoma)) {
            for (const char* File :
                 {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
                QFontDatabase::addApplicationFont(QString::fromLatin1(File));
            }
        }
        return true;
    }();
    (void)Done;
}

}  // namespace

QFont TahomaFont(int PixelSize) {
    MakeTahomaAvailable();
    QFont Font;
    Font.setFamilies({Tahoma, QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(PixelSize);
    return Font;
}

QFont TahomaFontOfCellHeight(int CellHeight) {
    // The cell of a face is a fixed multiple of its character height.
    const QFontMetricsF Metrics(TahomaFont(100));
    const double CellPerPixel = (Metrics.ascent() + Metrics.descent()) / 100.0;
    // If the cell measured 120 pixels, the ratio would be 1.2 and a CellHeight of 12 would give
    // 10. The lower bound of 1 keeps a height of 0 from reaching setPixelSize, which needs a
    // positive size.
    return TahomaFont(std::max(1, static_cast<int>(std::lround(CellHeight / CellPerPixel))));
}
