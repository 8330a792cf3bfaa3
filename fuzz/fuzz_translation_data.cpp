// Fuzz target of the reader of windows' stored translation tables: any bytes
// either give a table or the format error, never anything else, and a table
// that was read can be written back and reads back the same (the reader
// accepts nothing the writer cannot store). The error's line lies within the
// text.
//
// Input: byte 0 picks the number of languages (1 to 4); the rest is the
// stored table.

#include "ui/TranslationData.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "translation table reader broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int languages = 1 + data[0] % 4;
    const QByteArrayView stored(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    ui::TranslationData table;
    try {
        table = ui::parseTranslationData(stored, languages);
    } catch (const ui::TranslationFormatError& e) {
        // UTF-16: two bytes a character, so no line can start beyond half the input.
        if (e.line() < 0 || e.line() > static_cast<int>(stored.size() / 2) + 1)
            fail("the error names a line outside the text");
        return 0;
    }
    for (const auto& rows : table.sections)
        for (const ui::TranslationRow& row : rows)
            if (row.texts.size() != languages)
                fail("a row without one text per language was accepted");
    QByteArray written;
    try {
        written = ui::serializeTranslationData(table, languages);
    } catch (const ui::TranslationFormatError&) {
        fail("a table that was read cannot be written back");
    }
    try {
        if (ui::parseTranslationData(written, languages) != table)
            fail("the written table reads back differently");
    } catch (const ui::TranslationFormatError&) {
        fail("the written table cannot be read back");
    }
    return 0;
}
