#include "suitedb/StandinFile.h"

#include "suitedb/RolePassword.h"
#include "suitedb/Schema.h"

#include <QCryptographicHash>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace suitedb {

namespace {

std::string errnoText()
{
    return std::strerror(errno);
}

// A new, empty file next to `path` that no one else is using.
std::string createTemporaryFile(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        int fd = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST)
            throw Error("cannot create " + path + ": " + errnoText());
    }
    throw Error("cannot create " + path + ": no free temporary name");
}

void syncFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Removes a file on every path out of scope unless released.
struct TemporaryFile {
    std::string path;
    ~TemporaryFile()
    {
        if (!path.empty())
            ::unlink(path.c_str());
    }
};

} // namespace

void createStandinFile(const std::string& path, const CreateOptions& options, const std::function<void(sqlite3*)>& fill)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status))
        throw Error(path + " is a directory");
    if (fs::exists(status) && !options.overwrite)
        throw FileExists(path + " already exists");

    TemporaryFile temp{createTemporaryFile(path)};
    {
        SqliteDb db(temp.path);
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
    syncFile(temp.path);

    if (options.overwrite) {
        // A journal left by the file being replaced would be played back
        // into the new one.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            ::unlink((path + suffix).c_str());
    }
    if (std::rename(temp.path.c_str(), path.c_str()) != 0)
        throw Error("cannot write " + path + ": " + errnoText());
    temp.path.clear();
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
    QCryptographicHash hash(QCryptographicHash::Sha256);
    auto feed = [&hash](const void* data, std::size_t size) {
        hash.addData(QByteArrayView(static_cast<const char*>(data), static_cast<qsizetype>(size)));
    };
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
    return hash.result().toHex().toStdString();
}

} // namespace suitedb
