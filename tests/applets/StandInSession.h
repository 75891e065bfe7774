#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>

// The session as an applet sees it through objCorva: its members by name.
// Each call is recorded as "member|arg|arg..."; Execute answers from a table
// keyed by that text, else with `answer`.
class StandInSession : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QString Execute(const QString &operation, const QString &applet_id, const QString &theData)
    {
        const QString call = QStringLiteral("Execute|") + operation + u'|' + applet_id + u'|' + theData;
        calls << call;
        if (onExecute)
            onExecute(call);
        return answers.value(call, answer);
    }
    Q_INVOKABLE QString ShowApp(const QString &theMode)
    {
        calls << QStringLiteral("ShowApp|") + theMode;
        return QString();
    }
    Q_INVOKABLE void scratch_add_udd_value(const QString &theUDD, const QString &theValue)
    {
        calls << QStringLiteral("scratch_add_udd_value|") + theUDD + u'|' + theValue;
    }
    Q_INVOKABLE QStringList scratch_get_values(const QString &theUDD, int MaxCount)
    {
        calls << QStringLiteral("scratch_get_values|") + theUDD + u'|' + QString::number(MaxCount);
        return values.mid(0, MaxCount);
    }
    Q_INVOKABLE void scratch_add_command(const QString &Cmnd, const QString &p1, const QString &p2,
                                         const QString &p3, const QString &p4)
    {
        calls << QStringList({QStringLiteral("scratch_add_command"), Cmnd, p1, p2, p3, p4}).join(u'|');
    }

    QStringList calls;
    QHash<QString, QString> answers;
    QString answer = QStringLiteral("1");
    QStringList values;
    std::function<void(const QString &)> onExecute;
};
