/*
 * Reads the TF_Print_Form5 translation table compiled into the resources and parses it; a build
 * without the resource throws instead of returning empty texts.
 */
#include "forms/PrintFormTranslations.h"

#include <QFile>

#include <stdexcept>

namespace forms {

QByteArray printFormTranslationBytes()
{
    QFile file(QStringLiteral(":/forms/translations/TF_Print_Form5.sil"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The translation table of TF_Print_Form5 is missing from the build");
    return file.readAll();
}

ui::TranslationData printFormTranslationData()
{
    return ui::parseTranslationData(printFormTranslationBytes());
}

} // namespace forms
