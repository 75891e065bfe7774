#pragma once

#include <QString>

struct AppState;

// Copies the source folder (CorvaSource) with its sub-folders into the home
// folder (CorvaHome), replacing files of the same name.
class SourceImages
{
public:
    explicit SourceImages(AppState &state) : m_state(state) {}
    void CopySourceImages();

    // The copy itself; the number of files that could not be copied.
    static int copyTree(const QString &source, const QString &target);

private:
    AppState &m_state;
};
