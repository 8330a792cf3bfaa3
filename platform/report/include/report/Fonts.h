#pragma once
// Fonts as the engine draws and measures them. Layouts name Arial; the
// machines carry Liberation Sans, which has the same metrics, so a text
// measured here has the width it has on the page.

#include "report/Definition.h"

#include <QFont>

namespace report {

// Registers the family substitutions (Arial -> Liberation Sans) once per process.
void registerFontSubstitutions();

// The QFont for a font of a definition; the size is in points.
QFont toQFont(const Font& font);

} // namespace report
