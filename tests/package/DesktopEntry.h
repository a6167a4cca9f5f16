// Reads the keys of the [Desktop Entry] group of a desktop entry file.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// Collects the key and value pairs of the main group alone, skipping blank lines, comments and
// other groups; a repeated key keeps its last value.
inline QMap<QString, QString> DesktopEntryKeys(const QByteArray& Text) {
    QMap<QString, QString> Keys;
    bool InMainGroup = false;
    for (const QByteArray& RawLine : Text.split('\n')) {
        const QString Line = QString::fromUtf8(RawLine).trimmed();
        if (Line.isEmpty() || Line.startsWith('#'))
            continue;
        if (Line.startsWith('[')) {
            InMainGroup = Line == "[Desktop Entry]";
            continue;
        }
        const qsizetype Equals = Line.indexOf('=');
        // Splits at the first equals sign, so a value may contain more; lines without one, or
        // without a key, are dropped.
        if (InMainGroup && Equals > 0)
            Keys.insert(Line.left(Equals).trimmed(), Line.mid(Equals + 1).trimmed());
    }
    return Keys;
}
