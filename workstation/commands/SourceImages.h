#pragma once

#include <QString>

class Preferences;
class Prompter;

// Copies the source folder (CorvaSource) with its sub-folders into the home
// folder (CorvaHome), replacing files of the same name.
class SourceImages
{
public:
    SourceImages(const Preferences &prefs, Prompter &prompter) : m_prefs(prefs), m_prompter(prompter) {}
    void CopySourceImages();

    // The copy itself; the number of files that could not be copied.
    static int copyTree(const QString &source, const QString &target);

private:
    const Preferences &m_prefs;
    Prompter &m_prompter;
};
