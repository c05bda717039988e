#pragma once

#include "context/Settings.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A Galera cluster of the test's own: NODES MariaDB servers on loopback ports, each with its data in
// a folder of a temporary one (closed to other accounts), joined over loopback only. Private like
// PrivateServer: root only through the socket of the account running the test, generated passwords,
// files through a server only in a folder of its own. The first node starts the cluster, the others
// join it by a full state transfer (mariabackup).
class GaleraCluster {
public:
    explicit GaleraCluster(int nodes = 3);
    ~GaleraCluster();
    GaleraCluster(const GaleraCluster &) = delete;
    GaleraCluster &operator=(const GaleraCluster &) = delete;

    // What this machine lacks to run one (empty when nothing).
    static QString missing();
    // Starts every node and waits until all are synced; false (with error()) when it cannot.
    bool start();
    // Ends node I as a crash would (SIGKILL).
    void kill(int i);
    // Starts a node that was killed again: its position is recovered first, so that it catches up
    // by an incremental transfer instead of a full copy. Waits until it is synced.
    bool rejoin(int i);
    int nodes() const { return int(m_nodes.size()); }
    int port(int i) const;
    // Settings reaching node I alone, and the list of every node (node FIRST first).
    DbSettings nodeSettings(int i) const;
    DbSettings listSettings(int first = 0) const;
    QString error() const { return m_error; }
    // SQL run as root over node I's socket; the output, or a null string on failure (or after TIMEOUTMS).
    QString sql(int i, const QString &statements, int timeoutMs = 60000);
    // More options of the cluster's provider for the nodes started from now on ("evs.suspect_timeout=PT2S").
    void setProviderOptions(const QString &options) { m_providerOptions = options; }

private:
    struct Node;
    bool startNode(int i, bool bootstrap, const QString &position);
    bool waitSynced(int i, int size);
    QStringList serverArguments(int i) const;

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<Node>> m_nodes;
    QString m_password;
    QString m_error;
    QString m_providerOptions;
};
