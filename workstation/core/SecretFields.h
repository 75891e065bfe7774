#pragma once

#include <QString>

// The fields whose values are passwords: "@PASSWORD" and "f6p1" (any case).
// Their values stay out of traces, histories and the scratch table.
namespace SecretFields {

inline bool isSecret(const QString &name)
{
    return name.compare(QLatin1String("@PASSWORD"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("f6p1"), Qt::CaseInsensitive) == 0;
}

} // namespace SecretFields
