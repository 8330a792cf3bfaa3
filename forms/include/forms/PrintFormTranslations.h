#pragma once
// The translation table of the print window base (siLang_F_Print_Form5),
// compiled in from its stored form, translations/TF_Print_Form5.sil. Report
// windows derived from the print window inherit it unchanged.

#include "ui/TranslationData.h"

#include <QByteArray>

namespace forms {

// The stored form, byte for byte.
QByteArray printFormTranslationBytes();
// The table read from it.
ui::TranslationData printFormTranslationData();

} // namespace forms
