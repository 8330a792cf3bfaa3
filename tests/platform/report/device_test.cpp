// The devices: what paintPage asks a painter to draw, the PDF file read back
// as text, and the printer behind its dialog seam.

#include "support.h"

#include "report/Error.h"
#include "report/Output.h"
#include "report/PdfDevice.h"
#include "report/PrinterDevice.h"
#include "report/Produce.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace report;
using namespace report::test;

namespace {

// A paint device that records what it is asked to draw, in device pixels.
class RecordingEngine : public QPaintEngine {
public:
    // One drawTextItem call: the anchor point in device pixels, the pen colour, the clip in force
    // at that moment, and the transform's horizontal scale. scaleX is 1.0 when nothing stretches
    // the text, and below 1.0 when it is squeezed.
    struct Text {
        QPointF at;
        QString text;
        QFont font;
        QColor color;
        std::optional<QRectF> clip;  // device pixels
        double scaleX = 1.0;
    };
    // A rectangle drawn with a brush: its device-pixel rectangle and the brush colour.
    struct Fill {
        QRectF rect;
        QColor color;
    };
    // Each list is filled in drawing order. The tests look entries up by text or colour, except
    // lines, where the first entry is taken to be the first rule painted.
    std::vector<Text> texts;
    std::vector<Fill> fills;
    std::vector<QLineF> lines;
    std::vector<QRectF> images;

    // Declaring every feature keeps the painter's calls coming to the overrides below.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Keeps the pen, brush, transform and clip that later draw calls record. The transform is read
    // before the clip in the same update, so a clip arriving with a new transform is mapped
    // through that new one. A clip is reduced to its bounding rectangle in device pixels. Turning
    // clipping off clears it, so a text drawn after a clipped one records no clip.
    void updateState(const QPaintEngineState& s) override
    {
        if (s.state() & DirtyPen)
            pen_ = s.pen();
        if (s.state() & DirtyBrush)
            brush_ = s.brush();
        if (s.state() & DirtyTransform)
            transform_ = s.transform();
        if (s.state() & DirtyClipPath) {
            if (s.clipOperation() == Qt::NoClip)
                clip_.reset();
            else
                clip_ = transform_.mapRect(s.clipPath().boundingRect());
        }
        if (s.state() & DirtyClipRegion) {
            if (s.clipOperation() == Qt::NoClip)
                clip_.reset();
            else
                clip_ = transform_.mapRect(QRectF(s.clipRegion().boundingRect()));
        }
        if ((s.state() & DirtyClipEnabled) && !s.isClipEnabled())
            clip_.reset();
    }
    // The anchor goes through the full transform, but only m11 is kept as the scale. So a text
    // drawn at twice its width would record scaleX 2.0.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        texts.push_back({transform_.map(p), item.text(), item.font(), pen_.color(), clip_, transform_.m11()});
    }
    // Only rectangles painted with a brush are kept. Outline-only boxes never reach fills, so
    // fills holds just the filled areas.
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            if (brush_.style() != Qt::NoBrush)
                fills.push_back({transform_.mapRect(rects[i]), brush_.color()});
    }
    void drawLines(const QLineF* l, int count) override
    {
        for (int i = 0; i < count; ++i)
            lines.push_back(transform_.map(l[i]));
    }
    // Polygons are dropped. Pixmaps and images keep only the rectangle they are drawn into.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { images.push_back(r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        images.push_back(r);
    }
    Type type() const override { return QPaintEngine::User; }

private:
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    std::optional<QRectF> clip_;
};

// A paint device whose size follows the requested resolution, so one page can be painted at any
// dpi and the results compared in millimetres.
class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(int dpi) : dpi_(dpi) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    // Public and mutable so the const paintEngine() can hand it out and a test can read what was
    // recorded after painter.end().
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        // Integer arithmetic: at 300 dpi this gives 297 * 300 / 25 = 3564 pixels, and at 72 dpi
        // 21384 / 25 truncates to 855. Width and height are equal.
        case PdmWidth: return 297 * dpi_ / 25;
        case PdmHeight: return 297 * dpi_ / 25;
        case PdmWidthMM:
        case PdmHeightMM: return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi_;
        case PdmDepth: return 32;
        case PdmNumColors: return 1 << 24;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        // Any metric not listed reports 0.
        return 0;
    }

private:
    int dpi_;
};

// A landscape page like the quarter report's: a grey heading box with a
// caption, a rule and a right-aligned figure.
Report sampleReport(int rows)
{
    Report r;
    r.page = testPage();
    // Landscape on the test page. The checks below find every component offset by 10 mm on the
    // left and top, for example the grey box at x 250 mm lands at 260 mm.
    r.page.orientation = Orientation::Landscape;
    r.pageHeader.height = 12;
    Box grey;
    grey.fill = QColor(230, 230, 230);
    // Component rectangles read as {x, y, width, height} in millimetres within the band.
    r.pageHeader.add(component({250, 2, 20, 6}, grey));
    Label est;
    est.text = QStringLiteral("EST024");
    est.style.font = Font{QStringLiteral("Arial"), 10, true, false};
    r.pageHeader.add(component({251, 3, 18, 5}, est));
    r.pageHeader.add(component({0, 10, 277, 0}, Line{}));
    Label title;
    title.text = QStringLiteral("Movimentação de Peças Quarteadas");
    title.style.font = Font{QStringLiteral("Arial"), 14, true, false};
    r.pageHeader.add(component({0, 0, 150, 8}, title));
    r.pageFooter.height = 6;
    r.pageFooter.add(text({0, 1, 30, 4}, QStringLiteral("Pag.:")));
    // The page number after "Pag.:" is what the PDF and printer tests read back to tell which page
    // a sheet carries.
    r.pageFooter.add(component({30, 1, 20, 4}, SystemField{SystemValue::PageNumber, {}, {}}));
    r.body.input = QStringLiteral("main");
    r.body.detail.height = 4;
    r.body.detail.add(field({0, 0, 60, 4}, QStringLiteral("NAME")));
    DataField weight;
    weight.field = QStringLiteral("KG");
    // Positive and negative sections, grouped, one decimal. Under pt_BR, 1234.5 becomes "1.234,5".
    weight.format = QStringLiteral("#,0.0;-#,0.0");
    weight.style.align = Align::Right;
    r.body.detail.add(component({60, 0, 30, 4}, weight));
    std::vector<std::vector<QVariant>> data;
    // Row i is named "Traseiro i+1" and weighs 1234.5 + i. So 120 rows end with "Traseiro 120" at
    // 1353.5, printed "1.353,5".
    for (int i = 0; i < rows; ++i)
        data.push_back({QStringLiteral("Traseiro %1").arg(i + 1), 1234.5 + i});
    r.setInput(QStringLiteral("main"), test::rows({QStringLiteral("NAME"), QStringLiteral("KG")}, data));
    return r;
}

Document sampleDocument(int rows)
{
    Report r = sampleReport(rows);
    ProduceOptions options;
    // pt_BR gives "." for grouping and "," for decimals, which every expected figure in this file
    // assumes.
    options.locale = QLocale(QStringLiteral("pt_BR"));
    return produce(r, options);
}

TEST(PaintPage, MapsMillimetresToTheDeviceResolution)
{
    const Document doc = sampleDocument(3);
    for (int dpi : {72, 300}) {
        RecordingDevice device(dpi);
        QPainter painter(&device);
        doc.paintPage(0, painter);
        painter.end();
        const RecordingEngine& e = device.engine;
        // Pixels per millimetre: about 2.835 at 72 dpi and 11.811 at 300 dpi.
        const double px = dpi / 25.4;

        auto text = std::find_if(e.texts.begin(), e.texts.end(),
                                 [](const auto& t) { return t.text == QStringLiteral("EST024"); });
        ASSERT_NE(text, e.texts.end()) << dpi;
        EXPECT_TRUE(text->font.bold());
        EXPECT_DOUBLE_EQ(text->font.pointSizeF(), 10.0);  // points stay points on every device
        EXPECT_EQ(text->color, QColor(Qt::black));
        // 10 mm margin plus 251 mm gives 261 mm, about 739.8 px at 72 dpi. Text position is
        // allowed half a millimetre, since text placement may shift with the font.
        EXPECT_NEAR(text->at.x(), (10 + 251) * px, 0.5 * px);

        auto fill = std::find_if(e.fills.begin(), e.fills.end(),
                                 [](const auto& f) { return f.color == QColor(230, 230, 230); });
        ASSERT_NE(fill, e.fills.end()) << dpi;
        // Fills land within 0.01 px of 260 mm and 12 mm, which are the margin plus the box's band
        // offset.
        EXPECT_NEAR(fill->rect.left(), 260 * px, 0.01);
        EXPECT_NEAR(fill->rect.top(), 12 * px, 0.01);
        EXPECT_NEAR(fill->rect.width(), 20 * px, 0.01);

        ASSERT_FALSE(e.lines.empty());
        EXPECT_NEAR(e.lines[0].length(), 277 * px, 0.01);
        EXPECT_NEAR(e.lines[0].y1(), 20 * px, 0.01);

        // Right-aligned: the figure ends at the right edge of its column (100 mm).
        auto figure = std::find_if(e.texts.begin(), e.texts.end(),
                                   [](const auto& t) { return t.text == QStringLiteral("1.234,5"); });
        ASSERT_NE(figure, e.texts.end());
        const QFontMetricsF metrics(figure->font, &device);
        // Right aligned: anchor plus advance should reach 10 + 60 + 30 = 100 mm, which is 1181.1
        // px at 300 dpi.
        EXPECT_NEAR(figure->at.x() + metrics.horizontalAdvance(figure->text), 100 * px, 0.5 * px);
    }
}

TEST(PaintPage, ArialIsDrawnWithItsMetricCompatibleSubstitute)
{
    const Document doc = sampleDocument(1);
    // QFontInfo reports the family actually resolved, so this passes only where Liberation Sans is
    // installed.
    const QFontInfo info(doc.qfont(0));
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
}

// ------------------------------------------------------------------ PDF

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(PdfDevice, WritesEveryPageWithItsTextAndEmbeddedFonts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Report.pdf"));
    const Document doc = sampleDocument(120);
    // 120 rows must spill past two pages, so page counts, the last page and the footer number are
    // all exercised.
    ASSERT_GT(doc.pageCount(), 2);
    writePdf(doc, path);

    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(doc.pageCount()))))
        << info.toStdString();
    // 297 by 210 mm is about 841.9 by 595.3 points, so either 841 or 842 is accepted for the
    // width.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts"))))
        << info.toStdString();  // A4 landscape in points
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Report\\n"))));

    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Movimentação de Peças Quarteadas"))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Traseiro 1 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("1.353,5")));  // the last row, 1234.5 + 119
    // Some footer must show the highest page number, which is on the last page.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pag\\.:\\s+%1").arg(doc.pageCount()))));
    // With -f and no -l, pdftotext extracts from that page to the end, which here is only the last
    // page.
    const QString lastPage = run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-f"), QString::number(doc.pageCount()), path, QStringLiteral("-")});
    EXPECT_TRUE(lastPage.contains(QStringLiteral("Traseiro 120")));

    // Every font embedded; the writer embeds only the glyphs used, so the
    // whole file stays well below the size of one of its font files.
    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
    // The first two lines of pdffonts output are headings and a dashed rule. Each remaining font
    // row must read TrueType, then its encoding, then "yes" in the embedded column.
    for (const QString& line : fonts.split(u'\n').mid(2, -1)) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("TrueType\\s+\\S+\\s+yes\\b"))))  // emb
                << line.toStdString();
        }
    }
    const QFileInfo regular(QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    ASSERT_TRUE(regular.exists());
    // The whole PDF must be under a quarter of the regular Liberation Sans file at the usual
    // system path.
    EXPECT_LT(QFileInfo(path).size(), regular.size() / 4);
}

TEST(PdfDevice, AFailedWriteThrowsAndLeavesTheEarlierFileAlone)
{
    QTemporaryDir dir;
    const Document doc = sampleDocument(1);
    // A missing parent folder is reported as an Error rather than creating the folder.
    EXPECT_THROW(writePdf(doc, dir.filePath(QStringLiteral("naoExiste/Report.pdf"))), Error);

    // A folder where the file should be: nothing is written and no temporary is left.
    const QString blocked = dir.filePath(QStringLiteral("bloqueado.pdf"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bloqueado.pdf")));
    EXPECT_THROW(writePdf(doc, blocked), Error);
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // Only plain files are listed, so the blocking directory is not counted. Zero means no partial
    // or temporary file was left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);

    // A successful write replaces the earlier file whole.
    const QString path = dir.filePath(QStringLiteral("Report.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("antigo");
    old.close();
    writePdf(doc, path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
    // The old six-byte file is replaced by a real PDF, and it is the only file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Report.pdf")});
}

// ------------------------------------------------------------------ printer

struct PrintCase {
    const char* name;
    QPrinter::PrintRange range;
    int from, to;
    int copies;
    bool collate;
    int currentPage;
    std::vector<int> expected;  // printed pages, 1-based, in order
};

class Printing : public ::testing::TestWithParam<PrintCase> {};

// The printer is a PDF-format printer so that what reached it can be read back.
TEST_P(Printing, HonoursRangeAndCopiesChosenInTheDialog)
{
    const PrintCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("impresso.pdf"));
    const Document doc = sampleDocument(120);  // 3 pages
    ASSERT_EQ(doc.pageCount(), 3);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);

    int askedPages = 0, askedCurrent = 0;
    const int sheets = printDocument(
        doc, printer,
        [&](QPrinter& p, int pageCount, int currentPage) {
            askedPages = pageCount;
            askedCurrent = currentPage;
            p.setPrintRange(c.range);
            if (c.range == QPrinter::PageRange)
                p.setFromTo(c.from, c.to);
            p.setCopyCount(c.copies);
            p.setCollateCopies(c.collate);
            return true;
        },
        c.currentPage);
    EXPECT_EQ(askedPages, 3);
    EXPECT_EQ(askedCurrent, c.currentPage);
    // The report's landscape orientation must reach the printer.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    // PDF printers leave copies to the program, so every sheet is in the file.
    EXPECT_EQ(sheets, static_cast<int>(c.expected.size()));
    QStringList printed;
    for (int i = 1; i <= sheets; ++i) {
        const QString pageText = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(i),
                                                                   QStringLiteral("-l"), QString::number(i), path,
                                                                   QStringLiteral("-")});
        // The footer number is captured at the end of its line. A sheet without it records "?" so
        // the list comparison shows where it went missing.
        const auto m = QRegularExpression(QStringLiteral("Pag\\.: +(\\d+) *\\n")).match(pageText);
        printed << (m.hasMatch() ? m.captured(1) : QStringLiteral("?"));
    }
    QStringList expected;
    for (int p : c.expected)
        expected << QString::number(p);
    EXPECT_EQ(printed, expected);
}

// Worked cases: pages 1 to 2, two copies collated, gives 1,2,1,2. Pages 2 to 3, two copies
// uncollated, repeats each page: 2,2,3,3. CurrentPage with currentPage 2 prints only page 2. Each
// case is named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Choices, Printing,
    ::testing::Values(PrintCase{"All", QPrinter::AllPages, 0, 0, 1, true, 1, {1, 2, 3}},
                      PrintCase{"Range", QPrinter::PageRange, 2, 3, 1, true, 1, {2, 3}},
                      PrintCase{"CurrentPage", QPrinter::CurrentPage, 0, 0, 1, true, 2, {2}},
                      PrintCase{"CopiesCollated", QPrinter::PageRange, 1, 2, 2, true, 1, {1, 2, 1, 2}},
                      PrintCase{"CopiesUncollated", QPrinter::PageRange, 2, 3, 2, false, 1, {2, 2, 3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// The dialog is asked exactly once. Its refusal yields zero sheets, and the printer's output file
// is never created.
TEST(Printer, CancellingTheDialogPrintsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cancelado.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    int asked = 0;
    const int sheets = printDocument(sampleDocument(5), printer, [&](QPrinter&, int, int) {
        ++asked;
        return false;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sheets, 0);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(Printer, WithoutADialogPrintsAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("direto.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // An empty PrintDialog means no dialog is shown. Five rows fit on one page, so one sheet is
    // printed.
    EXPECT_EQ(printDocument(sampleDocument(5), printer, PrintDialog{}), 1);
    EXPECT_TRUE(QFile::exists(path));
}

TEST(Output, RunsToTheDeviceItsSettingsName)
{
    QTemporaryDir dir;
    Report r = sampleReport(120);
    r.output.device = Device::PdfFile;
    r.output.fileName = dir.filePath(QStringLiteral("Report.pdf"));
    // A PdfFile device writes to output.fileName and returns the page count, 3 for 120 rows.
    EXPECT_EQ(runToDevice(r), 3);
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {r.output.fileName, QStringLiteral("-")})
                    .contains(QStringLiteral("Traseiro 120")));

    // The printer asks its dialog unless told not to; cancelled, nothing reaches it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("impresso.pdf")));
    int asked = 0;
    const PrintDialog cancel = [&](QPrinter&, int, int) {
        ++asked;
        return false;
    };
    r.output.device = Device::Printer;
    // With the dialog shown and cancelled, nothing is printed and no file appears.
    EXPECT_EQ(runToDevice(r, {}, cancel, &printer), 0);
    EXPECT_FALSE(QFile::exists(printer.outputFileName()));
    r.output.showPrintDialog = false;
    // With showPrintDialog off, cancel is never called, so asked stays at 1 from the earlier run
    // and all three pages print.
    EXPECT_EQ(runToDevice(r, {}, cancel, &printer), 3);
    EXPECT_EQ(asked, 1);

    r.output.device = Device::Screen;
    // Screen output is not handled by runToDevice and is reported as an Error.
    EXPECT_THROW(runToDevice(r), Error);
}

} // namespace

// What reaches the device: a fitting text unclipped, a long description cut
// at its field's edges, a wide figure squeezed to end at its right edge.
TEST(PaintPage, KeepsEveryTextInsideItsField)
{
    Report r;
    r.page = testPage();
    r.body.input = QStringLiteral("main");
    // One 3.4 mm detail row in 7 pt Arial, as in a dense listing.
    r.body.detail.height = 3.4;
    const Font small{QStringLiteral("Arial"), 7, false, false};
    DataField name;
    name.field = QStringLiteral("DESCRICAO");
    name.style.font = small;
    // The description column spans 13.8 to 55.6 mm, and the ID column starts exactly where it
    // ends. The long description must therefore be cut at 55.6 mm.
    r.body.detail.add(component({13.8, 0, 41.8, 3.4}, name));
    DataField id;
    id.field = QStringLiteral("ID");
    id.style.font = small;
    r.body.detail.add(component({55.6, 0, 18.7, 3.4}, id));
    DataField weight;
    weight.field = QStringLiteral("PESO");
    weight.format = QStringLiteral("#,0.0;-#,0.0");
    weight.style = {small, Qt::black, Align::Right};
    // The weight column spans 158.5 to 173.3 mm. "987.654.321,5" in 7 pt is wider than 14.8 mm, so
    // it has to be narrowed rather than cut.
    r.body.detail.add(component({158.5, 0, 14.8, 3.4}, weight));
    r.setInput(QStringLiteral("main"),
               rows({QStringLiteral("DESCRICAO"), QStringLiteral("ID"), QStringLiteral("PESO")},
                    {{QStringLiteral("TRASEIRO C/ PONTA DE AGULHA BOVINO MACHO"), QStringLiteral("120045"),
                      987654321.5}}));
    ProduceOptions options;
    options.locale = QLocale(QStringLiteral("pt_BR"));
    const Document doc = produce(r, options);

    constexpr int dpi = 300;
    // About 11.811 px per millimetre, so the weight column is about 174.8 px wide.
    const double px = dpi / 25.4;
    RecordingDevice device(dpi);
    QPainter painter(&device);
    doc.paintPage(0, painter);
    painter.end();
    const auto& texts = device.engine.texts;
    auto find = [&](const QString& s) {
        return std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.text == s; });
    };

    const auto description = find(QStringLiteral("TRASEIRO C/ PONTA DE AGULHA BOVINO MACHO"));
    ASSERT_NE(description, texts.end());
    ASSERT_TRUE(description->clip.has_value());
    // The clip runs from 23.8 mm, about 281.1 px, to 65.6 mm, about 774.8 px, within one pixel.
    EXPECT_NEAR(description->clip->left(), (10 + 13.8) * px, 1.0);
    EXPECT_NEAR(description->clip->right(), (10 + 55.6) * px, 1.0);  // the ID column starts here
    // The clip must be tall enough for a full line of the font, so the cut is horizontal only.
    EXPECT_GE(description->clip->height(), QFontMetricsF(description->font, &device).height() - 1.0);

    const auto receipt = find(QStringLiteral("120045"));
    ASSERT_NE(receipt, texts.end());
    EXPECT_FALSE(receipt->clip.has_value());  // drawn after the cut one, with no clip left over
    EXPECT_DOUBLE_EQ(receipt->scaleX, 1.0);

    const auto figure = find(QStringLiteral("987.654.321,5"));
    ASSERT_NE(figure, texts.end());
    EXPECT_FALSE(figure->clip.has_value());
    // Narrowed through the transform's horizontal scale, not by clipping.
    EXPECT_LT(figure->scaleX, 1.0);
    const double drawnWidth = QFontMetricsF(figure->font, &device).horizontalAdvance(figure->text) * figure->scaleX;
    // 183.3 mm is about 2165.0 px. The drawn width must fall between 97% and 100% of 174.8 px,
    // roughly 169.6 to 175.8 px.
    EXPECT_NEAR(figure->at.x() + drawnWidth, (10 + 158.5 + 14.8) * px, 1.0);  // ends at the right edge
    EXPECT_LE(drawnWidth, 14.8 * px + 1.0);  // inside the field
    EXPECT_GE(drawnWidth, 14.8 * px * 0.97);  // and not narrowed more than needed
}
