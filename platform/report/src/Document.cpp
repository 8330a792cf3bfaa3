#include "report/Document.h"

#include "report/Fonts.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPen>

#include <algorithm>

namespace report {

int Document::fontIndex(const Font& font)
{
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return static_cast<int>(i);
    fonts.push_back(font);
    qfonts_.push_back(toQFont(font));
    return static_cast<int>(fonts.size() - 1);
}

QFont Document::qfont(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    if (i < qfonts_.size() && qfonts_.size() == fonts.size())
        return qfonts_[i];
    return toQFont(fonts.at(i));
}

namespace {

// Pixels per millimetre of a device. An image says it exactly through its
// dots per metre, which the page viewer sets for its zoom; other devices
// through their resolution in dots per inch.
QSizeF pixelsPerMm(const QPaintDevice* device)
{
    if (!device)
        return QSizeF(72.0 / 25.4, 72.0 / 25.4);
    if (device->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(device);
        return QSizeF(image->dotsPerMeterX() / 1000.0, image->dotsPerMeterY() / 1000.0);
    }
    return QSizeF(device->logicalDpiX() / 25.4, device->logicalDpiY() / 25.4);
}

Qt::Alignment toQt(Align a)
{
    switch (a) {
    case Align::Right: return Qt::AlignRight;
    case Align::Center: return Qt::AlignHCenter;
    case Align::Left: break;
    }
    return Qt::AlignLeft;
}

// Maps millimetres to device pixels. Fonts keep their point size: the device
// turns points into pixels itself, so the painter gets no scaling transform.
struct MmToDevice {
    double sx, sy, ptToPx;
    QPointF operator()(QPointF p) const { return {p.x() * sx, p.y() * sy}; }
    QRectF operator()(const QRectF& r) const
    {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    }
};

} // namespace

QSizeF Document::pagePixelSize(const QPaintDevice& device) const
{
    const QSizeF scale = pixelsPerMm(&device);
    return QSizeF(paperSize.width() * scale.width(), paperSize.height() * scale.height());
}

void Document::paintPage(int page, QPainter& painter) const
{
    if (page < 0 || page >= pageCount())
        return;
    const QSizeF scale = pixelsPerMm(painter.device());
    const MmToDevice map{scale.width(), scale.height(), scale.height() * 25.4 / 72.0};

    std::vector<QFont> qfonts;  // copies share the production's font data
    qfonts.reserve(fonts.size());
    for (std::size_t i = 0; i < fonts.size(); ++i)
        qfonts.push_back(qfont(static_cast<int>(i)));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    int currentFont = -1;
    QColor currentTextColor;

    struct Painter {
        QPainter& p;
        const MmToDevice& map;
        const std::vector<QFont>& qfonts;
        int& currentFont;
        QColor& currentTextColor;

        void operator()(const TextCommand& t) const
        {
            if (t.font != currentFont) {
                p.setFont(qfonts[static_cast<std::size_t>(t.font)]);
                currentFont = t.font;
            }
            p.setPen(t.color);
            currentTextColor = t.color;
            const QRectF rect = map(t.rect);
            const int flags = int(toQt(t.align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip);
            switch (t.overflow) {
            case Overflow::None: p.drawText(rect, flags, t.text); break;
            case Overflow::Clip: drawClipped(rect, flags, t.text); break;
            case Overflow::Narrow: drawNarrowed(rect, flags, t.text, t.narrowing); break;
            }
        }
        // Cut at the field's left and right edges; the line keeps its full
        // height, whatever height the field was designed with.
        void drawClipped(const QRectF& rect, int flags, const QString& text) const
        {
            const double lineHeight = QFontMetricsF(p.font(), p.device()).height();
            p.save();
            p.setClipRect(QRectF(rect.left(), rect.top(), rect.width(), std::max(rect.height(), lineHeight)),
                          Qt::IntersectClip);
            p.drawText(rect, flags, text);
            p.restore();
        }
        // Squeezed horizontally about the edge the text is aligned to.
        void drawNarrowed(const QRectF& rect, int flags, const QString& text, double narrowing) const
        {
            const double anchor = (flags & Qt::AlignRight)     ? rect.right()
                                  : (flags & Qt::AlignHCenter) ? rect.center().x()
                                                               : rect.left();
            p.save();
            p.translate(anchor, 0.0);
            p.scale(narrowing, 1.0);
            p.translate(-anchor, 0.0);
            const double wide = rect.width() / narrowing;
            QRectF scaled = rect;
            scaled.setLeft(anchor - (anchor - rect.left()) / narrowing);
            scaled.setWidth(wide);
            p.drawText(scaled, flags, text);
            p.restore();
        }
        void operator()(const LineCommand& l) const
        {
            QPen pen(l.color, l.weight * map.ptToPx);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(map(l.line.p1()), map(l.line.p2()));
        }
        void operator()(const RectCommand& r) const
        {
            const QRectF rect = map(r.rect);
            if (r.fill.isValid())
                p.fillRect(rect, r.fill);
            if (r.outline.isValid()) {
                QPen pen(r.outline, r.weight * map.ptToPx);
                pen.setJoinStyle(Qt::MiterJoin);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawRect(rect);
            }
        }
        void operator()(const ImageCommand& i) const
        {
            if (!i.image.isNull())
                p.drawImage(map(i.rect), i.image);
        }
    };
    // Text colours are set per command; the font only when it changes, which
    // matters for the PDF writer's speed on dense pages.
    Painter draw{painter, map, qfonts, currentFont, currentTextColor};
    for (const Command& c : pages[static_cast<std::size_t>(page)].commands)
        std::visit(draw, c);
    painter.restore();
}

} // namespace report
