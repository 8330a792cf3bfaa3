#include "module/ReportWindowFactory.h"

#include <QDialog>
#include <QEventLoop>
#include <QVBoxLayout>
#include <QLabel>

namespace module {

QWidget* createReportWindow(QWidget* owner)
{
    // The request window of report EST024 takes this place as it comes.
    auto* window = new QDialog(owner);
    window->setObjectName(QStringLiteral("F_RMovimentacaoPecasQuarteadas"));
    window->setWindowTitle(QStringLiteral("EST024 - Relatório Movimentação de Peças Quarteadas"));
    window->resize(612, 258);
    return window;
}

void showReportWindowModal(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->exec();
}

void installExceptionHook()
{
    // The error window's Translate becomes the hook once that window exists.
}

} // namespace module
