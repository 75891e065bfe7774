#include "SecretMask.h"

#include "protocol/WireFormat.h"

#include <QList>

namespace qccomm {
namespace {

const QLatin1StringView kSecretNames[] = {QLatin1StringView("@PASSWORD"), QLatin1StringView("f6p1")};
const QLatin1StringView kEscapedSecretNames[] = {QLatin1StringView("%40PASSWORD")};

constexpr QChar kFieldSeparator(qcproto::kFieldSeparator);
constexpr QChar kOldFieldSeparator(0x7f);

bool isSecretName(QStringView item)
{
    const QStringView name = item.trimmed();
    for (QLatin1StringView secret : kSecretNames) {
        if (name.compare(secret, Qt::CaseInsensitive) == 0)
            return true;
    }
    for (QLatin1StringView secret : kEscapedSecretNames) {
        if (name.compare(secret, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool holdsKnownSecret(QStringView field, const QStringList &knownSecrets)
{
    for (const QString &secret : knownSecrets) {
        if (!secret.isEmpty() && field.contains(secret))
            return true;
    }
    return false;
}

// The separators the text's fields are split at.
QList<QChar> listSeparators(const QString &text)
{
    QList<QChar> separators;
    if (!text.isEmpty()) {
        const QChar first = text.front();
        const bool word = (first.unicode() < 128 && first.isLetter()) || first == u'?' || first == u'$';
        separators.append(word ? QChar(u'|') : first);
    }
    for (const QChar c : {kFieldSeparator, kOldFieldSeparator}) {
        if (text.contains(c) && !separators.contains(c))
            separators.append(c);
    }
    return separators;
}

// Masks the item after each secret name, and each item holding a known secret
// (a text without the separator is no list: it has no items).
QString maskList(const QString &text, QChar separator, const QStringList &knownSecrets)
{
    QStringList items = text.split(separator);
    if (items.size() < 2)
        return text;
    bool changed = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const bool afterName = i > 0 && isSecretName(items.at(i - 1));
        if ((afterName && items.at(i) != kMaskedValue) || holdsKnownSecret(items.at(i), knownSecrets)) {
            items[i] = kMaskedValue;
            changed = true;
        }
    }
    return changed ? items.join(separator) : text;
}

// Masks the value of each "name=value" pair with a secret name, and each pair
// holding a known secret.
QString maskPairs(const QString &text, const QStringList &knownSecrets)
{
    QStringList pairs = text.split(u'&');
    bool changed = false;
    for (QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0)
            continue;
        const QStringView name = QStringView(pair).left(equals);
        const QStringView value = QStringView(pair).mid(equals + 1);
        if ((isSecretName(name) && value != kMaskedValue) || holdsKnownSecret(value, knownSecrets)) {
            pair = name + u'=' + kMaskedValue;
            changed = true;
        }
    }
    return changed ? pairs.join(u'&') : text;
}

} // namespace

QString maskSecrets(const QString &text, const QStringList &knownSecrets)
{
    QString out = text;
    for (const QChar separator : listSeparators(text))
        out = maskList(out, separator, knownSecrets);
    out = maskPairs(out, knownSecrets);
    // A known secret in text of no grammar at all.
    for (const QString &secret : knownSecrets) {
        if (!secret.isEmpty())
            out.replace(secret, kMaskedValue);
    }
    return out;
}

} // namespace qccomm
