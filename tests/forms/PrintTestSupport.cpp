/*
 * Helpers for the preview, print and export window tests. readXlsx reads a workbook back by
 * running the unzip program on its XML parts: it takes the sheet names, cell styles and shared
 * strings first, then each sheet's columns and cells. CountedReport builds a report of two rows a
 * page whose beforePrint counts productions and can throw once. HookRecorder swaps in an exception
 * hook that records messages and restores the previous hook when destroyed. WindowTest's
 * destructor flushes deferred deletions and then fails for any top-level window of the forms
 * namespace still alive. whenModalShown polls from a timer until a modal window is up.
 */
#include "PrintTestSupport.h"

#include "report/Produce.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QXmlStreamReader>

#include <stdexcept>

namespace printtest {

namespace {

QByteArray unzipPart(const QString& path, const QString& part, bool required = true)
{
    QProcess unzip;
    // unzip -p writes the part's bytes to standard output.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
    if (!unzip.waitForFinished(30000))
        throw std::runtime_error("unzip did not finish");
    const QByteArray out = unzip.readAllStandardOutput();
    // A missing optional part returns whatever unzip printed, normally nothing, so the caller sees
    // it as empty.
    if (unzip.exitCode() != 0 && required)
        throw std::runtime_error("no part " + part.toStdString() + " in " + path.toStdString());
    return out;
}

// Numbers of the format of each cell style, in style order.
std::vector<int> cellFormats(const QByteArray& styles)
{
    // Only xf elements inside cellXfs count, because cell style indexes refer to that list. An xf
    // without numFmtId reads as format 0.
    std::vector<int> formats;
    QXmlStreamReader xml(styles);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf"))
            formats.push_back(xml.attributes().value(QLatin1String("numFmtId")).toInt());
    }
    return formats;
}

QStringList sharedStrings(const QByteArray& part)
{
    // A string split into several runs has several t elements; they are joined into one entry per
    // si.
    QStringList strings;
    QXmlStreamReader xml(part);
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            current.clear();
        else if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            current += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == QLatin1String("si"))
            strings << current;
    }
    return strings;
}

} // namespace

QStringList Xlsx::sheetNames() const
{
    QStringList names;
    for (const auto& s : sheets)
        names << s.name;
    return names;
}

const XlsxCell* Xlsx::cell(int sheet, const char* ref) const
{
    // at() throws std::out_of_range for a sheet index that does not exist.
    const auto& cells = sheets.at(static_cast<std::size_t>(sheet)).cells;
    auto it = cells.find(QString::fromLatin1(ref));
    return it == cells.end() ? nullptr : &it->second;
}

QStringList Xlsx::refs(int sheet) const
{
    QStringList out;
    for (const auto& [ref, c] : sheets.at(static_cast<std::size_t>(sheet)).cells)
        out << ref;
    return out;
}

Xlsx readXlsx(const QString& path)
{
    if (!QFile::exists(path))
        throw std::runtime_error("no workbook at " + path.toStdString());
    Xlsx book;
    QXmlStreamReader workbook(unzipPart(path, QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        workbook.readNext();
        // The i-th sheet entry is read from sheet(i+1).xml below, so sheets keep the workbook's
        // order.
        if (workbook.isStartElement() && workbook.name() == QLatin1String("sheet"))
            book.sheets.push_back(
                XlsxSheet{workbook.attributes().value(QLatin1String("name")).toString(), {}, {}});
    }
    const std::vector<int> formats = cellFormats(unzipPart(path, QStringLiteral("xl/styles.xml")));
    const QStringList strings =
        sharedStrings(unzipPart(path, QStringLiteral("xl/sharedStrings.xml"), false));

    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        XlsxSheet& sheet = book.sheets[i];
        QXmlStreamReader xml(
            unzipPart(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1)));
        QString ref;
        XlsxCell cell;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const auto attrs = xml.attributes();
            if (xml.name() == QLatin1String("col")) {
                sheet.columnWidths << attrs.value(QLatin1String("min")).toString() + QLatin1Char(':') +
                                          attrs.value(QLatin1String("width")).toString();
            } else if (xml.name() == QLatin1String("c")) {
                ref = attrs.value(QLatin1String("r")).toString();
                // Each c element starts a fresh cell. A missing s attribute means style 0, and a
                // style outside the list leaves the format at 0.
                cell = XlsxCell{};
                cell.type = attrs.value(QLatin1String("t")).toString();
                const int style = attrs.hasAttribute(QLatin1String("s"))
                                      ? attrs.value(QLatin1String("s")).toInt()
                                      : 0;
                if (style >= 0 && static_cast<std::size_t>(style) < formats.size())
                    cell.numberFormat = formats[static_cast<std::size_t>(style)];
            } else if (xml.name() == QLatin1String("v")) {
                // A cell is stored only when its v element is read, so cells without a value are
                // not recorded. For shared text, v holds an index into the strings, and an index
                // out of range gives empty text.
                cell.value = xml.readElementText();
                if (cell.type == QLatin1String("s"))
                    cell.value = strings.value(cell.value.toInt());
                sheet.cells[ref] = cell;
            }
        }
    }
    return book;
}

CountedReport::CountedReport(int pages)
{
    using namespace report;
    std::vector<std::vector<QVariant>> rows;
    // Rows hold 1 to 2 × pages; five pages give the values 1 to 10.
    for (int i = 1; i <= 2 * pages; ++i)
        rows.push_back({QVariant::fromValue<qlonglong>(i)});
    definition.setInput(QStringLiteral("rows"),
                    std::make_shared<MemoryCursor>(
                        std::vector<MemoryCursor::FieldDef>{{QStringLiteral("N"), FieldType::Integer}},
                        std::move(rows)));
    definition.body.input = QStringLiteral("rows");
    // 130 mm a row: two rows fill the printable height of an A4 page.
    definition.body.detail.height = 130.0;
    DataField number;
    number.field = QStringLiteral("N");
    definition.body.detail.add(component(QRectF(0, 0, 60, 6), number));
    // The callback captures this, so a CountedReport must stay where it was built; a copy's
    // definition would still count into the original.
    definition.beforePrint = [this](ReportEvent&) {
        ++productions;
        if (failNext) {
            const std::string what = *failNext;
            // Cleared before the throw so the next production succeeds.
            failNext.reset();
            throw std::runtime_error(what);
        }
    };
}

HookRecorder::HookRecorder() : previous_(ui::exceptionHook())
{
    ui::setExceptionHook([this](const std::exception& e) { errors_.emplace_back(e.what()); });
}

HookRecorder::~HookRecorder()
{
    ui::setExceptionHook(previous_);
}

WindowTest::~WindowTest()
{
    // Windows deleted with deleteLater are only gone once deferred deletions run, so the leftover
    // check comes after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Only classes in the forms namespace are checked; widgets a test builds itself are
        // ignored.
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        EXPECT_FALSE(cls.startsWith(QStringLiteral("forms::")))
            << "a window outlived its test: " << cls.toStdString();
    }
}

bool showAndActivate(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void whenModalShown(std::function<void(QWidget* modal)> action, int timeoutMs)
{
    // Parented to the application so the timer outlives this call. waited is shared so every run
    // of the lambda adds to the same count.
    auto* timer = new QTimer(QCoreApplication::instance());
    auto waited = std::make_shared<int>(0);
    constexpr int kPollMs = 10;
    // Polls every 10 ms; the default 5000 ms gives about 500 polls before the failure is added.
    QObject::connect(timer, &QTimer::timeout, [timer, waited, timeoutMs, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        *waited += kPollMs;
        if (modal && modal->isVisible()) {
            // The timer is stopped before action runs, so it cannot fire again while the action
            // works on the modal window.
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (*waited >= timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window came up";
        }
    });
    timer->start(kPollMs);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace printtest
