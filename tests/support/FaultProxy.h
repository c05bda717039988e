#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A loopback TCP proxy between the program and a MariaDB server that breaks a connection at a chosen
// command: it reads the client's packets (3-byte length, sequence number; a packet numbered 0 opens a
// command) and counts the commands sent after arm(). Runs in a thread of its own, since the program's
// database calls block the thread that makes them.
class FaultProxy {
public:
    enum class Fault {
        CutBefore, // both sockets closed before the command is passed on: it never reaches the server
        CutAfter,  // the command is passed on, then both sockets are closed: the server runs it, no answer comes
        Stall,     // the command is passed on, then nothing moves either way for stallMs, then both are closed
        Reset,     // the command is passed on, then the client's socket is reset (RST) and the server's closed
        Hook,      // the hook runs (in the proxy's thread) before the command is passed on
    };

    explicit FaultProxy(int serverPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy &) = delete;
    FaultProxy &operator=(const FaultProxy &) = delete;

    // The port the program connects to (127.0.0.1).
    int port() const { return m_port; }
    // From now on counts the commands of every connection; command number AT (from 0) meets FAULT, once.
    void arm(Fault fault, int at, std::function<void()> hook = {});
    // The first command from now on whose text contains TEXT (a statement sent or prepared) meets
    // FAULT, once; a HOOK given runs first, whatever the fault.
    void armOn(Fault fault, const QByteArray &text, std::function<void()> hook = {});
    // Counts commands without breaking anything (to learn how many a step sends).
    void count() { arm(Fault::CutBefore, -1); }
    int commands() const { return m_commands.load(); }
    // The first byte of each command counted since arm() (COM_QUERY 3, COM_STMT_EXECUTE 23, ...).
    QList<int> commandTypes() const;
    bool fired() const { return m_fired.load(); }
    // Drops every connection now.
    void cutAll();
    // While set, new connections are refused as by a server that is down (those up stay up).
    void setRefusing(bool refusing) { m_refusing = refusing; }
    void setStallMs(int ms) { m_stallMs = ms; }
    // Connections accepted so far.
    int accepted() const { return m_accepted.load(); }
    // Returns once no command has come for QUIETMS: the statement closes and the quit a connection
    // sends at its end get no answer, so they may still be on their way when the program's call returns.
    void waitQuiet(int quietMs = 500) const;

private:
    struct Pair;
    void loop();
    bool pump(Pair &pair, bool fromClient);
    void drop(Pair &pair, bool reset);

    int m_listen = -1;
    int m_port = 0;
    int m_serverPort = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cutAll{false};
    std::atomic<bool> m_refusing{false};
    std::atomic<int> m_commands{0};
    std::atomic<int> m_accepted{0};
    std::atomic<bool> m_fired{false};
    std::atomic<int> m_stallMs{3000};
    mutable std::mutex m_mutex; // guards the fault and the command types
    Fault m_fault = Fault::CutBefore;
    int m_at = -1;
    QByteArray m_text;
    std::function<void()> m_hook;
    QList<int> m_types;
    std::vector<std::unique_ptr<Pair>> m_pairs;
    std::thread m_thread;
};
