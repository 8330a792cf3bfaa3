#include "suitedb/StandinFile.h"

#include "suitedb/RolePassword.h"
#include "suitedb/Schema.h"

#include <openssl/evp.h>

#include "files/OutputFile.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

namespace suitedb {

void createStandinFile(const std::string& path, const CreateOptions& options, const std::function<void(sqlite3*)>& fill)
{
    const bool toStandardOutput = options.dashIsStandardOutput && path == "-";
    if (!toStandardOutput) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);  // through links
        if (fs::is_directory(status))
            throw Error(path + " is a directory");
        if (fs::exists(status) && !options.overwrite)
            throw FileExists(path + " already exists");
    }

    // Built in a file of its own and put in place only once complete, so a
    // failure never leaves half a database (files/OutputFile.h).
    files::OutputFile out(path, {.dashIsStandardOutput = options.dashIsStandardOutput});
    {
        SqliteDb db(out.stagingFile());
        // The file is not in place yet: a crash leaves only the temporary
        // file, so the journal is not needed while it is built.
        db.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN");
        // A plant-year's indexes are written out of key order; a page cache
        // of up to 256 MiB keeps them from going to disk page by page.
        db.exec("PRAGMA cache_size = -262144");
        createSchema(db.get());
        if (options.rolePassword)
            storeRolePassword(db.get(), kSuiteRole, *options.rolePassword);
        if (fill)
            fill(db.get());
        db.exec("COMMIT; PRAGMA journal_mode = DELETE");
        db.close();
    }
    if (out.replacesFile()) {
        // A journal left by the file being replaced would be played back
        // into the new one.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            ::unlink((out.targetPath() + suffix).c_str());
    }
    out.commit();
}

std::optional<std::string> rolePasswordFromEnvironment()
{
    const char* value = std::getenv(kRolePasswordSetting);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

std::string contentDigest(sqlite3* db)
{
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> hash(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!hash || EVP_DigestInit_ex(hash.get(), EVP_sha256(), nullptr) != 1)
        throw Error("no SHA-256 digest");
    auto feed = [&hash](const void* data, std::size_t size) { EVP_DigestUpdate(hash.get(), data, size); };
    auto feedText = [&feed](const std::string& s) {
        const std::uint64_t n = s.size();
        feed(&n, sizeof n);
        feed(s.data(), s.size());
    };

    Statement tables(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                         " AND name <> ?1 ORDER BY name");
    tables.bind(1, kRolePasswordTable);
    while (tables.step()) {
        const std::string table = tables.text(0);
        feedText(table);
        Statement rows(db, "SELECT * FROM " + quoteIdentifier(table) + " ORDER BY rowid");
        while (rows.step()) {
            for (int c = 0; c < rows.columnCount(); ++c) {
                const int type = sqlite3_column_type(rows.get(), c);
                const char tag = static_cast<char>('0' + type);
                feed(&tag, 1);
                switch (type) {
                case SQLITE_INTEGER: {
                    const std::int64_t v = rows.integer(c);
                    feed(&v, sizeof v);
                    break;
                }
                case SQLITE_FLOAT: {
                    const double v = rows.real(c);
                    feed(&v, sizeof v);
                    break;
                }
                case SQLITE_TEXT: feedText(rows.text(c)); break;
                case SQLITE_BLOB: {
                    const auto b = rows.blob(c);
                    feedText(std::string(b.begin(), b.end()));
                    break;
                }
                default: break;
                }
            }
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(hash.get(), digest, &length);
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xf];
    }
    return hex;
}

} // namespace suitedb
