#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The program's font substitutes (see startup::installFontSubstitutes) while it lives. Qt keeps
// substitutes for the whole process: a test's own would change the fonts of every test after it
// in the same test program. The end puts back what was substituted before.
class FontSubstitutes {
public:
    FontSubstitutes();
    ~FontSubstitutes();
    FontSubstitutes(const FontSubstitutes&) = delete;
    FontSubstitutes& operator=(const FontSubstitutes&) = delete;

private:
    std::vector<std::pair<QString, QStringList>> m_before; // each family's substitutes
};
