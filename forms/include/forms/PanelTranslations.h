#pragma once
// The translation tables of the preview's finding aids (search bar, outline,
// thumbnails and the toolbar group that shows them) and of the progress
// display, compiled in from their stored form in translations/. Their free
// texts (the strings section) are the messages those windows compose.

#include "ui/TranslationData.h"

#include <QString>

namespace forms {

ui::TranslationData previewPanelsTranslationData();
ui::TranslationData progressDisplayTranslationData();

// A row of the strings section in the module's active language; the
// Portuguese text when that language's is empty, the key when there is no row.
QString tableString(const ui::TranslationData& data, const QString& key);

} // namespace forms
