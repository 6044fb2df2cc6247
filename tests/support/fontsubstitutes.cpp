/*
 * Saves Qt's substitutes for two font families, installs the program's own, and puts the saved
 * ones back at the end.
 */
#include "support/fontsubstitutes.h"

#include "core/startup.h"

#include <QFont>

FontSubstitutes::FontSubstitutes() {
    for (const char* family : {"宋体", "Arial"}) {
        const QString name = QString::fromUtf8(family);
        m_before.emplace_back(name, QFont::substitutes(name));
    }
    startup::installFontSubstitutes();
}

FontSubstitutes::~FontSubstitutes() {
    for (const auto& [family, substitutes] : m_before) {
        // insertSubstitutions adds to the family's list, so the list is emptied first.
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, substitutes);
    }
}
