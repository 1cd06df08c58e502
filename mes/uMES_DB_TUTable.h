#pragma once
// In-memory cache of the active users' names and of the recent tasks' names, so that the
// per-machine model and the lists never ask the database for a name.
//
// Threads. The cache is filled by GetUsers / GetTask on the main thread, or by SetUsers with a
// list read elsewhere (any thread), each put in force whole; a look-up may come from any
// thread and takes the cache's own lock. A look-up that may read the database (FindTaskAsString with
// fdb) belongs to the main thread, which owns the query.

#include "uMES_DB.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <cstdint>
#include <shared_mutex>
#include <vector>

struct ttusers {
    bool use = false;
    int32_t id = 0;
    QString uname; // surname + " " + first name
};

struct ttaskrec {
    int32_t id = 0;
    QString tname;
    QString product;
};

class TMES_DB_TUTable : public TMES_DB_BASE {
public:
    static constexpr int kMaxUsers = 100001; // entries 0..100000
    static constexpr int kMaxTasks = 100001;
    static constexpr int kTaskLoad = 999; // the start-up read keeps at most this many
    static constexpr int32_t kStationUser = 30001;

    int32_t uidx = 0; // filled entries
    int32_t tidx = 0;

    // Refill the caches from entry 0; false when the read failed (the cache is then empty).
    bool GetUsers();
    // The active users' select (id, surname, first name) and a list read by it elsewhere, put
    // in force whole (any thread).
    static QString UsersSql();
    void SetUsers(std::vector<ttusers> users);
    bool GetTask();

    // Empty for 0, "VINTU MES" for the station's own user, "??" for an unknown id.
    QString FindUserAsString(int32_t id) const;
    // Whether the id is in the cache of active users.
    bool HasUser(int32_t id) const;
    // The cached task name; with fdb a miss reads the task table and caches what it found.
    // Empty when the task is unknown or the read failed.
    QString FindTaskAsString(int32_t id, bool fdb);

    // Copies of the entries, for lists and tests.
    std::vector<ttusers> Users() const;
    std::vector<ttaskrec> Tasks() const;

private:
    mutable std::shared_mutex mutex_;
    std::vector<ttusers> t_users;
    std::vector<ttaskrec> t_task;
    QHash<int32_t, int> userIndex_; // id -> first entry with it
    QHash<int32_t, int> taskIndex_;
};

extern TMES_DB_TUTable MES_DB_TUTable;
