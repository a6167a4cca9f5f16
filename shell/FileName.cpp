/*
 * Carries file names between raw bytes and QString, and finds the real name behind a path that a
 * dialog shows with replacement characters. FileNameText walks the bytes with ValidSequenceLength,
 * decoding the valid runs and escaping the other bytes one at a time; FileNameBytes turns such
 * text into bytes for the system calls here. LocalFileOfUrl feeds a URL's decoded bytes through
 * FileNameText, while FileOnDisk rebuilds a path part by part from folder listings. No state is
 * kept between calls.
 */
#include "FileName.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QStringList>

#include <memory>
#include <optional>

namespace Shell {

namespace {

constexpr char16_t EscapeBase = 0xDC00;  // a byte B of 0x80 or more is EscapeBase + B

// The length of the valid UTF-8 sequence at the start of Bytes; 0 when it is not one.
std::size_t ValidSequenceLength(std::string_view Bytes) {
    // Bytes must not be empty; FileNameText calls this only while bytes remain.
    const auto Lead = static_cast<unsigned char>(Bytes[0]);
    if (Lead < 0x80) {
        return 1;
    }
    std::size_t Length = 0;
    char32_t Code = 0;
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only codes past
    // U+10FFFF, so both fall through to 0.
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Length = 2;
        Code = Lead & 0x1F;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Length = 3;
        Code = Lead & 0x0F;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Length = 4;
        Code = Lead & 0x07;
    } else {
        return 0;
    }
    if (Bytes.size() < Length) {
        return 0;
    }
    for (std::size_t Index = 1; Index < Length; ++Index) {
        const auto Next = static_cast<unsigned char>(Bytes[Index]);
        if ((Next & 0xC0) != 0x80) {
            return 0;
        }
        Code = (Code << 6) | (Next & 0x3F);
    }
    // Indexed by Length, this refuses overlong forms: E0 80 80 gives code 0, below 0x800.
    // Surrogates are refused too, so ED B2 80 becomes three escaped bytes, not U+DC80, which would
    // read back as the single byte 0x80.
    const char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool Surrogate = Code >= 0xD800 && Code <= 0xDFFF;
    return Code >= Least[Length] && Code <= 0x10FFFF && !Surrogate ? Length : 0;
}

bool IsEscapedByte(QChar Character) {
    return Character.unicode() >= EscapeBase + 0x80 && Character.unicode() <= EscapeBase + 0xFF;
}

bool Exists(const QString& Path) {
    struct stat Status;
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return lstat(FileNameBytes(Path).c_str(), &Status) == 0;
}

// The one name in Folder that a dialog shows as Shown; none when there is not exactly one.
std::optional<QString> NameShownAs(const QString& Folder, const QString& Shown) {
    // FileOnDisk passes an empty Folder for the root, because "/name" splits into "" and "name".
    const std::string FolderBytes = FileNameBytes(Folder.isEmpty() ? QStringLiteral("/") : Folder);
    const std::unique_ptr<DIR, int (*)(DIR*)> Listing(opendir(FolderBytes.c_str()), closedir);
    if (!Listing) {
        return std::nullopt;
    }
    std::optional<QString> Found;
    while (const dirent* Entry = readdir(Listing.get())) {
        if (QString::fromUtf8(Entry->d_name) != Shown) {
            continue;
        }
        // Two names can look the same once their bad bytes are replaced, so a second match ends
        // the search without a guess.
        if (Found) {
            return std::nullopt;
        }
        Found = FileNameText(Entry->d_name);
    }
    return Found;
}

}  // namespace

QString FileNameText(std::string_view Bytes) {
    QString Name;
    Name.reserve(static_cast<qsizetype>(Bytes.size()));
    while (!Bytes.empty()) {
        std::size_t Valid = 0;
        // The whole valid run is decoded in one call, then one bad byte is escaped: 61 FF 62 gives
        // "a", U+DCFF, "b".
        while (Valid < Bytes.size()) {
            const std::size_t Length = ValidSequenceLength(Bytes.substr(Valid));
            if (Length == 0) {
                break;
            }
            Valid += Length;
        }
        Name += QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Valid));
        Bytes.remove_prefix(Valid);
        if (!Bytes.empty()) {
            Name += QChar(static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(Bytes[0])));
            Bytes.remove_prefix(1);
        }
    }
    return Name;
}

std::string FileNameBytes(const QString& Name) {
    std::string Bytes;
    qsizetype Start = 0;
    // The extra round at Name.size() writes the text after the last escaped byte.
    for (qsizetype Index = 0; Index <= Name.size(); ++Index) {
        if (Index < Name.size() && !IsEscapedByte(Name.at(Index))) {
            continue;
        }
        Bytes += Name.sliced(Start, Index - Start).toStdString();
        if (Index < Name.size()) {
            Bytes += static_cast<char>(Name.at(Index).unicode() - EscapeBase);
        }
        Start = Index + 1;
    }
    return Bytes;
}

QString LocalFileOfUrl(const QUrl& Url) {
    if (!Url.isLocalFile()) {
        return {};
    }
    // Percent escapes are undone on bytes, before any UTF-8 decoding: %FF becomes the byte 0xFF
    // and then U+DCFF.
    const QByteArray Encoded = Url.path(QUrl::FullyEncoded).toLatin1();
    return FileNameText(QByteArray::fromPercentEncoding(Encoded).toStdString());
}

QString FileOnDisk(const QString& ChosenPath) {
    if (!ChosenPath.contains(QChar::ReplacementCharacter) || Exists(ChosenPath)) {
        return ChosenPath;
    }
    const QStringList Parts = ChosenPath.split(QLatin1Char('/'));
    QString Path = Parts.constFirst();
    for (qsizetype Index = 1; Index < Parts.size(); ++Index) {
        QString Part = Parts.at(Index);
        if (Part.contains(QChar::ReplacementCharacter)) {
            // Path already holds the names found for the earlier parts, so the folder listed is
            // the real one.
            const std::optional<QString> Name = NameShownAs(Path, Part);
            if (!Name) {
                return ChosenPath;
            }
            Part = *Name;
        }
        Path += QLatin1Char('/') + Part;
    }
    return Path;
}

}  // namespace Shell
