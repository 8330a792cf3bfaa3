// Runs every input of a fuzz target's corpus folders through the target's own
// checks, built with the project's compiler: the seeds, and each input that
// once broke the target and was added to its corpus, are checked in every
// build, the sanitized one included. A broken check ends the program with its
// message; the input's file name is printed just before it runs.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// EST024_FUZZ_SUITE names the target's corpus in the test's name.
TEST(EST024_FUZZ_SUITE, EveryInputPassesTheTargetsChecks)
{
    // EST024_FUZZ_CORPUS: the corpus folders, separated by "|".
    const QStringList folders = QString::fromUtf8(EST024_FUZZ_CORPUS).split(u'|', Qt::SkipEmptyParts);
    int inputs = 0;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        ASSERT_TRUE(dir.exists()) << folder.toStdString();
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = file.readAll();
            std::printf("%s\n", qPrintable(file.fileName()));
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size()));
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0) << "an empty corpus checks nothing";
}
