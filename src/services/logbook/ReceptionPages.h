#pragma once
// The reception log as the log window pages through it: ordered, narrowed and counted
// by a ReceptionView, read on the connection of an open ReceptionStore (so on its
// thread). Whatever the log's size, each of these reads only what it returns (the order
// and the ranges come from the log's indexes); the words of a view are looked for in
// every reception they pass over. -1 or an empty list when the log cannot be read.
#include <cstdint>
#include <vector>

#include "services/logbook/ReceptionStore.h"

namespace logbook {

class ReceptionPages {
  public:
    explicit ReceptionPages(const ReceptionStore& store) : m_Store(store) {}

    // How many receptions the view shows.
    int Count(const ReceptionView& view) const;
    // limit receptions from position offset (0: the first) in the view's order.
    std::vector<Reception> Rows(const ReceptionView& view, int offset, int limit) const;
    // The limit receptions the view shows after a reception (which need not be shown
    // nor still be in the log), in its order.
    std::vector<Reception> RowsAfter(const ReceptionView& view, const Reception& after,
                                     int limit) const;
    // The ids of every reception the view shows, in its order (for a filtered view: what
    // the search found, 8 bytes a reception).
    std::vector<int64_t> Ids(const ReceptionView& view) const;
    // The receptions of these ids, in the order given (those no longer in the log left
    // out).
    std::vector<Reception> RowsWithIds(const std::vector<int64_t>& ids) const;
    // How many receptions the view shows before one (the row it is shown in; a
    // reception it does not show gets where it would be).
    int CountBefore(const ReceptionView& view, const Reception& reception) const;

  private:
    const ReceptionStore& m_Store;
};

}  // namespace logbook
