#include "report/PdfDevice.h"

#include "report/Error.h"

#include "files/OutputFile.h"

#include <QFile>
#include <QIODevice>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <optional>

namespace report {

namespace {

// The PDF writer's bytes, gathered into large writes to an output file. The
// writer sees a failure as a short write; the file's own error, with the
// operating system's reason, is kept for the message.
class OutputFileDevice : public QIODevice {
public:
    explicit OutputFileDevice(files::OutputFile& file) : file_(file) { open(QIODevice::WriteOnly); }

    // Writes what is still gathered; the first failure, if any, is thrown.
    void finish()
    {
        flushGathered();
        if (failure_)
            throw *failure_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 size) override
    {
        if (failure_)
            return -1;
        gathered_.append(data, static_cast<std::size_t>(size));
        if (gathered_.size() >= kGatherBytes)
            flushGathered();
        return failure_ ? -1 : size;
    }

private:
    static constexpr std::size_t kGatherBytes = 1 << 16;

    void flushGathered()
    {
        if (failure_ || gathered_.empty())
            return;
        try {
            file_.write(gathered_);
        } catch (const files::FileError& e) {
            failure_ = e;
            setErrorString(QString::fromLocal8Bit(e.reason()));
        }
        gathered_.clear();
    }

    files::OutputFile& file_;
    std::string gathered_;
    std::optional<files::FileError> failure_;
};

} // namespace

void writePdf(const Document& document, const QString& path, PdfPath pathKind)
{
    const auto fail = [&](const QString& why) {
        return Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, why).toStdString());
    };
    try {
        // A regular file is written beside the target and renamed once
        // complete: never a half file. A device or FIFO is written in place.
        files::OutputFile file(QFile::encodeName(path).toStdString(),
                               {.dashIsStandardOutput = pathKind == PdfPath::DashIsStandardOutput});
        OutputFileDevice device(file);
        {
            QPdfWriter writer(&device);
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
            if (!painter.end()) {
                device.finish();  // a failure of the file says more than the painter's
                throw fail(QStringLiteral("falha ao concluir o PDF"));
            }
        }
        device.finish();
        file.commit();
    } catch (const files::FileError& e) {
        throw fail(QString::fromLocal8Bit(e.reason()));
    }
}

} // namespace report
