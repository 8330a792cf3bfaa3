#pragma once
// What the tests of the preview, print and export windows share: a workbook
// read back from its file, a report of known pages, the exception hook
// recorded, and a check that no window of theirs outlived its test.

#include "report/DataCursor.h"
#include "report/Definition.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace printtest {

// A workbook as its XML parts say, read with the system's unzip.
struct XlsxCell {
    QString type;   // the cell's t attribute: "s" shared text, "n" or empty for numbers
    QString value;  // the text for a text cell, the stored number otherwise
    int numberFormat = 0;  // the built-in number format of the cell's style
};

struct XlsxSheet {
    QString name;
    std::map<QString, XlsxCell> cells;  // by reference ("A1")
    QStringList columnWidths;           // the <col> entries as "min:width"
};

struct Xlsx {
    std::vector<XlsxSheet> sheets;
    QStringList sheetNames() const;
    // The cell or nullptr.
    const XlsxCell* cell(int sheet, const char* ref) const;
    // The cell references of a sheet, in row order.
    QStringList refs(int sheet) const;
};

// Throws std::runtime_error when the file is no readable workbook.
Xlsx readXlsx(const QString& path);

// A report of `pages` pages, two rows per page, counting how often it is produced.
struct CountedReport {
    explicit CountedReport(int pages);
    report::Report definition;
    int productions = 0;
    // Thrown by the next production, then cleared.
    std::optional<std::string> failNext;
};

// Records what reaches the application-wide exception hook; the silent abort never does.
class HookRecorder {
public:
    HookRecorder();
    ~HookRecorder();
    HookRecorder(const HookRecorder&) = delete;
    HookRecorder& operator=(const HookRecorder&) = delete;
    const std::vector<std::string>& errors() const { return errors_; }

private:
    ui::ExceptionHook previous_;
    std::vector<std::string> errors_;
};

// The fixture of the window tests: scripted dialogs, the hook recorded, and
// at the end no top-level window of the framework left behind.
class WindowTest : public ::testing::Test {
protected:
    // The check runs here, after the windows a derived fixture holds are gone.
    ~WindowTest() override;
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs seam{dialogs};
    HookRecorder hook;
};

// Shows a window and waits until it is the active one.
bool showAndActivate(QWidget& window);

// Runs action on the modal window once one is up (polled from the event
// loop, so that it also works when a window processes events while it is
// being created). Gives up after timeoutMs.
void whenModalShown(std::function<void(QWidget* modal)> action, int timeoutMs = 5000);

// The file's bytes ("" when missing).
QByteArray fileBytes(const QString& path);

} // namespace printtest
