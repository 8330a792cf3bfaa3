#include "report/Fonts.h"

#include <mutex>

namespace report {

void registerFontSubstitutions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Metric-compatible: a column measured for Arial holds the same text.
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    });
}

QFont toQFont(const Font& font)
{
    registerFontSubstitutions();
    QFont f(font.family);
    f.setPointSizeF(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    // Layout and drawing must agree on widths at every resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

} // namespace report
