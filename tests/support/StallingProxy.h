#pragma once

// A TCP relay on loopback in front of a real server: it forwards both ways until told to go
// silent, then forwards nothing more in either direction and leaves new connections unanswered
// (the kernel still completes their handshakes from the listen queue). Stands in for a server, or
// a network, that stops answering in the middle of a session; or, told to drop its connections,
// for one that ends them without a word; or, told to delay what clients send, for a path on which
// a session's words lag behind a new connection's (a cancel request may then reach the server
// before the statement it is meant to stop).

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class StallingProxy {
public:
    explicit StallingProxy(int targetPort) : m_targetPort(targetPort)
    {
#ifdef Q_OS_WIN
        WSADATA data;
        m_winsockStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
        if (!m_winsockStarted)
            return;
#endif
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (m_listener == noSocket
            || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_listener, 16) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~StallingProxy()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (Pair& pair : m_pairs)
            closePair(pair);
        closeSocket(m_listener);
#ifdef Q_OS_WIN
        if (m_winsockStarted)
            WSACleanup();
#endif
    }
    StallingProxy(const StallingProxy&) = delete;
    StallingProxy& operator=(const StallingProxy&) = delete;

    // 0 when the listener could not be set up.
    int port() const { return m_port; }
    // From now on nothing passes; the connections stay open.
    void goSilent() { m_silent = true; }
    // Closes every connection under way, on both sides; new ones are relayed as before.
    void dropConnections() { m_drop = true; }
    // From now on what the clients of the connections under way send reaches the server this much
    // later, in order (a client that closes its side still has it delivered first); what the
    // server sends, and new connections, pass at once.
    void delayToServer(std::chrono::milliseconds delay)
    {
        m_delayMs = delay.count();
        m_markDelayed = true;
        // Returns once the relay has marked them, so that nothing sent from now on slips past.
        while (m_markDelayed && m_thread.joinable())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
#ifdef Q_OS_WIN
    using Socket = SOCKET;
    static constexpr Socket noSocket = INVALID_SOCKET;
    static int pollSockets(pollfd* fds, std::size_t count, int ms)
    {
        return WSAPoll(fds, static_cast<ULONG>(count), ms);
    }
    bool m_winsockStarted = false;
#else
    using Socket = int;
    static constexpr Socket noSocket = -1;
    static int pollSockets(pollfd* fds, std::size_t count, int ms)
    {
        return ::poll(fds, static_cast<nfds_t>(count), ms);
    }
#endif

    static sockaddr_in loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<unsigned short>(port));
        return address;
    }
    static void closeSocket(Socket socket)
    {
        if (socket == noSocket)
            return;
#ifdef Q_OS_WIN
        ::closesocket(socket);
#else
        ::close(socket);
#endif
    }

    using Clock = std::chrono::steady_clock;
    struct Pair {
        Socket client = noSocket;
        Socket server = noSocket;
        std::deque<std::pair<Clock::time_point, std::string>> toServer; // delayed, in order
        bool clientClosed = false; // what it sent is still on its way
        bool delayed = false;
    };

    void run()
    {
        while (!m_stop) {
            if (m_silent) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            if (m_drop.exchange(false)) {
                for (Pair& pair : m_pairs)
                    closePair(pair);
                dropClosedPairs();
            }
            if (m_markDelayed.exchange(false))
                for (Pair& pair : m_pairs)
                    pair.delayed = true;
            std::vector<pollfd> watched{{m_listener, POLLIN, 0}};
            std::vector<std::pair<std::size_t, bool>> sides; // pair, client side
            for (std::size_t i = 0; i < m_pairs.size(); ++i) {
                if (!m_pairs[i].clientClosed) {
                    watched.push_back({m_pairs[i].client, POLLIN, 0});
                    sides.emplace_back(i, true);
                }
                watched.push_back({m_pairs[i].server, POLLIN, 0});
                sides.emplace_back(i, false);
            }
            if (pollSockets(watched.data(), watched.size(), 10) > 0) {
                if (watched[0].revents & POLLIN)
                    acceptOne();
                for (std::size_t i = 1; i < watched.size() && !m_silent; ++i)
                    if (watched[i].revents & (POLLIN | POLLHUP | POLLERR))
                        forward(m_pairs[sides[i - 1].first], sides[i - 1].second);
            }
            if (!m_silent)
                deliverDelayed();
            dropClosedPairs();
        }
    }

    void acceptOne()
    {
        const Socket client = ::accept(m_listener, nullptr, nullptr);
        if (client == noSocket)
            return;
        const Socket server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in target = loopback(m_targetPort);
        if (server == noSocket
            || ::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            closeSocket(server);
            closeSocket(client);
            return;
        }
        Pair pair;
        pair.client = client;
        pair.server = server;
        m_pairs.push_back(std::move(pair));
    }

    // Passes what one side sent to the other (what a client sends perhaps later); a side that
    // closed ends the pair, once what the client sent has been delivered.
    void forward(Pair& pair, bool fromClient)
    {
        char buffer[16384];
        const long long received =
            ::recv(fromClient ? pair.client : pair.server, buffer, sizeof buffer, 0);
        if (received > 0 && fromClient && (pair.delayed || !pair.toServer.empty())) {
            pair.toServer.emplace_back(Clock::now() + std::chrono::milliseconds(m_delayMs.load()),
                                       std::string(buffer, static_cast<std::size_t>(received)));
            return;
        }
        if (received > 0 && sendAll(fromClient ? pair.server : pair.client, buffer, received))
            return;
        if (fromClient && !pair.toServer.empty())
            pair.clientClosed = true;
        else
            closePair(pair);
    }

    void deliverDelayed()
    {
        for (Pair& pair : m_pairs) {
            while (!pair.toServer.empty() && pair.toServer.front().first <= Clock::now()) {
                const std::string& chunk = pair.toServer.front().second;
                const bool sent =
                    sendAll(pair.server, chunk.data(), static_cast<long long>(chunk.size()));
                pair.toServer.pop_front();
                if (!sent)
                    closePair(pair);
            }
            if (pair.clientClosed && pair.toServer.empty())
                closePair(pair);
        }
    }

    static bool sendAll(Socket to, const char* data, long long size)
    {
        for (long long sent = 0; sent < size;) {
            const long long n = ::send(to, data + sent, static_cast<int>(size - sent), 0);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    static void closePair(Pair& pair)
    {
        closeSocket(pair.client);
        closeSocket(pair.server);
        pair.client = pair.server = noSocket;
        pair.toServer.clear();
        pair.clientClosed = false;
    }

    void dropClosedPairs()
    {
        std::erase_if(m_pairs, [](const Pair& pair) { return pair.client == noSocket; });
    }

    int m_targetPort = 0;
    Socket m_listener = noSocket;
    int m_port = 0;
    std::vector<Pair> m_pairs;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_silent = false;
    std::atomic<bool> m_drop = false;
    std::atomic<long long> m_delayMs = 0;
    std::atomic<bool> m_markDelayed = false;
    std::thread m_thread;
};
