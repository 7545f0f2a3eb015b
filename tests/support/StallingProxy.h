#pragma once

// A TCP relay on loopback in front of a real server: it forwards both ways until told to go
// silent, then forwards nothing more in either direction and leaves new connections unanswered
// (the kernel still completes their handshakes from the listen queue). Stands in for a server, or
// a network, that stops answering in the middle of a session; or, told to drop its connections,
// for one that ends them without a word.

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
        for (const auto& [client, server] : m_pairs) {
            closeSocket(client);
            closeSocket(server);
        }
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

    void run()
    {
        while (!m_stop) {
            if (m_silent) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            if (m_drop.exchange(false)) {
                for (auto& [client, server] : m_pairs) {
                    closeSocket(client);
                    closeSocket(server);
                    client = server = noSocket;
                }
                dropClosedPairs();
            }
            std::vector<pollfd> watched{{m_listener, POLLIN, 0}};
            for (const auto& [client, server] : m_pairs) {
                watched.push_back({client, POLLIN, 0});
                watched.push_back({server, POLLIN, 0});
            }
            if (pollSockets(watched.data(), watched.size(), 20) <= 0)
                continue;
            if (watched[0].revents & POLLIN)
                acceptOne();
            for (std::size_t i = 1; i < watched.size() && !m_silent; ++i)
                if (watched[i].revents & (POLLIN | POLLHUP | POLLERR))
                    forward(i - 1);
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
        m_pairs.emplace_back(client, server);
    }

    // Passes what one side sent to the other; a side that closed ends the pair.
    void forward(std::size_t side)
    {
        auto& [client, server] = m_pairs[side / 2];
        const Socket from = side % 2 == 0 ? client : server;
        const Socket to = side % 2 == 0 ? server : client;
        char buffer[16384];
        const long long received = ::recv(from, buffer, sizeof buffer, 0);
        bool open = received > 0;
        for (long long sent = 0; open && sent < received;) {
            const long long n = ::send(to, buffer + sent, static_cast<int>(received - sent), 0);
            open = n > 0;
            sent += n;
        }
        if (!open) {
            closeSocket(client);
            closeSocket(server);
            client = server = noSocket;
        }
    }

    void dropClosedPairs()
    {
        std::erase_if(m_pairs, [](const std::pair<Socket, Socket>& pair) {
            return pair.first == noSocket;
        });
    }

    int m_targetPort = 0;
    Socket m_listener = noSocket;
    int m_port = 0;
    std::vector<std::pair<Socket, Socket>> m_pairs; // client side, server side
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_silent = false;
    std::atomic<bool> m_drop = false;
    std::thread m_thread;
};
