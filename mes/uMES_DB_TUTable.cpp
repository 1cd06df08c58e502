/*
 * Reads names from the database into local lists, then swaps each list in together with its id
 * index under the exclusive lock, so look-ups never wait for a query. An index value is a position
 * in its vector, so both must change under the same hold. Look-ups share the lock and go through
 * the index; a task miss may go on to the database and append one entry.
 */
#include "uMES_DB_TUTable.h"

#include "uHBXL_FIB.h"

#include <mutex>

TMES_DB_TUTable MES_DB_TUTable;

namespace {

// Runs a select on a query that owns its transaction; the rows stay in the query, the
// transaction is ended.
bool runSelect(TpFIBQuery* q, const QString& sql, const QVariantList& values = {}) {
    return FIB_Execute(q, {sql, values}).IsEmpty();
}

} // namespace

QString TMES_DB_TUTable::UsersSql() {
    return QStringLiteral("select u.id, u.nazwisko, u.imie from zq_users u where u.status=0");
}

bool TMES_DB_TUTable::GetUsers() {
    std::vector<ttusers> users;
    bool ok = Ready() && runSelect(IBQ, UsersSql());
    if (ok) {
        for (IBQ->First(); !IBQ->Eof() && int(users.size()) < kMaxUsers; IBQ->Next()) {
            ttusers u;
            u.use = true;
            u.id = IBQ->Fields(0).AsInteger();
            u.uname = IBQ->Fields(1).AsString() + QLatin1Char(' ') + IBQ->Fields(2).AsString();
            users.push_back(std::move(u));
        }
        IBQ->Close();
    }
    // After a failed read the list is still empty, so this clears the old names as well.
    SetUsers(std::move(users));
    return ok;
}

void TMES_DB_TUTable::SetUsers(std::vector<ttusers> users) {
    if (int(users.size()) > kMaxUsers)
        users.resize(size_t(kMaxUsers));
    QHash<int32_t, int> index;
    // The first entry of a repeated id wins: ids 7, 9, 7 index 7 at 0 and 9 at 1, and the third
    // entry shows only in Users().
    for (size_t k = 0; k < users.size(); ++k)
        if (!index.contains(users[k].id))
            index.insert(users[k].id, int(k));
    std::unique_lock lock(mutex_);
    t_users = std::move(users);
    userIndex_ = std::move(index);
    uidx = int32_t(t_users.size());
}

bool TMES_DB_TUTable::GetTask() {
    std::vector<ttaskrec> tasks;
    QHash<int32_t, int> index;
    bool ok = Ready() && runSelect(IBQ, QStringLiteral("select * from task_last_task"));
    if (ok) {
        for (IBQ->First(); !IBQ->Eof() && int(tasks.size()) < kTaskLoad; IBQ->Next()) {
            ttaskrec t;
            t.id = IBQ->FieldByName(QStringLiteral("id")).AsInteger();
            t.tname = IBQ->FieldByName(QStringLiteral("tname")).AsString();
            t.product = IBQ->FieldByName(QStringLiteral("tproduct")).AsString();
            if (!index.contains(t.id))
                index.insert(t.id, int(tasks.size()));
            tasks.push_back(std::move(t));
        }
        IBQ->Close();
    }
    std::unique_lock lock(mutex_);
    t_task = std::move(tasks);
    taskIndex_ = std::move(index);
    tidx = int32_t(t_task.size());
    return ok;
}

QString TMES_DB_TUTable::FindUserAsString(int32_t id) const {
    if (id == 0)
        return {};
    if (id == kStationUser)
        return QStringLiteral("VINTU MES");
    std::shared_lock lock(mutex_);
    const auto it = userIndex_.constFind(id);
    return it == userIndex_.constEnd() ? QStringLiteral("??") : t_users[size_t(*it)].uname;
}

bool TMES_DB_TUTable::HasUser(int32_t id) const {
    std::shared_lock lock(mutex_);
    return userIndex_.contains(id);
}

QString TMES_DB_TUTable::FindTaskAsString(int32_t id, bool fdb) {
    {
        // The block ends the shared hold before the query and the insert below; taking the
        // exclusive lock while still holding it would deadlock.
        std::shared_lock lock(mutex_);
        const auto it = taskIndex_.constFind(id);
        if (it != taskIndex_.constEnd())
            return t_task[size_t(*it)].tname;
    }
    if (!fdb || !Ready() ||
        !runSelect(IBQ, QStringLiteral("select id, name, product from task where id = :id"), {id}))
        return {};
    // A miss is not cached, so the next call with fdb asks the database again.
    if (IBQ->RecordCount() == 0) {
        IBQ->Close();
        return {};
    }
    ttaskrec t;
    t.id = IBQ->Fields(0).AsInteger();
    t.tname = IBQ->Fields(1).AsString();
    t.product = IBQ->Fields(2).AsString();
    IBQ->Close();
    // Copied before t is moved into the cache; a full cache still returns the name.
    const QString name = t.tname;
    std::unique_lock lock(mutex_);
    // Checked again because the lock was free during the query. The index takes the size before
    // the append: with 999 entries the new one gets position 999 and tidx becomes 1000.
    if (int(t_task.size()) < kMaxTasks && !taskIndex_.contains(id)) {
        taskIndex_.insert(id, int(t_task.size()));
        t_task.push_back(std::move(t));
        tidx = int32_t(t_task.size());
    }
    return name;
}

std::vector<ttusers> TMES_DB_TUTable::Users() const {
    std::shared_lock lock(mutex_);
    // The copy is complete before the lock is released.
    return t_users;
}

std::vector<ttaskrec> TMES_DB_TUTable::Tasks() const {
    std::shared_lock lock(mutex_);
    return t_task;
}
