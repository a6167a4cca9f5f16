// The control window's typeface: Tahoma, from the system or from the copy that ships
// with Wine's fonts, else the system's sans-serif face.
#pragma once

#include <QFont>

// Tahoma whose characters are PixelSize pixels high.
QFont TahomaFont(int PixelSize);

// Tahoma whose character cell (ascent plus descent) is CellHeight pixels high.
QFont TahomaFontOfCellHeight(int CellHeight);
