/*
 * Gives each test its own temporary program directory and helpers to place, overwrite and read its
 * Connect.ini byte for byte. useFixture copies a named file from QC_TEST_DATA_DIR over any
 * existing one and returns the path, so it can seed a ConnectionFile directly.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A program directory of its own with a copy of a connection file fixture.
class ConnectionTestDir
{
public:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString connectFile() const { return path(QStringLiteral("Connect.ini")); }

    QString useFixture(const QString &name) const
    {
        QFile::remove(connectFile());
        EXPECT_TRUE(QFile::copy(QStringLiteral(QC_TEST_DATA_DIR "/") + name, connectFile()));
        // Makes the copy owner-writable whatever the source's permissions, so tests start writable
        // and remove write themselves.
        QFile::setPermissions(connectFile(), QFile::ReadOwner | QFile::WriteOwner);
        return connectFile();
    }

    QString write(const QByteArray &bytes) const
    {
        QFile f(connectFile());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return connectFile();
    }

    QByteArray read() const
    {
        QFile f(connectFile());
        // A missing file reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A partners section well over the 2048 bytes a section read takes.
    static QByteArray longPartners(int count)
    {
        // For count 2 this gives lines ID000= and ID001=, the number padded to three digits.
        QByteArray text = "[Partners.CORVA]\n";
        for (int i = 0; i < count; ++i)
            text += "ID" + QByteArray::number(i).rightJustified(3, '0') +
                    "=Description of connection number " + QByteArray::number(i) + "\n";
        return text;
    }

private:
    QTemporaryDir m_dir;
};
