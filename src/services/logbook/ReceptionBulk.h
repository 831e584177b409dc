#pragma once
// Changes of many receptions at once to an open ReceptionStore, each in one transaction
// of its connection (so on its thread; all or none): deleting and putting back a list,
// deleting ranges of the window's view through a file that keeps them for the undo, and
// adding an import.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "services/logbook/ReceptionStore.h"

namespace logbook {

class ReceptionBulk {
  public:
    explicit ReceptionBulk(ReceptionStore& store) : m_Store(store) {}

    // Removes receptions in one transaction (all or none); removed receives them as they
    // were, in the order of ids (for an undo).
    StoreStatus RemoveMany(const std::vector<int64_t>& ids, std::vector<Reception>* removed);
    // Puts removed receptions back under their old ids, in one transaction.
    StoreStatus RestoreMany(const std::vector<Reception>& receptions);

    // Positions first to last (inclusive) in a view's order, with the ids of the
    // receptions the window shows there (so that a log changed meanwhile deletes nothing
    // it did not mean).
    struct RowRange {
        int first = 0;
        int last = -1;
        int64_t firstId = 0;
        int64_t lastId = 0;
    };
    struct ManyOutcome {
        StoreStatus status;
        int done = 0;  // receptions deleted or put back
        bool cancelled = false;
    };
    // Deletes the receptions of these ranges of the view in one transaction (all or
    // none), read and removed by SQL alone whatever their number, and keeps them in
    // keepPath, a database file of their own made anew, for RestoreKept. going hears how
    // many are done now and then; false from it stops, and nothing is deleted.
    ManyOutcome RemoveRows(const ReceptionView& view, const std::vector<RowRange>& ranges,
                           const QString& keepPath,
                           const std::function<bool(int done, int total)>& going = {});
    // Puts the receptions RemoveRows kept in keepPath back under their old ids, in one
    // transaction.
    ManyOutcome RestoreKept(const QString& keepPath,
                            const std::function<bool(int done, int total)>& going = {});

    struct AddManyOutcome {
        StoreStatus status;
        int added = 0;
        int duplicates = 0;  // already in the log (same time, frequency, mode, station)
        bool cancelled = false;
    };
    // Adds receptions in one transaction (all or none), skipping those the log holds
    // already and repeats within the list itself. going (when given) hears how many of
    // them have been done now and then; false from it stops, and nothing is added.
    AddManyOutcome AddMany(std::vector<Reception> receptions,
                           const std::function<bool(int done, int total)>& going = {});

  private:
    bool Attach(const QString& keepPath, QString* problem);
    void Detach();
    // Moves the receptions of ids in temp.moving from one table to the other in steps
    // (within the caller's transaction).
    bool MoveChunked(const QString& from, const QString& to, int total,
                     const std::function<bool(int, int)>& going, bool* cancelled, int* done);

    ReceptionStore& m_Store;
};

}  // namespace logbook
