// A fresh empty folder that is the current folder for as long as the object lives: the
// folder the test stood in comes back at the end, and the new one is removed.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <fstream>
#include <string>

class TCurrentFolder {
public:
    TCurrentFolder() : Previous(QDir::currentPath()) {
        IsEntered = Folder.isValid() && QDir::setCurrent(Folder.path());
    }
    ~TCurrentFolder() { QDir::setCurrent(Previous); }
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

    // Whether the folder was made and is the current folder.
    bool Entered() const { return IsEntered; }
    QString Path() const { return Folder.path(); }
    QString FilePath(const QString& Name) const { return QDir(Folder.path()).filePath(Name); }
    // Writes a file of the folder, byte for byte.
    void Write(const QString& Name, const std::string& Text) const {
        std::ofstream(FilePath(Name).toStdString(), std::ios::binary) << Text;
    }

private:
    QString Previous;
    QTemporaryDir Folder;
    bool IsEntered = false;
};
