// File names as the system has them: bytes, which need not be valid UTF-8. A name is held
// in a QString with each byte that is not part of a valid UTF-8 sequence kept as the lone
// surrogate U+DC80 + (byte - 0x80), so that every name reaches the file system again as
// the very bytes it came from. Valid names look exactly as Qt shows them.
#pragma once

#include <QString>
#include <QUrl>

#include <string>
#include <string_view>

namespace Shell {

// The name of the bytes, losing none of them.
QString FileNameText(std::string_view Bytes);

// The bytes of a name: the reverse of FileNameText; any other text as UTF-8.
std::string FileNameBytes(const QString& Name);

// The local file of a file: URL, from its percent-encoded bytes; empty for any other URL.
QString LocalFileOfUrl(const QUrl& Url);

// A path chosen in a file dialog, which shows each byte that is not valid UTF-8 as
// U+FFFD: where the path does not exist as given, each part that holds U+FFFD is matched
// against the names in its folder and stands for the one name that shows the same.
// Anything else is returned as given.
QString FileOnDisk(const QString& ChosenPath);

}  // namespace Shell
