/*
 * Gives store tests a temporary directory owned by each object. path and dir name places in it,
 * and copyFixture copies a file from the test data directory over any earlier copy and makes it
 * owner read-write. write puts given bytes into a named file, and read returns a file's bytes, or
 * nothing when the file cannot be opened. The directory and everything in it go when the object is
 * destroyed.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A scratch directory for tests that write tables, with fixtures copied in.
class StoreTestDir
{
public:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString dir() const { return m_dir.path(); }

    QString copyFixture(const QString &name) const
    {
        const QString target = path(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QStringLiteral(QC_TEST_DATA_DIR "/") + name, target)) << name.toStdString();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    QString write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    }

    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
