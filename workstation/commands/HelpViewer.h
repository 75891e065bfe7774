#pragma once

#include <QString>
#include <QUrl>

class CommandServices;

// Help references "file?topic". Help is HTML under HelpHome: a compiled help
// file is the folder of its pages (named like the file, or like its stem), a
// classic help file is a page opened at the keyword.
class HelpViewer
{
public:
    explicit HelpViewer(CommandServices &services) : m_services(services) {}

    // Shows the help, or says "Help File Not Found".
    void ShowHelp(const QString &reference);

    // The page to show for a reference; empty when the help file is not found.
    QUrl helpUrl(const QString &reference) const;

private:
    QString findHelpFile(const QString &file) const;

    CommandServices &m_services;
};
