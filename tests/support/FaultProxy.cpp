/*
 * Sits between the program and the database server on loopback, passing bytes both ways in one
 * background thread. On the client's side it reads packet by packet so it can break the connection
 * at an armed command. The constructor binds a free port and starts loop(), which polls the
 * listener, a wake pipe and each live pair, connects every accepted client to the server, and
 * hands readable sockets to pump. pump forwards the server's bytes as they are, parses the
 * client's 4-byte headers, counts each packet numbered 0 as a command and applies the armed fault
 * once. arm and armOn set the fault under the mutex from the test's thread; cutAll and the
 * destructor write to the pipe to wake the poll.
 */
#include "FaultProxy.h"

#include <QtGlobal>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

using Clock = std::chrono::steady_clock;

// One client connection and its socket to the server; only the proxy's thread touches it, so it
// takes no lock.
struct FaultProxy::Pair {
    int client = -1;
    int server = -1;
    bool dead = false;
    // The client's stream, read packet by packet.
    unsigned char header[4] = {};
    // Header bytes gathered so far (0 to 3 between reads), since a header may be split over two
    // recv calls.
    int headerHave = 0;
    // Payload bytes of the current packet still to pass; wantType marks that the next one is the
    // command's type byte.
    qint64 payloadLeft = 0;
    bool wantType = false;
    // A fault that acts once the current packet has been passed on whole.
    bool pending = false;
    Fault pendingFault = Fault::CutAfter;
    bool stalled = false;
    Clock::time_point stallEnd;
};

namespace {

// Loops because send may take less than asked; MSG_NOSIGNAL turns a closed peer into an error
// instead of SIGPIPE. Any error or a zero send returns false.
bool sendAll(int fd, const unsigned char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

FaultProxy::FaultProxy(int serverPort) : m_serverPort(serverPort)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, read back below with getsockname.
    a.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 64) != 0)
        throw std::runtime_error("the fault proxy cannot listen");
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.sin_port);
    // Other threads write a byte into this pipe to wake loop() from its poll.
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        throw std::runtime_error("the fault proxy cannot make its pipe");
    m_thread = std::thread([this] { loop(); });
}

FaultProxy::~FaultProxy()
{
    // The stop flag is set before the wake byte, so the woken loop sees it; pairs are closed only
    // after join, when no other thread uses them.
    m_stop = true;
    (void)!::write(m_wake[1], "x", 1);
    m_thread.join();
    for (auto &p : m_pairs)
        drop(*p, false);
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void FaultProxy::arm(Fault fault, int at, std::function<void()> hook)
{
    // Resets the count, the types and fired, so AT counts from this call over every connection.
    std::lock_guard lock(m_mutex);
    m_fault = fault;
    m_at = at;
    m_text.clear();
    m_hook = std::move(hook);
    m_types.clear();
    m_commands = 0;
    m_fired = false;
}

void FaultProxy::armOn(Fault fault, const QByteArray &text, std::function<void()> hook)
{
    // m_at -1 never equals a command number, and a non-empty m_text switches matching to the text.
    arm(fault, -1, std::move(hook));
    std::lock_guard lock(m_mutex);
    m_text = text;
}

void FaultProxy::waitQuiet(int quietMs) const
{
    // Starting at -1 forces at least one sleep; it returns once a whole sleep passes with no new
    // command.
    int seen = -1;
    while (seen != m_commands.load()) {
        seen = m_commands.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(quietMs));
    }
}

QList<int> FaultProxy::commandTypes() const
{
    std::lock_guard lock(m_mutex);
    return m_types;
}

void FaultProxy::cutAll()
{
    m_cutAll = true;
    (void)!::write(m_wake[1], "x", 1);
}

void FaultProxy::drop(Pair &pair, bool reset)
{
    // Repeat calls do nothing, so each socket is closed once; the pair stays in m_pairs until
    // loop() erases dead ones.
    if (pair.dead)
        return;
    pair.dead = true;
    if (reset) {
        // A zero linger time makes close() send RST instead of FIN.
        const linger l{1, 0};
        ::setsockopt(pair.client, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::close(pair.client);
    ::close(pair.server);
}

bool FaultProxy::pump(Pair &pair, bool fromClient)
{
    unsigned char buf[65536];
    const ssize_t n = ::recv(fromClient ? pair.client : pair.server, buf, sizeof buf, 0);
    // 0 (the peer closed) or an error makes loop() drop the pair.
    if (n <= 0)
        return false;
    if (!fromClient)
        return sendAll(pair.client, buf, n);

    qint64 at = 0;      // parsed up to here
    qint64 written = 0; // passed on up to here
    while (at < n) {
        if (pair.payloadLeft > 0) {
            if (pair.wantType) {
                std::lock_guard lock(m_mutex);
                m_types.append(buf[at]);
                pair.wantType = false;
            }
            const qint64 take = std::min<qint64>(pair.payloadLeft, n - at);
            at += take;
            pair.payloadLeft -= take;
        } else {
            pair.header[pair.headerHave++] = buf[at++];
            if (pair.headerHave < 4)
                continue;
            pair.headerHave = 0;
            // E.g. header bytes 21 00 00 00 give payloadLeft 0x21 = 33 with sequence 0: a new
            // command.
            pair.payloadLeft = pair.header[0] | (pair.header[1] << 8) | (pair.header[2] << 16);
            if (pair.header[3] != 0)
                continue; // a later packet of the handshake or of a long command
            // Numbered from 0 in arrival order, across all connections.
            const int number = m_commands++;
            // An empty packet has no type byte.
            pair.wantType = pair.payloadLeft > 0;
            Fault fault;
            std::function<void()> hook;
            {
                std::lock_guard lock(m_mutex);
                // A command's text comes with its header in one piece from the client library.
                const qint64 seen = std::min<qint64>(pair.payloadLeft, n - at);
                const bool meets = m_text.isEmpty()
                    ? number == m_at
                    : QByteArray::fromRawData(reinterpret_cast<const char *>(buf + at), seen).contains(m_text);
                // continue leaves the block and so releases the lock; the command passes
                // unchanged.
                if (!meets || m_fired)
                    continue;
                m_fired = true;
                fault = m_fault;
                hook = m_hook;
            }
            // The hook runs outside the lock, so it can call arm or commandTypes without
            // deadlocking.
            if (hook)
                hook();
            if (fault == Fault::CutBefore) {
                // What came before this command's header still goes; the command does not.
                const qint64 before = at - 4 - written;
                if (before > 0)
                    sendAll(pair.server, buf + written, before);
                drop(pair, false);
                return true;
            }
            // With Hook the command then passes as any other.
            if (fault == Fault::Hook)
                continue;
            pair.pending = true;
            pair.pendingFault = fault;
        }
        // Acts only at a packet boundary, which may come in a later pump call when the payload
        // spans reads.
        if (pair.pending && pair.payloadLeft == 0 && pair.headerHave == 0) {
            // Everything up to the end of the command goes out, so the server gets it whole; the
            // rest of this read is not sent.
            if (!sendAll(pair.server, buf + written, at - written))
                return false;
            written = at;
            pair.pending = false;
            if (pair.pendingFault == Fault::Stall) {
                pair.stalled = true;
                // A stalled pair is left out of the poll, so nothing moves either way; loop()
                // drops it once stallEnd has passed.
                pair.stallEnd = Clock::now() + std::chrono::milliseconds(m_stallMs.load());
                return true;
            }
            drop(pair, pair.pendingFault == Fault::Reset);
            return true;
        }
    }
    return sendAll(pair.server, buf + written, n - written);
}

void FaultProxy::loop()
{
    while (!m_stop) {
        // exchange clears the flag, so one cutAll drops only the pairs that exist now.
        if (m_cutAll.exchange(false)) {
            for (auto &p : m_pairs)
                drop(*p, false);
        }
        // Dead pairs are erased only here, between passes, so the pointers in owners stay valid
        // for a whole pass.
        std::erase_if(m_pairs, [](const std::unique_ptr<Pair> &p) { return p->dead; });

        // Slots 0 and 1 are the listener and the wake pipe; owners runs alongside fds, giving slot
        // i its pair and direction.
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        std::vector<std::pair<Pair *, bool>> owners{{nullptr, false}, {nullptr, false}};
        int timeout = 500;
        for (auto &p : m_pairs) {
            if (p->stalled) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(p->stallEnd - Clock::now());
                if (left.count() <= 0) {
                    drop(*p, false);
                    continue;
                }
                // E.g. 120 ms left gives a 121 ms timeout; the extra ms makes the next pass see
                // the stall over despite truncation.
                timeout = std::min<int>(timeout, int(left.count()) + 1);
                continue;
            }
            fds.push_back({p->client, POLLIN, 0});
            owners.push_back({p.get(), true});
            fds.push_back({p->server, POLLIN, 0});
            owners.push_back({p.get(), false});
        }
        // A failed poll, such as one interrupted by a signal, starts the pass again.
        if (::poll(fds.data(), fds.size(), timeout) < 0)
            continue;
        if (fds[1].revents & POLLIN) {
            char x[16];
            (void)!::read(m_wake[0], x, sizeof x);
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            Pair *p = owners[i].first;
            // Skips pairs dropped or stalled earlier in this pass; POLLHUP and POLLERR also reach
            // recv, which then fails and drops the pair.
            if (p->dead || p->stalled || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (!pump(*p, owners[i].second))
                drop(*p, false);
        }
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(quint16(m_serverPort));
            if (m_refusing || ::connect(server, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
                // The server is down: the client sees its connection refused, as it would directly.
                const linger l{1, 0};
                ::setsockopt(client, SOL_SOCKET, SO_LINGER, &l, sizeof l);
                ::close(client);
                ::close(server);
                continue;
            }
            // Small packets pass at once, as on a direct connection (no Nagle delay in between).
            const int one = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto pair = std::make_unique<Pair>();
            pair->client = client;
            pair->server = server;
            m_pairs.push_back(std::move(pair));
            // Counts only connections that reached the server.
            ++m_accepted;
        }
    }
}
