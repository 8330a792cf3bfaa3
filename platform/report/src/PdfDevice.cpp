#include "report/PdfDevice.h"

#include "report/Error.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

void writePdf(const Document& document, const QString& path)
{
    const auto fail = [&](const QString& why) {
        return Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, why).toStdString());
    };
    // Written beside the target and renamed on commit: never a half file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(document.documentName);
        writer.setCreator(QStringLiteral("EST024"));
        writer.setPageLayout(QPageLayout(QPageSize(document.paper),
                                         document.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                                        : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer))
            throw fail(QStringLiteral("o gerador de PDF não abriu"));
        for (int i = 0; i < document.pageCount(); ++i) {
            if (i > 0 && !writer.newPage())
                throw fail(QStringLiteral("falha ao abrir a página %1").arg(i + 1));
            document.paintPage(i, painter);
        }
        if (!painter.end())
            throw fail(QStringLiteral("falha ao concluir o PDF"));
    }
    if (file.error() != QFileDevice::NoError)
        throw fail(file.errorString());
    if (!file.commit())
        throw fail(file.errorString());
}

} // namespace report
