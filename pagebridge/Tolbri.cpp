/*
 * Serves the calls a page makes to the host: commands sent to the server session through an
 * objCorva, a narrow read of registry values, the machine's host name and the clipboard. The
 * page-facing calls first ask allowed() and give empty text when it says no. The objCorva is made
 * on first use from the components callback and dropped whenever the server name changes, so the
 * next call connects under the new name. Registry reads reach only kComputerNameKey and keys under
 * kRoot in the current user's hive.
 */
#include "Tolbri.h"

#include "automation/objCorva.h"
#include "components/Component.h"
#include "registry/CvaKeys.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHostInfo>

namespace {

// Hive names GetRegSet accepts after trimming and upper-casing; any other gives kRegError.
const QStringList kClasses = {QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("HKEY_CURRENT_USER"),
                              QStringLiteral("HKEY_CLASSES_ROOT"), QStringLiteral("HKEY_CURRENT_CONFIG"),
                              QStringLiteral("HKEY_USERS")};

// The one value of another hive the pages read: the machine's name.
const QString kComputerNameKey =
    QStringLiteral("SYSTEM\\CURRENTCONTROLSET\\CONTROL\\COMPUTERNAME\\COMPUTERNAME");

// The key below the workstation's own, or nullopt for any other key.
std::optional<QString> ownKey(const QString &key)
{
    const QString root = zek::CvaKeys::kRoot;
    QString k = key;
    // Leading and trailing backslashes are ignored, so kRoot with "\Sub\" after it and a "\"
    // before it is taken as kRoot plus "\Sub".
    while (k.startsWith(QLatin1Char('\\')))
        k.remove(0, 1);
    while (k.endsWith(QLatin1Char('\\')))
        k.chop(1);
    if (k.compare(root, Qt::CaseInsensitive) == 0)
        return root;
    // The character after the root must be "\", so a longer name that merely begins with kRoot's
    // text is refused.
    if (k.size() > root.size() && k.at(root.size()) == QLatin1Char('\\') &&
        k.left(root.size()).compare(root, Qt::CaseInsensitive) == 0) {
        // No climbing out again ("..") and no empty levels.
        const QStringList levels = k.mid(root.size() + 1).split(QLatin1Char('\\'));
        for (const QString &level : levels) {
            if (level.trimmed().isEmpty() || level == QLatin1String("..") || level == QLatin1String("."))
                return std::nullopt;
        }
        // The result starts with kRoot as written, whatever case the caller used, followed by the
        // levels as given.
        return root + QLatin1Char('\\') + levels.join(QLatin1Char('\\'));
    }
    return std::nullopt;
}

} // namespace

Tolbri::Tolbri(std::function<bool()> ownPage, std::function<qc::Components *()> components, QObject *parent)
    : QObject(parent), m_ownPage(std::move(ownPage)), m_components(std::move(components))
{
}

Tolbri::~Tolbri() = default;

bool Tolbri::allowed() const
{
    // With no callback set, nothing is allowed.
    return m_ownPage && m_ownPage();
}

void Tolbri::setQuorServerName(const QString &name)
{
    // An unchanged name keeps the connection and sends no signal.
    if (name == m_serverName)
        return;
    m_serverName = name;
    // The next call connects to the session now named.
    m_corva.reset();
    Q_EMIT QuorServerNameChanged(name);
}

objCorva *Tolbri::connection()
{
    // Without components no connection is made and m_corva stays empty, so a later call tries
    // again.
    qc::Components *components = m_components ? m_components() : nullptr;
    if (!components)
        return nullptr;
    if (!m_corva) {
        m_corva = std::make_unique<objCorva>(*components);
        m_corva->setSessionName(m_serverName);
    }
    return m_corva.get();
}

QString Tolbri::CorvaExecute(const QString &ExecuteWhat)
{
    return CorvaExecute(ExecuteWhat, QString(), QString());
}

QString Tolbri::CorvaExecute(const QString &ExecuteWhat, const QString &applet_id, const QString &theData)
{
    // A refused page gets empty text, while a missing connection or a failed call gets
    // kExecuteError, so the two can be told apart.
    if (!allowed())
        return QString();
    objCorva *corva = connection();
    if (!corva || corva->objQCpro().isNull())
        return kExecuteError;
    const qc::CallResult result =
        corva->objQCpro().call(QStringLiteral("Execute"), {ExecuteWhat, applet_id, theData});
    return result.ok() ? result.value.toString() : kExecuteError;
}

QString Tolbri::getData(const QString &serviceName, const QString &applet_params)
{
    if (!allowed())
        return QString();
    objCorva *corva = connection();
    return corva ? corva->GetData(serviceName, applet_params) : QString();
}

QString Tolbri::fact(const char *command)
{
    const QString answer = CorvaExecute(QLatin1String(command));
    // The fact getters give empty text both when refused and when the command fails.
    return answer == kExecuteError ? QString() : answer;
}

double Tolbri::GetQuorServerVersion()
{
    return objCorva::toDouble(fact("ServerVersionNumber"));
}

QString Tolbri::GetProcessID()
{
    const QString id = fact("SessionID");
    // Only the part after the first underscore is kept: "ab_12" gives "12", and an answer without
    // "_" gives empty text.
    const qsizetype underscore = id.indexOf(QLatin1Char('_'));
    return underscore < 0 ? QString() : id.mid(underscore + 1);
}

QString Tolbri::GetQuorServerDate()
{
    // Keeps the text before the first space: "x y" gives "x".
    return fact("SessionDate").section(QLatin1Char(' '), 0, 0);
}

QString Tolbri::GetCorvaSessionName()
{
    return fact("SessionName");
}

QString Tolbri::GetCorvaTempDir()
{
    return fact("TempDirectory");
}

QString Tolbri::GetCorvaHomeDir()
{
    return fact("CorvaHome");
}

QString Tolbri::GetCorvaPath()
{
    return fact("Corvapath");
}

QString Tolbri::GetCorvaSessionDir()
{
    return fact("SessionDirectory");
}

QString Tolbri::GetRegSet(const QString &RegClass, const QString &RegKey, const QString &RegValueName)
{
    return GetRegSet(RegClass, RegKey, RegValueName, QString());
}

QString Tolbri::GetRegSet(const QString &RegClass, const QString &RegKey, const QString &RegValueName,
                          const QString &RegKeyDelim)
{
    if (!allowed())
        return QString();
    QString key = RegKey;
    // Only the delimiter's first character is replaced: with "/" the key "a/b" becomes "a\b".
    if (!RegKeyDelim.isEmpty())
        key.replace(RegKeyDelim.at(0), QLatin1Char('\\'));
    const QString hive = RegClass.trimmed().toUpper();
    if (!kClasses.contains(hive))
        return kRegError;
    // kComputerNameKey is upper case, so the key matches in any case; the answer is the local host
    // name, not a stored value.
    if (hive == QLatin1String("HKEY_LOCAL_MACHINE") && key.toUpper() == kComputerNameKey &&
        RegValueName.compare(QLatin1String("COMPUTERNAME"), Qt::CaseInsensitive) == 0) {
        const QString name = QHostInfo::localHostName();
        return name.isEmpty() ? kNotFound : name;
    }
    // Every other hive is refused here, and in the current user's hive only keys that ownKey
    // accepts.
    const std::optional<QString> own =
        hive == QLatin1String("HKEY_CURRENT_USER") ? ownKey(key) : std::nullopt;
    if (!own)
        return kNotFound;
    QString text;
    // A text is tried first. A stored number makes the text read fail, and an empty text falls
    // through as well, so the number read comes next and its result is given in decimal.
    if (m_registry.queryString(*own, RegValueName, &text) == zek::kRegSuccess && !text.isEmpty())
        return text;
    std::uint32_t number = 0;
    if (m_registry.queryDword(*own, RegValueName, &number) == zek::kRegSuccess)
        return QString::number(number);
    return kNotFound;
}

QString Tolbri::GetClientHostName()
{
    // Goes through GetRegSet, so it is empty when the page is not allowed, and kNotFound when the
    // host name is empty.
    return GetRegSet(QStringLiteral("HKEY_LOCAL_MACHINE"), kComputerNameKey, QStringLiteral("COMPUTERNAME"));
}

void Tolbri::SetClipData(const QString &TheData)
{
    if (!allowed())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        // The text is stored trimmed, so leading and trailing spaces and line breaks are lost.
        clipboard->setText(TheData.trimmed());
    }
}

QString Tolbri::GetClipData()
{
    if (!allowed())
        return QString();
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // Without a clipboard the answer is empty text.
    return clipboard ? clipboard->text() : QString();
}
