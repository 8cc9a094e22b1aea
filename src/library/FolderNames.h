#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>
#include <mutex>

#include <sys/types.h>

#include "foundation/LetterCase.h"

// The names of the items of a folder in any letter case, read from the
// folder once and kept while its modification time says it is unchanged,
// so that a folder of many thousand items is not read for each name looked
// up. What the caller makes or removes in the folder through Change is
// noted as it goes, without the folder being read again. Safe to use from
// several threads.
//
// A change of the folder by another program in the same tick of the file
// system's clock as one of the caller's own, or as the folder's reading,
// may go unseen until the folder changes again: as a change made between a
// look-up and the use of its answer does.
class FolderNames {
 public:
  explicit FolderNames(QString folder);

  // Whether an item of the folder has the name in any letter case (see
  // LetterCase::Key). A folder that cannot be read holds nothing.
  bool Holds(QStringView name);
  // Runs `change`, which makes (`made`) or removes the item `name` of the
  // folder and returns 0 or an errno value, and notes it when it succeeds.
  int Change(const QString& name, bool made, const std::function<int()>& change);

 private:
  // What tells one state of the folder from another.
  struct State {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modifiedNs = -1;
    qint64 changedNs = -1;
    bool operator==(const State& other) const {
      return device == other.device && inode == other.inode && modifiedNs == other.modifiedNs &&
             changedNs == other.changedNs;
    }
  };
  // The folder's state now; none (modifiedNs -1) when it cannot be looked up.
  State Now() const;
  // Reads the folder's names again.
  void Read();

  const QString m_fFolder;
  std::mutex m_mutex;
  // The state of the folder that m_dictNames tells of; none when unknown.
  State m_oRead;
  // How many items have a name of that key.
  QHash<size_t, int> m_dictNames;
  // A folder that cannot be read is logged once until it can again.
  bool m_bToldUnreadable = false;
};
