#pragma once

#include <QString>

class CommandServices;
class Session;

// What the explorer tree's events make of "QUOR:" references: host commands
// for adding to, refreshing, dragging over and dropping onto a node.
class ExplorerCommands
{
public:
    ExplorerCommands(Session &session, CommandServices &services) : m_session(session), m_services(services)
    {
    }

    void onAdd(const QString &parentUrl, const QString &ClassToBeAdded);
    // The command onAdd runs ("" for a class nothing is added to).
    static QString addCommand(const QString &parentUrl, const QString &ClassToBeAdded);
    // The report that fills a node ("" for a node no report fills).
    static QString beforeHierarchyRefresh(const QString &parentUrl);
    void onHierarchyRefresh(const QString &parentUrl, QString &ReportToRun);
    static void onDragOver(const QString &sourceURL, const QString &targetUrl, bool &bCancel);
    void onDragDrop(const QString &sourceURL, const QString &targetUrl, bool &bCancel);

    // The command a drop runs; "" when the pair is refused.
    static QString dropCommand(const QString &sourceURL, const QString &targetUrl);

private:
    void run(const QString &command);

    Session &m_session;
    CommandServices &m_services;
};
