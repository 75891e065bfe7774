#pragma once

// Changes a cache file behind the library's back, as an older or newer
// program, or a damaged disk, would leave it.
#include <sqlite3.h>

#include <string>

namespace qctest {

inline bool runSql(const std::string &path, const std::string &sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(db, 5000);
        ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return ok;
}

} // namespace qctest
